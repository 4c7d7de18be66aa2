// The list is built at the first request, and dropped whenever the display may have changed.
#include "chip/pixel_formats.h"

#include <iterator>
#include <utility>

#include "icd/direct_draw.h"
#include "icd/heap.h"
#include "icd/locks.h"

namespace sarne {
namespace {

struct ColorLayout {
    BYTE bits;
    struct {
        BYTE bits, shift;
    } red, green, blue, alpha;
};

constexpr ColorLayout kRgb565{16, {5, 11}, {6, 5}, {5, 0}, {0, 0}};
constexpr ColorLayout kArgb8888{32, {8, 16}, {8, 8}, {8, 0}, {8, 24}};

constexpr DWORD kSingle = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;
constexpr DWORD kDouble = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

// Stencil and accumulation buffers lie in system memory, so every format has them.
constexpr PIXELFORMATDESCRIPTOR offer(const ColorLayout& color, DWORD flags, BYTE depthBits) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = flags;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = color.bits;
    d.cRedBits = color.red.bits;
    d.cRedShift = color.red.shift;
    d.cGreenBits = color.green.bits;
    d.cGreenShift = color.green.shift;
    d.cBlueBits = color.blue.bits;
    d.cBlueShift = color.blue.shift;
    d.cAlphaBits = color.alpha.bits;
    d.cAlphaShift = color.alpha.shift;
    d.cAccumBits = 64;
    d.cAccumRedBits = d.cAccumGreenBits = d.cAccumBlueBits = d.cAccumAlphaBits = 16;
    d.cDepthBits = depthBits;
    d.cStencilBits = 8;
    return d;
}

constinit PIXELFORMATDESCRIPTOR gHwPixelFormats[] = {
    offer(kRgb565, kSingle, 0),    offer(kRgb565, kDouble, 0),    offer(kRgb565, kSingle, 16),
    offer(kRgb565, kDouble, 16),   offer(kArgb8888, kSingle, 0),  offer(kArgb8888, kDouble, 0),
    offer(kArgb8888, kSingle, 16), offer(kArgb8888, kDouble, 16),
};

PIXELFORMATDESCRIPTOR** gHwPixelFormatList;  // null while it has to be built
int32_t gHwPixelFormatCount;
DWORD gListedDisplayBits;  // DirectDraw's word on the display when the list was built

// Only windows are told of a new display mode, and the process may have had none at the time.
void dropListOfOtherDepth() {
    DDSURFACEDESC mode = emptySurfaceDescription();
    if (gDDraw->GetDisplayMode(&mode) != DD_OK) return;
    const DWORD bits = mode.ddpfPixelFormat.dwRGBBitCount;
    if (std::exchange(gListedDisplayBits, bits) != bits) __hwDropPixelFormatCache();
}

// GDI tells the display's depth through a bitmap that is compatible with it. 0 on failure.
int32_t __hwQueryDisplayFormat(HDC dc) {
    constexpr size_t kInfoBytes = sizeof(BITMAPINFOHEADER) + 260 * sizeof(RGBQUAD);  // masks and a full palette
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, 1);
    if (!bitmap) return 0;
    int32_t bits = 0;
    if (auto* info = static_cast<BITMAPINFO*>(__wglAlloc(kInfoBytes))) {
        info->bmiHeader.biSize = sizeof info->bmiHeader;
        GetDIBits(dc, bitmap, 0, 1, nullptr, info, DIB_RGB_COLORS);  // fills the header
        GetDIBits(dc, bitmap, 0, 1, nullptr, info, DIB_RGB_COLORS);  // and then the masks
        bits = info->bmiHeader.biBitCount;
        __wglFree(info);
    }
    DeleteObject(bitmap);
    return bits;
}

}  // namespace

bool __hwFixPixelFormatFlags(PIXELFORMATDESCRIPTOR* descriptor, int32_t displayBits) {
    DWORD& flags = descriptor->dwFlags;
    const auto set = [&flags](DWORD bits, bool on) { flags = on ? flags | bits : flags & ~bits; };
    const bool doubleBuffered = flags & PFD_DOUBLEBUFFER;

    set(PFD_DRAW_TO_WINDOW, descriptor->cColorBits == displayBits);
    set(PFD_SUPPORT_GDI, !doubleBuffered);
    if (doubleBuffered) {
        set(PFD_DRAW_TO_BITMAP, false);
        if (!(flags & PFD_DRAW_TO_WINDOW)) return false;
    }
    set(PFD_NEED_PALETTE | PFD_NEED_SYSTEM_PALETTE,
        descriptor->cColorBits == 8 && descriptor->iPixelType == PFD_TYPE_RGBA);
    if (displayBits > 8 && descriptor->iPixelType == PFD_TYPE_COLORINDEX) {
        set(PFD_DRAW_TO_WINDOW, false);
        return flags & PFD_DRAW_TO_BITMAP;
    }
    return true;
}

int32_t __hwBuildPixelFormatList(HDC dc, std::span<PIXELFORMATDESCRIPTOR> table, PIXELFORMATDESCRIPTOR** list) {
    const int32_t displayBits = __hwQueryDisplayFormat(dc);
    int32_t count = 0;
    for (const bool ofDisplayDepth : {true, false}) {
        for (PIXELFORMATDESCRIPTOR& descriptor : table) {
            if ((descriptor.cColorBits == displayBits) != ofDisplayDepth) continue;
            if (__hwFixPixelFormatFlags(&descriptor, displayBits)) list[count++] = &descriptor;
        }
    }
    return count;
}

int32_t __hwDescribePixelFormat(HDC dc, PIXELFORMATDESCRIPTOR* destination, int32_t index) {
    ScopedGlobalLock lock;  // to the end: any thread's attach drops the list
    dropListOfOtherDepth();
    if (!gHwPixelFormatList) {
        gHwPixelFormatList =
            static_cast<PIXELFORMATDESCRIPTOR**>(__wglCalloc(std::size(gHwPixelFormats), sizeof *gHwPixelFormatList));
        if (!gHwPixelFormatList) return 0;
        gHwPixelFormatCount = __hwBuildPixelFormatList(dc, gHwPixelFormats, gHwPixelFormatList);
        // GDI may have failed to tell the depth, so a list that is of no use to windows serves only this request.
        if (!(gHwPixelFormatList[0]->dwFlags & PFD_DRAW_TO_WINDOW)) gListedDisplayBits = 0;
    }
    if (!destination) return gHwPixelFormatCount;
    if (index < 0 || index >= gHwPixelFormatCount) return 0;
    *destination = *gHwPixelFormatList[index];
    return gHwPixelFormatCount;
}

void __hwDropPixelFormatCache() {
    ScopedGlobalLock lock;
    __wglFree(gHwPixelFormatList);
    gHwPixelFormatList = nullptr;
}

}  // namespace sarne
