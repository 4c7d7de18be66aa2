// The parts of the stand-in machine that the driver's tests lean on without being able to check them.
#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/gl_window.h"

// The kernel's calls for the 16-bit lock, exported by ordinal only.
extern "C" {
void WINAPI GetWin16Lock(void** cell);
void WINAPI EnterSystemLock(void* lock);
void WINAPI LeaveSystemLock(void* lock);
}

namespace sarne::test {
namespace {

// On 32-bit Windows fs:0x18 holds the flat address of the thread's own block, so ordinary pointers
// can reach its fields. The offset counts bytes.
void* slotThroughFs(uint32_t offset) {
    uint8_t* block;
    asm volatile("movl %%fs:0x18, %0" : "=r"(block));
    return *reinterpret_cast<void**>(block + offset);
}

// There is no destructor, so the DirectDraw object outlives this helper, and a surface made
// through a temporary helper can still be used.
struct DirectDraw {
    DirectDraw() {
        host::createDirectDraw(nullptr, &object, nullptr);
        object->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    }

    // The result code is dropped. A caller recognises a failed creation by the null pointer, as
    // the test that fills video memory does.
    IDirectDrawSurface* createSurface(DWORD width, DWORD height,
                                      DWORD caps = DDSCAPS_VIDEOMEMORY | DDSCAPS_OFFSCREENPLAIN) const {
        DDSURFACEDESC wanted{sizeof wanted, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, height, width};
        wanted.ddsCaps.dwCaps = caps;
        IDirectDrawSurface* surface;
        object->CreateSurface(&wanted, &surface, nullptr);
        return surface;
    }

    // A primary surface takes its size from the display mode, so only the caps field is marked as
    // valid.
    IDirectDrawSurface* createPrimary() const {
        DDSURFACEDESC wanted{sizeof wanted, DDSD_CAPS};
        wanted.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* surface;
        object->CreateSurface(&wanted, &surface, nullptr);
        return surface;
    }

