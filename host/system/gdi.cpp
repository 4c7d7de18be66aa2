/*
 * Plays the GDI calls for device contexts and bitmaps on one table from handle to object. GetDC
 * and CreateCompatibleDC add contexts, CreateCompatibleBitmap and CreateDIBSection add bitmaps,
 * and SelectObject makes a memory DC share a bitmap's storage. find also checks the type, so a
 * stale handle or one of the wrong kind makes a call fail rather than end the process.
 */
#include "host/system/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/ddraw/display.h"
#include "host/system/faults.h"
#include "host/system/window_manager.h"

using namespace sarne::host;

namespace {

struct Bitmap {
    BITMAPINFOHEADER header;
    std::vector<uint8_t> bits;  // empty unless it is a DIB section

    int height() const { return std::abs(header.biHeight); }
    // Rounds the bits of a row up to whole units of the alignment, which is in bytes. A row of 3
    // pixels at 24 bits has 72 bits, which gives 12 bytes for alignment 4 and 10 for alignment 2.
    int rowBytes(int alignment) const {
        return (header.biWidth * header.biBitCount + 8 * alignment - 1) / (8 * alignment) * alignment;
    }
};

// A memory DC shares its bitmap, which so outlives a DeleteObject until it is deselected.
struct Object {
    DWORD type;
    HWND window = nullptr;
    HGDIOBJ selected = nullptr;
    std::shared_ptr<Bitmap> bitmap = nullptr;
    int pixelFormat = 0;
};

constexpr int kDibRowAlignment = 4, kBitmapRowAlignment = 2;
constexpr uint64_t kLargestDib = 64 << 20;

std::map<HGDIOBJ, Object> gObjects;
// Counts up by 4 and is not wound back on a removal, so an old handle does not come to name a
// newer object. This and the table stand before gStockBitmap, whose initialiser already adds to
// them.
uintptr_t gLastHandle = 0x10000;

template <class Handle>
Handle add(Object object) {
    return static_cast<Handle>(gObjects.emplace(reinterpret_cast<HGDIOBJ>(gLastHandle += 4), object).first->first);
}

Object* find(HGDIOBJ handle, DWORD type) {
    const auto found = gObjects.find(handle);
    return found != gObjects.end() && found->second.type == type ? &found->second : nullptr;
}

BOOL remove(const char* call, HGDIOBJ handle, DWORD type) {
    const auto lock = lockMachine();
    return !injectedFault(call) && find(handle, type) && gObjects.erase(handle);
}

Object bitmapObject(int width, int height, int bitsPerPixel) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitsPerPixel;
    return {.type = OBJ_BITMAP, .bitmap = std::make_shared<Bitmap>(Bitmap{header, {}})};
}

// What every new memory DC has selected.
const HBITMAP gStockBitmap = add<HBITMAP>(bitmapObject(1, 1, 1));

}  // namespace

namespace sarne::host {

int liveDeviceContexts() {
    const auto lock = lockMachine();
    return std::ranges::count_if(gObjects, [](const auto& entry) { return entry.second.type != OBJ_BITMAP; });
}

// Leaves out the stock bitmap, which is never removed: with one DC and two bitmaps made by the
// caller, the table has 4 entries, and 4 - 1 - 1 is 2.
int liveBitmaps() { return gObjects.size() - liveDeviceContexts() - 1; }

int* pixelFormatOf(HDC dc) {
    const auto lock = lockMachine();
    if (Object* memoryDc = find(dc, OBJ_MEMDC)) return &memoryDc->pixelFormat;
    Window* window = findWindow(WindowFromDC(dc));
    return window ? &window->pixelFormat : nullptr;
}

}  // namespace sarne::host

HDC WINAPI GetDC(HWND window) {
    const auto lock = lockMachine();
    if (injectedFault("GetDC") || (window && !findWindow(window))) return nullptr;
    return add<HDC>({.type = OBJ_DC, .window = window});
}

int WINAPI ReleaseDC(HWND, HDC dc) { return remove("ReleaseDC", dc, OBJ_DC); }

HWND WINAPI WindowFromDC(HDC dc) {
    const auto lock = lockMachine();
    const Object* object = find(dc, OBJ_DC);
    return object && findWindow(object->window) ? object->window : nullptr;
}

HDC WINAPI CreateCompatibleDC(HDC) {
    const auto lock = lockMachine();
    if (injectedFault("CreateCompatibleDC")) return nullptr;
    return add<HDC>({.type = OBJ_MEMDC, .selected = gStockBitmap, .bitmap = gObjects[gStockBitmap].bitmap});
}

