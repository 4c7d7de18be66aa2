/*
 * Implements DirectDraw objects, surfaces and clippers on top of the display's video memory.
 * Objects live in file-level deques and are never removed once handed out, so a released one can
 * still be recognised. Most methods begin with enter(), which checks that the object is alive,
 * takes the machine lock and fetches an injected fault to return. A surface without memory is a
 * lost one: loseSurfaces() takes the memory away and Restore() gets it back if the display mode is
 * the one the surface was created in. Where both locks are needed, the 16-bit lock must be taken
 * before the machine lock.
 */
#include "host/ddraw/direct_draw.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <thread>

#include "host/ddraw/display.h"
#include "host/system/faults.h"
#include "host/system/kernel.h"
#include "host/system/window_manager.h"

namespace sarne::host {
namespace {

// Released objects stay in memory, so that a further call is reported instead of running wild.
template <class Interface>
class Counted : public Interface {
public:
    HRESULT WINAPI QueryInterface(const IID&, void**) override { return DDERR_UNSUPPORTED; }
    // The temporary Call lives to the end of the full expression, so the lock covers the
    // increment. An injected fault is ignored here.
    ULONG WINAPI AddRef() override { return enter("AddRef"), ++references_; }

    ULONG WINAPI Release() override {
        const Call call = enter("Release");
        // A fault leaves the count as it was, so the object stays alive and the caller still owns
        // its reference.
        if (call.fault) return *call.fault;
        if (--references_ == 0) destroy();
        return references_;
    }

    bool alive() const { return references_ > 0; }

protected:
    // The lock lasts as long as the Call does, so a method must keep it in a named variable to
    // stay locked until it returns.
    struct Call {
        std::unique_lock<std::recursive_mutex> lock;
        std::optional<HRESULT> fault;
    };

    Call enter(const char* method) const {
        checkAlive(method);
        // Braces evaluate from left to right: the lock is held before the fault is fetched.
        return {lockMachine(), injectedFault(method)};
    }

    // Separate from enter() for the sake of Surface::Lock(), which must take the 16-bit lock
    // between this check and the machine lock.
    void checkAlive(const char* method) const {
        if (!alive()) misuse("%s on a released DirectDraw object", method);
    }

    virtual void destroy() {}

    // The creator's own reference.
    ULONG references_ = 1;
};

// Edges may coincide, so two rectangles that contain each other are equal; IsClipListChanged()
// relies on this.
bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

HRESULT describe(DDSURFACEDESC* description, int width, int height, int bitsPerPixel, DWORD caps) {
    // The caller must fill in dwSize. It is checked before the structure is cleared, so a rejected
    // description stays untouched.
    if (description->dwSize != sizeof *description) return DDERR_INVALIDPARAMS;
    const auto [red, green, blue] = channelMasks(bitsPerPixel);
    *description = {};
    description->dwSize = sizeof *description;
    description->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwWidth = width;
    description->dwHeight = height;
    // For 640 pixels at 16 bits this is 1280 bytes, the same pitch that the surface's constructor
    // computes.
    description->lPitch = width * bitsPerPixel / 8;
    description->ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, DWORD(bitsPerPixel), red, green, blue, 0};
    description->ddsCaps.dwCaps = caps;
    return DD_OK;
}

// Every surface has the display's pixel format and rows without padding.
class Surface final : public Counted<IDirectDrawSurface> {
public:
    // mode_ is declared before info_ and thus initialised first, which the pitch depends on.
    // Memory starts out null, so the surface counts as lost until acquireMemory() succeeds.
    Surface(DWORD caps, int width, int height)
        : mode_(displayMode()), info_{caps, width, height, width * mode_.bytesPerPixel(), nullptr, false} {}

    const SurfaceInfo& info() const { return info_; }
    bool isPrimary() const { return info_.caps & DDSCAPS_PRIMARYSURFACE; }
    bool inVideoMemory() const { return info_.caps & DDSCAPS_VIDEOMEMORY; }

    HRESULT acquireMemory() {
        const size_t bytes = info_.pitch * info_.height;
        if (isPrimary()) {
            // The screen is the arena's own block at offset 0, so the primary only points at it,
            // and giveUpMemory() must not free it.
            info_.memory = videoMemory().data();
        } else {
            // System memory starts zeroed, while a block of video memory arrives filled with the
            // arena's stale byte.
            info_.memory = inVideoMemory() ? allocateVideoMemory(bytes) : new uint8_t[bytes]();
        }
        return info_.memory ? DD_OK : DDERR_OUTOFVIDEOMEMORY;
    }