    IDirectDraw* object;
};

// Hands back only the result and drops the description. After DD_OK the calling thread owes an
// Unlock or a Release. A null area locks the whole surface.
HRESULT lock(IDirectDrawSurface* surface, DWORD flags = DDLOCK_WAIT, RECT* area = nullptr) {
    DDSURFACEDESC description{sizeof description};
    return surface->Lock(area, &description, flags, nullptr);
}

TEST(Machine, EachThreadFindsItsOwnSlotBehindFs) {
    int mine, theirs;
    // One index is spent first, so that the tested one is unlikely to be 0, where the factor 4 in
    // the offset would go unchecked.
    TlsAlloc();
    const DWORD index = TlsAlloc();
    TlsSetValue(index, &mine);
    host::Thread().run([&] {
        EXPECT_EQ(slotThroughFs(0x88 + 4 * index), nullptr);
        TlsSetValue(index, &theirs);
        EXPECT_EQ(slotThroughFs(0x88 + 4 * index), &theirs);
    });
    // Both threads use the same index, so a slot shared between them would hold &theirs by now.
    EXPECT_EQ(slotThroughFs(0x88 + 4 * index), &mine);
}

TEST(Machine, VisibleRegionLeavesOutCoveredAndOffScreenPixels) {
    const HWND window = host::createWindow(-10, 20, 110, 100);
    host::createWindow(30, 40, 20, 20);
    host::createWindow(40, 50, 200, 20);
    long area = 0;
    for (const RECT& rect : host::visibleRegion(window)) area += (rect.right - rect.left) * (rect.bottom - rect.top);
    // Ten columns lie left of the screen, which leaves 100 * 100. The later windows lie on top and
    // cover 20 * 20 and 60 * 20 pixels, of which 10 * 10 are common to both. The sum is right only
    // if the rectangles do not overlap.
    EXPECT_EQ(area, 100 * 100 - (20 * 20 + 60 * 20 - 10 * 10));
    BringWindowToTop(window);
    EXPECT_EQ(host::visibleRegion(window).size(), 1u);
}

TEST(Machine, SurfacesRunOutGetLostAndOutliveNoModeChange) {
    const DirectDraw directDraw;
    IDirectDrawSurface* surface = directDraw.createSurface(2048, 1024);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(directDraw.createSurface(2048, 1024), nullptr);
    host::loseSurfaces();
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(surface->Restore(), DD_OK);
    host::setDisplayMode({640, 480, 32});
    // Restoring works only in the mode that the surface was made in. After a change it has to be
    // created anew.
    EXPECT_EQ(surface->Restore(), DDERR_WRONGMODE);
}

// DirectDraw takes it for a surface in video memory, and for the screen even when asked not to.
TEST(Machine, ASurfaceLockHoldsThe16BitLockForSurfacesInVideoMemory) {
    const DirectDraw directDraw;
    IDirectDrawSurface* primary = directDraw.createPrimary();
    IDirectDrawSurface* video = directDraw.createSurface(8, 8);
    IDirectDrawSurface* system = directDraw.createSurface(8, 8, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN);
    const struct {
        const char* name;
        IDirectDrawSurface* surface;
        DWORD flags;
        bool holds;
    } cases[] = {
        {"primary", primary, DDLOCK_WAIT, true},
        {"primary, asked not to", primary, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, true},
        {"video memory", video, DDLOCK_WAIT, true},
        {"video memory, asked not to", video, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, false},
        {"system memory", system, DDLOCK_WAIT, false},
    };
    for (const auto& [name, surface, flags, holds] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(lock(surface, flags), DD_OK);
        EXPECT_EQ(host::holdsWin16Lock(), holds);
        // A second lock is refused at once, even with DDLOCK_WAIT, and must not take the 16-bit
        // lock again: the single Unlock below has to leave it free.
        EXPECT_EQ(lock(surface, flags), DDERR_SURFACEBUSY);
        EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
        EXPECT_FALSE(host::holdsWin16Lock());
    }
}

// A lock that fails takes nothing, and one that ends in any other way than Unlock keeps the 16-bit lock until its
// thread calls Unlock or Release. A surplus release would end the process.
TEST(Machine, EveryWayOutOfASurfaceLockGivesThe16BitLockBack) {
    const DirectDraw directDraw;
    IDirectDrawSurface* surface = directDraw.createSurface(8, 8);
    // The right and bottom edges, 9, lie one past the 8 x 8 surface.
    RECT outside{4, 4, 9, 9};
    host::failCall("Lock");
    EXPECT_EQ(lock(surface), DDERR_GENERIC);
    EXPECT_EQ(lock(surface, DDLOCK_WAIT, &outside), DDERR_INVALIDRECT);
    host::loseSurfaces();
    EXPECT_EQ(lock(surface), DDERR_SURFACELOST);
    EXPECT_FALSE(host::holdsWin16Lock());

    const struct {
        const char* name;
        std::function<void()> interrupt;
        // The results expected from the first Unlock after the interruption and from a surplus
        // second one. A lost surface reports its loss both times; otherwise the second call finds
        // nothing locked.
        HRESULT unlocked, unlockedAgain;
    } interruptions[] = {
        {"surfaces lost", host::loseSurfaces, DDERR_SURFACELOST, DDERR_SURFACELOST},
        {"restored and locked again",
         [&] {
             // The first lock is never ended by an Unlock here, and the second comes on top of it.
             // One Unlock must still free the 16-bit lock entirely.
             host::loseSurfaces();
             EXPECT_EQ(surface->Restore(), DD_OK);
             EXPECT_EQ(lock(surface), DD_OK);
         },
         DD_OK, DDERR_NOTLOCKED},
        {"failing Unlock", [] { host::failCall("Unlock"); }, DDERR_GENERIC, DDERR_NOTLOCKED},
        {"mode changed by the same thread", [] { host::setDisplayMode({.bitsPerPixel = 32}); }, DDERR_SURFACELOST,
         DDERR_SURFACELOST},
    };
    for (const auto& [name, interrupt, unlocked, unlockedAgain] : interruptions) {
        SCOPED_TRACE(name);
        // The failures above and some of the interruptions leave the surface lost. The lambdas
        // capture the variable by reference, so they work on the replacement.
        if (surface->IsLost() != DD_OK) {
            surface->Release();
            surface = directDraw.createSurface(8, 8);
        }
        ASSERT_EQ(lock(surface), DD_OK);
        interrupt();
        EXPECT_TRUE(host::holdsWin16Lock());
        EXPECT_EQ(surface->Unlock(nullptr), unlocked);
        EXPECT_FALSE(host::holdsWin16Lock());
        EXPECT_EQ(surface->Unlock(nullptr), unlockedAgain);
    }

    IDirectDrawSurface* released = directDraw.createSurface(8, 8);
    ASSERT_EQ(lock(released), DD_OK);
    released->Release();
    EXPECT_FALSE(host::holdsWin16Lock());
}

// The change waits for whoever holds the 16-bit lock, and holds nothing else meanwhile: the holder can still call
// DirectDraw.
TEST(Machine, AModeChangeWaitsForEveryHolderOfThe16BitLock) {
    using namespace std::chrono_literals;
    const DirectDraw directDraw;
    void* win16Lock;
    GetWin16Lock(&win16Lock);
    IDirectDrawSurface* surface = nullptr;
    // Captures the variable, not its present null value, so each round locks the surface that was
    // made for it.
    const auto lockOrUnlock = [&](bool take) { EXPECT_EQ(take ? lock(surface) : surface->Unlock(nullptr), DD_OK); };
    const struct {
        const char* name;
        bool primary;
        std::function<void(bool)> hold;
    } holders[] = {
        {"primary", true, lockOrUnlock},
        {"video memory", false, lockOrUnlock},
        {"the kernel's call", false, [&](bool take) { (take ? EnterSystemLock : LeaveSystemLock)(win16Lock); }},
    };
    // Two threads are needed: the one that takes the 16-bit lock must also give it back, while the
    // other is stuck in the mode change.
    host::Thread holder, changer;
    for (const auto& [name, primary, hold] : holders) {
        SCOPED_TRACE(name);
        if (surface) surface->Release();
        surface = primary ? directDraw.createPrimary() : directDraw.createSurface(8, 8);
        // Switches between 16 and 32 bits, so that each round asks for a real change whatever mode
        // the last one left.
        const int bits = host::displayMode().bitsPerPixel == 16 ? 32 : 16;
        holder.run([&] { hold(true); });
        changer.start([&] { host::setDisplayMode({.bitsPerPixel = bits}); });
        // Gives the change time to go through, should it fail to wait. The checks that follow
        // would then see the new mode and a lost surface.
        std::this_thread::sleep_for(50ms);
        holder.run([&] {
            // This call comes from the holder while the change is pending. If the waiting thread
            // kept a lock of DirectDraw's own, the test would hang here.
            EXPECT_EQ(surface->IsLost(), DD_OK);
            EXPECT_NE(host::displayMode().bitsPerPixel, bits);
            hold(false);
        });
        // The change can finish only after hold(false), and the new mode may be read only once it
        // has.
        changer.wait();
        EXPECT_EQ(host::displayMode().bitsPerPixel, bits);
        EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    }

    IDirectDrawSurface* unguarded = directDraw.createSurface(8, 8);
    // With DDLOCK_NOSYSLOCK a surface in video memory does not hold the 16-bit lock, so the change
    // goes ahead and the surface is lost although it is locked.
    holder.run([&] { EXPECT_EQ(lock(unguarded, DDLOCK_WAIT | DDLOCK_NOSYSLOCK), DD_OK); });
    changer.run([] { host::setDisplayMode({.bitsPerPixel = 16}); });
    EXPECT_EQ(unguarded->IsLost(), DDERR_SURFACELOST);
}

// A register may be written only by a thread that holds the 16-bit lock itself; another's lock of the screen does not
// count. DirectDraw gives the lock back to the thread that took it, so no other may unlock the surface.
TEST(Machine, OnlyTheThreadThatHasTheScreenLockedMayUseIt) {
    const DirectDraw directDraw;
    IDirectDrawSurface* primary = directDraw.createPrimary();
    ASSERT_EQ(lock(primary), DD_OK);
    host::writeEngine(0x60, 0);
    EXPECT_EQ(primary->Unlock(nullptr), DD_OK);

    host::Thread other;
    other.run([&] { EXPECT_EQ(lock(primary), DD_OK); });
    // EXPECT_DEATH runs its statement in a child process, so the surface stays locked in this one
    // and the thread that locked it can unlock it at the end.
    EXPECT_DEATH(host::writeEngine(0x60, 0), "without the 16-bit lock");
    EXPECT_DEATH(primary->Unlock(nullptr), "did not lock it");
    EXPECT_DEATH(primary->Release(), "another thread has it locked");
    other.run([&] { EXPECT_EQ(primary->Unlock(nullptr), DD_OK); });
}

TEST(Machine, MisuseEndsTheProcess) {
    IDirectDrawSurface* surface = DirectDraw().createSurface(8, 8);
    surface->Release();
    EXPECT_DEATH(surface->IsLost(), "released DirectDraw object");
    EXPECT_DEATH(host::writeEngine(0x60, 0), "without the 16-bit lock");
    // The address of a local variable never came from GlobalAlloc.
    EXPECT_DEATH(GlobalFree(&surface), "no live block");
}

}  // namespace
}  // namespace sarne::test