BOOL WINAPI DeleteDC(HDC dc) { return remove("DeleteDC", dc, OBJ_MEMDC); }

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    const auto lock = lockMachine();
    const Object* memoryDc = find(dc, OBJ_MEMDC);
    if (injectedFault("CreateCompatibleBitmap") || !(memoryDc || find(dc, OBJ_DC))) return nullptr;
    // A memory DC passes on the depth of its selected bitmap, so a new one, with the stock bitmap,
    // gives 1 bit per pixel whatever the display mode.
    const int bitsPerPixel = memoryDc ? memoryDc->bitmap->header.biBitCount : displayMode().bitsPerPixel;
    return add<HBITMAP>(bitmapObject(width, height, bitsPerPixel));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    const auto lock = lockMachine();
    const auto bitmap = std::make_shared<Bitmap>(Bitmap{info->bmiHeader, {}});
    // The size is reckoned in 64 bits: 640 by 480 at 16 bits needs 1280 * 480 = 614400 bytes. A
    // width or height of zero gives 0 and is refused below, as is anything above 64 MiB.
    const uint64_t bytes = uint64_t(bitmap->rowBytes(kDibRowAlignment)) * bitmap->height();
    *bits = nullptr;
    if (injectedFault("CreateDIBSection") || bytes == 0 || bytes > kLargestDib) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The vector is not resized again, so the pointer handed out holds for as long as the table or
    // a memory DC shares the bitmap.
    bitmap->bits.resize(bytes);
    *bits = bitmap->bits.data();
    return add<HBITMAP>({.type = OBJ_BITMAP, .bitmap = bitmap});
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) {
    const auto lock = lockMachine();
    Object* memoryDc = find(dc, OBJ_MEMDC);
    const Object* object = find(handle, OBJ_BITMAP);
    if (injectedFault("SelectObject") || !memoryDc || !object) return nullptr;
    memoryDc->bitmap = object->bitmap;
    // The former handle is given back even if its bitmap has been deleted since.
    return std::exchange(memoryDc->selected, handle);
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    const auto lock = lockMachine();
    const Object* memoryDc = find(dc, OBJ_MEMDC);
    return !injectedFault("GetCurrentObject") && memoryDc && type == OBJ_BITMAP ? memoryDc->selected : nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return object == gStockBitmap || remove("DeleteObject", object, OBJ_BITMAP);
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
    const auto lock = lockMachine();
    // Asks contains first, since the subscript alone would add an entry for an unknown handle.
    return !injectedFault("GetObjectType") && gObjects.contains(object) ? gObjects[object].type : 0;
}

int WINAPI GetObjectA(HGDIOBJ handle, int bytes, void* description) {
    const auto lock = lockMachine();
    const Object* object = find(handle, OBJ_BITMAP);
    if (injectedFault("GetObjectA") || !object) return 0;
    Bitmap& bitmap = *object->bitmap;
    const bool isDib = !bitmap.bits.empty();

    // The row length is given as for a device bitmap, even where the rows of a DIB are longer.
    DIBSECTION section{};
    section.dsBm = {0,
                    bitmap.header.biWidth,
                    bitmap.height(),
                    bitmap.rowBytes(kBitmapRowAlignment),
                    1,
                    bitmap.header.biBitCount,
                    isDib ? bitmap.bits.data() : nullptr};
    section.dsBmih = bitmap.header;
    // DIBSECTION begins with a BITMAP, so one copy serves both: a caller with room for just a
    // BITMAP gets that part, and a plain bitmap never gives more.
    const int size = std::min<int>(bytes, isDib ? sizeof(DIBSECTION) : sizeof(BITMAP));
    std::memcpy(description, &section, size);
    return size;
}

// Only the two questions about a bitmap's format: first its header, then, given that header, its channel masks.
int WINAPI GetDIBits(HDC, HBITMAP handle, UINT, UINT, void* bits, BITMAPINFO* info, UINT) {
    const auto lock = lockMachine();
    if (bits) misuse("GetDIBits cannot copy pixels here");
    const Object* object = find(handle, OBJ_BITMAP);
    if (injectedFault("GetDIBits") || !object || info->bmiHeader.biSize != sizeof(BITMAPINFOHEADER)) return 0;
    const int bitsPerPixel = object->bitmap->header.biBitCount;
    const bool hasMasks = bitsPerPixel == 16 || bitsPerPixel == 32;
    // Reads the caller's bit count before the header is overwritten below. Zero marks the first
    // question, which gets the header alone; the second, for a bitmap of 16 or 32 bits, also gets
    // the masks, placed right behind the header.
    if (info->bmiHeader.biBitCount != 0 && hasMasks) {
        const ChannelMasks masks = channelMasks(bitsPerPixel);
        std::memcpy(&info->bmiHeader + 1, &masks, sizeof masks);
    }
    info->bmiHeader = object->bitmap->header;
    info->bmiHeader.biCompression = hasMasks ? BI_BITFIELDS : BI_RGB;
    return 1;
}