    // May be called again on a surface that has no memory left: loseSurfaces() also passes over
    // surfaces that are lost or released.
    void giveUpMemory() {
        if (!inVideoMemory()) {
            delete[] info_.memory;
        } else if (info_.memory && !isPrimary()) {
            freeVideoMemory(info_.memory);
        }
        info_.memory = nullptr;
        // Only the surface's lock ends here. systemLockHolder_ stays set, because the locking
        // thread still holds the 16-bit lock and has to give it back through Unlock() or
        // destroy().
        info_.locked = false;
    }

    void destroy() override {
        // The count is still above zero when the DirectDraw object destroys its primary directly.
        // Clearing it makes later calls on the surface count as misuse.
        references_ = 0;
        endSystemLock("a surface is released while another thread has it locked");
        giveUpMemory();
    }

    HRESULT WINAPI GetSurfaceDesc(DDSURFACEDESC* description) override {
        const Call call = enter("GetSurfaceDesc");
        return call.fault ? *call.fault : describeSelf(description);
    }

    HRESULT WINAPI IsLost() override {
        const Call call = enter("IsLost");
        return call.fault.value_or(info_.memory ? DD_OK : DDERR_SURFACELOST);
    }

    HRESULT WINAPI Restore() override {
        const Call call = enter("Restore");
        if (call.fault || info_.memory) return call.fault.value_or(DD_OK);
        // Pitch and pixel format were fixed at creation. A surface made at 16 bits therefore gets
        // no memory while the display is at 32, and can be restored once the old mode is back.
        return mode_ == displayMode() ? acquireMemory() : DDERR_WRONGMODE;
    }

    // The 16-bit lock comes first, before the machine lock, as in a mode change; a lock that fails gives it back.
    HRESULT WINAPI Lock(RECT* area, DDSURFACEDESC* description, DWORD flags, HANDLE) override {
        checkAlive("Lock");
        // The fault is answered before either lock is taken, so there is nothing to give back.
        if (const std::optional<HRESULT> fault = injectedFault("Lock")) return *fault;
        Win16Hold system(takesSystemLock(flags));
        const auto lock = lockMachine();
        const RECT whole{0, 0, info_.width, info_.height}, wanted = area ? *area : whole;
        if (!info_.memory) return DDERR_SURFACELOST;
        if (info_.locked) return DDERR_SURFACEBUSY;
        if (isEmpty(wanted) || !contains(whole, wanted)) return DDERR_INVALIDRECT;
        // Must come before any state changes: a wrong dwSize fails here and leaves the surface
        // unlocked.
        if (const HRESULT result = describeSelf(description); FAILED(result)) return result;
        // On a surface 640 wide at 16 bits, an area starting at left 10, top 2 begins 2 * 1280 +
        // 10 * 2 = 2580 bytes in.
        lockedAddress_ = info_.memory + wanted.top * info_.pitch + wanted.left * mode_.bytesPerPixel();
        description->lpSurface = lockedAddress_;
        info_.locked = true;
        // A lock that a loss ended has left this thread holding the 16-bit lock already: the new lock takes it over.
        if (system.held() && !systemLockHolder_) {
            systemLockHolder_ = std::this_thread::get_id();
            system.keep();
        }
        return DD_OK;
    }

    // Also ends a lock that a loss broke off, and gives its 16-bit lock back.
    HRESULT WINAPI Unlock(void* address) override {
        const Call call = enter("Unlock");
        // A null address ends the lock whatever area it covered; any other must be the one that
        // Lock() returned.
        if (info_.locked && address && address != lockedAddress_) return DDERR_NOTLOCKED;
        // Comes before the check for lost memory, since a lost surface may still owe the 16-bit
        // lock.
        endSystemLock("a surface is unlocked by a thread that did not lock it");
        if (!info_.memory) return DDERR_SURFACELOST;
        if (!info_.locked) return DDERR_NOTLOCKED;
        info_.locked = false;
        // An injected fault is reported only after the work is done: the surface is unlocked all
        // the same.
        return call.fault.value_or(DD_OK);
    }

private:
    HRESULT describeSelf(DDSURFACEDESC* description) const {
        return describe(description, info_.width, info_.height, mode_.bitsPerPixel, info_.caps);
    }

    // DirectDraw keeps the system out of video memory while a program has it locked, except for a surface that the
    // program asks it not to; the screen is always guarded.
    bool takesSystemLock(DWORD flags) const { return inVideoMemory() && (isPrimary() || !(flags & DDLOCK_NOSYSLOCK)); }

    // Does nothing if no 16-bit lock is owed, as with a surface in system memory. Otherwise the
    // thread that took the lock must be the one to end it.
    void endSystemLock(const char* otherThread) {
        if (!systemLockHolder_) return;
        if (*systemLockHolder_ != std::this_thread::get_id()) misuse("%s", otherThread);
        systemLockHolder_.reset();
        leaveWin16Lock();
    }

    // The mode at creation, not the current one; Restore() compares the two.
    DisplayMode mode_;
    SurfaceInfo info_;
    void* lockedAddress_ = nullptr;
    std::optional<std::thread::id> systemLockHolder_;  // the thread for which the last lock took the 16-bit lock
};

class Clipper final : public Counted<IDirectDrawClipper> {
public:
    HRESULT WINAPI SetHWnd(DWORD, HWND window) override {
        const Call call = enter("SetHWnd");
        if (call.fault) return *call.fault;
        // A rejected window leaves the previous one in place.
        if (!findWindow(window)) return DDERR_INVALIDPARAMS;
        window_ = window;
        return DD_OK;
    }

    // Compares the window's visible region with the one recorded by the last GetClipList() that
    // delivered a list. Until there has been one, the answer is yes.
    HRESULT WINAPI IsClipListChanged(BOOL* changed) override {
        const Call call = enter("IsClipListChanged");
        if (call.fault) return *call.fault;
        const auto same = [](const RECT& a, const RECT& b) { return contains(a, b) && contains(b, a); };
        *changed = !lastRead_ || !std::ranges::equal(*lastRead_, visibleRegion(window_), same);
        return DD_OK;
    }

    HRESULT WINAPI GetClipList(RECT* area, RGNDATA* list, DWORD* bytes) override {
        const Call call = enter("GetClipList");
        if (call.fault) return *call.fault;
        if (!window_) return DDERR_NOCLIPLIST;

        const std::vector<RECT> visible = visibleRegion(window_);
        std::vector<RECT> rects;
        for (const RECT& rect : visible) rects.push_back(area ? intersection(rect, *area) : rect);
        // Rectangles that lie outside the requested area have become empty and would only take up
        // room in the list.
        std::erase_if(rects, isEmpty);

        // Three rectangles of 16 bytes after a header of 32 need 80 bytes.
        const DWORD rectBytes = rects.size() * sizeof(RECT), needed = sizeof(RGNDATAHEADER) + rectBytes;
        if (list && *bytes < needed) return DDERR_REGIONTOOSMALL;
        *bytes = needed;
        // A call without a list only asks for the size. It does not count as reading, so lastRead_
        // stays as it is.
        if (!list) return DD_OK;

        const RGNDATAHEADER header{sizeof header, RDH_RECTANGLES, rects.size(), rectBytes, bounds(rects)};
        std::memcpy(list, &header, sizeof header);
        std::ranges::copy(rects, reinterpret_cast<RECT*>(reinterpret_cast<char*>(list) + sizeof header));
        // Stores the region before it was cut to the area, because IsClipListChanged() compares
        // with the uncut region.
        lastRead_ = visible;
        return DD_OK;
    }

private:
    static RECT bounds(const std::vector<RECT>& rects) {
        // Starts from the first rectangle, as a zero box would stretch the result to the origin.
        // An empty list gives a zero rectangle.
        RECT box = rects.empty() ? RECT{} : rects.front();
        for (const RECT& rect : rects) {
            box = {std::min(box.left, rect.left), std::min(box.top, rect.top), std::max(box.right, rect.right),
                   std::max(box.bottom, rect.bottom)};
        }
        return box;
    }

    HWND window_ = nullptr;
    std::optional<std::vector<RECT>> lastRead_;
};

// A deque's emplace_back leaves existing elements where they are, so the interface pointers held
// by the program stay valid. A vector would move them.
std::deque<Surface> gSurfaces;
std::deque<Clipper> gClippers;
// May point to a surface that has been released; livePrimary() filters that out.
Surface* gPrimary = nullptr;

Surface* livePrimary() { return gPrimary && gPrimary->alive() ? gPrimary : nullptr; }

// One object answers for both versions of the interface.
class DirectDraw final : public Counted<IDirectDraw> {
public:
    HRESULT WINAPI QueryInterface(const IID& interfaceId, void** object) override {
        static constexpr IID kVersion2{0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
        const Call call = enter("QueryInterface");
        *object = nullptr;
        if (call.fault) return *call.fault;
        if (std::memcmp(&interfaceId, &kVersion2, sizeof kVersion2) != 0) return DDERR_UNSUPPORTED;
        // The second interface is the same object, so both pointers share one count and each needs
        // its own Release().
        ++references_;
        *object = this;
        return DD_OK;
    }

    HRESULT WINAPI SetCooperativeLevel(HWND, DWORD flags) override {
        const Call call = enter("SetCooperativeLevel");
        if (flags != DDSCL_NORMAL) misuse("cooperative level %#lx", flags);
        // A fault also withdraws a level set earlier, after which CreateSurface() refuses until a
        // call succeeds.
        cooperating_ = !call.fault;
        return call.fault.value_or(DD_OK);
    }

    HRESULT WINAPI GetDisplayMode(DDSURFACEDESC* description) override {
        const Call call = enter("GetDisplayMode");
        const DisplayMode mode = displayMode();
        return call.fault ? *call.fault : describe(description, mode.width, mode.height, mode.bitsPerPixel, 0);
    }

    HRESULT WINAPI CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown*) override {
        const Call call = enter("CreateClipper");
        *clipper = call.fault ? nullptr : &gClippers.emplace_back();
        return call.fault.value_or(DD_OK);
    }

    HRESULT WINAPI CreateSurface(DDSURFACEDESC* wanted, IDirectDrawSurface** surface, IUnknown*) override {
        const Call call = enter("CreateSurface");
        *surface = nullptr;
        if (call.fault) return *call.fault;
        if (!cooperating_) return DDERR_NOCOOPERATIVELEVELSET;
        if (wanted->dwSize != sizeof *wanted || !(wanted->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
        return wanted->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE ? createPrimary(surface)
                                                               : createOffScreen(*wanted, surface);
    }

private:
    static HRESULT createPrimary(IDirectDrawSurface** surface) {
        // A lost primary is still alive and blocks a second one; a released one does not.
        if (livePrimary()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        const DisplayMode mode = displayMode();
        *surface = gPrimary =
            &gSurfaces.emplace_back(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY, mode.width, mode.height);
        return gPrimary->acquireMemory();
    }

    static HRESULT createOffScreen(const DDSURFACEDESC& wanted, IDirectDrawSurface** surface) {
        // The limit also keeps sizes within an int: at four bytes per pixel, 16384 * 4 * 16384 is
        // 2^30.
        constexpr DWORD kSized = DDSD_WIDTH | DDSD_HEIGHT, kLargestSide = 16384;
        if ((wanted.dwFlags & kSized) != kSized || !wanted.dwWidth || !wanted.dwHeight) return DDERR_INVALIDPARAMS;
        if (wanted.dwWidth > kLargestSide) return DDERR_TOOBIGWIDTH;
        if (wanted.dwHeight > kLargestSide) return DDERR_TOOBIGHEIGHT;
        DWORD caps = wanted.ddsCaps.dwCaps;
        // A surface goes to video memory unless system memory was asked for. Lock() and
        // giveUpMemory() go by this flag.
        if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY;
        Surface& created = gSurfaces.emplace_back(caps, wanted.dwWidth, wanted.dwHeight);
        const HRESULT result = created.acquireMemory();
        if (FAILED(result)) {
            // The machine lock is held throughout, so the last element is still this surface, and
            // no pointer to it has been handed out.
            gSurfaces.pop_back();
        } else {
            *surface = &created;
        }
        return result;
    }

    // The primary goes with the object. Other surfaces stay, to be found as leaks.
    void destroy() override {
        // Destroys the primary whatever its own count says.
        if (Surface* primary = livePrimary()) primary->destroy();
    }

    bool cooperating_ = false;
};

std::deque<DirectDraw> gObjects;

}  // namespace

HRESULT WINAPI createDirectDraw(GUID*, IDirectDraw** object, IUnknown*) {
    const auto lock = lockMachine();
    const std::optional<HRESULT> fault = injectedFault("DirectDrawCreate");
    *object = fault ? nullptr : &gObjects.emplace_back();
    return fault.value_or(DD_OK);
}

void loseSurfaces() {
    const auto lock = lockMachine();
    // Surfaces in system memory keep theirs, as do their locks.
    for (Surface& surface : gSurfaces) {
        if (surface.inVideoMemory()) surface.giveUpMemory();
    }
}

std::vector<SurfaceInfo> liveSurfaces() {
    const auto lock = lockMachine();
    std::vector<SurfaceInfo> live;
    for (const Surface& surface : gSurfaces) {
        if (surface.alive()) live.push_back(surface.info());
    }
    return live;
}

int liveClippers() { return std::ranges::count_if(gClippers, &Clipper::alive); }

bool primaryIsLocked() {
    const auto lock = lockMachine();
    // A loss clears the flag, so a primary that was lost while locked counts as unlocked here.
    return livePrimary() && gPrimary->info().locked;
}

}  // namespace sarne::host
