// Passing the device's pixel formats on to the loader, and recording the one that an application chooses.
#include "icd/pixel_formats.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "device.h"
#include "icd/drawables.h"
#include "icd/exports.h"
#include "icd/locks.h"
#include "icd/threads.h"

namespace sarne {
namespace {

// Answers queries about pixel formats by asking the device, and ties a window or bitmap to the
// format chosen for it. Setting a format fetches its descriptor, checks that against the kind of
// DC, condenses it into the driver's summary and creates the drawable from the summary.
uint32_t channelMask(int bits, int shift) { return ((1u << bits) - 1) << shift; }

// Metafile DCs suit no format, nor do invalid handles, for which GetObjectType returns 0.
bool suitsDeviceContext(const PIXELFORMATDESCRIPTOR& descriptor, HDC dc) {
    switch (GetObjectType(dc)) {
    case OBJ_DC: return descriptor.dwFlags & PFD_DRAW_TO_WINDOW;
    case OBJ_MEMDC: return descriptor.dwFlags & PFD_DRAW_TO_BITMAP;
    default: return false;
    }
}

}  // namespace

// The masks come from width and shift: 5 red bits at shift 11 give 31 << 11 = 0xF800, and a
// channel of 0 bits gives 0.
void __wglSummarisePixelFormat(GlPixelFormatInfo* summary, const PIXELFORMATDESCRIPTOR* descriptor) {
    const PIXELFORMATDESCRIPTOR& d = *descriptor;
    // If set, this replaces the descriptor's depth in `depthBits` alone; text that is no number
    // counts as 0.
    const char* forcedDepthBits = std::getenv("GLFORCEZBITS");
    *summary = {
        .rgbaMode = d.iPixelType == PFD_TYPE_RGBA,
        .colorIndexMode = d.iPixelType == PFD_TYPE_COLORINDEX,
        .doubleBuffer = (d.dwFlags & PFD_DOUBLEBUFFER) != 0,
        .stereo = static_cast<uint8_t>(d.dwFlags & PFD_STEREO),
        .hasAccum = d.cAccumBits != 0,
        .hasDepth = d.cDepthBits != 0,
        .hasStencil = d.cStencilBits != 0,
        .redBits = d.cRedBits,
        .greenBits = d.cGreenBits,
        .blueBits = d.cBlueBits,
        .alphaBits = d.cAlphaBits,
        .redMask = channelMask(d.cRedBits, d.cRedShift),
        .greenMask = channelMask(d.cGreenBits, d.cGreenShift),
        .blueMask = channelMask(d.cBlueBits, d.cBlueShift),
        .alphaMask = channelMask(d.cAlphaBits, d.cAlphaShift),
        .colorBits = d.cColorBits,
        .bufferBits = d.cColorBits,
        .accumRedBits = d.cAccumRedBits,
        .accumGreenBits = d.cAccumGreenBits,
        .accumBlueBits = d.cAccumBlueBits,
        .accumAlphaBits = d.cAccumAlphaBits,
        .depthBits = forcedDepthBits ? std::atoi(forcedDepthBits) : d.cDepthBits,
        .stencilBits = d.cStencilBits,
        .memoryDrawable = false,
    };
}

LONG APIENTRY DrvDescribePixelFormat(HDC dc, int format, ULONG bytes, PIXELFORMATDESCRIPTOR* destination) {
    __wglGetCurrentContext();
    if (!destination) return gDevice->describePixelFormat(dc, nullptr, -1);
    PIXELFORMATDESCRIPTOR descriptor;
    // Callers count formats from 1 and the device from 0, so 3 becomes 2; zero and negative
    // numbers all become -1, the index that the count-only query above passes.
    const LONG count = gDevice->describePixelFormat(dc, &descriptor, std::max(format, 0) - 1);
    // A caller with a smaller structure gets only its first `bytes` bytes, and on a count of 0 its
    // memory stays untouched.
    if (count != 0) std::memcpy(destination, &descriptor, std::min<size_t>(bytes, sizeof descriptor));
    return count;
}

// A window or bitmap gets its format once: a second call is refused even if it names the same one.
BOOL APIENTRY DrvSetPixelFormat(HDC dc, LONG format) {
    ScopedGlobalLock lock;
    __wglGetCurrentContext();
    const HWND window = WindowFromDC(dc);
    GlDrawable* drawable = __wglFindDrawable(dc, window);
    if (drawable && drawable->pixelFormat != 0) return FALSE;

    PIXELFORMATDESCRIPTOR descriptor;
    // Both checks come before the old drawable is dropped, so a refused format leaves it in place.
    if (!DescribePixelFormat(dc, format, sizeof descriptor, &descriptor)) return FALSE;
    if (!suitsDeviceContext(descriptor, dc)) return FALSE;

    // A drawable without a format is what a refused DrvSetContext left, and has the buffers of that context's format.
    if (drawable) dropDrawableReference(drawable);
    GlPixelFormatInfo summary;
    __wglSummarisePixelFormat(&summary, &descriptor);
    drawable = __wglCreateDrawable(dc, window, &summary);
    // Formats count from 1, so a nonzero number here marks the drawable as set and makes the next
    // call fail.
    if (drawable) drawable->pixelFormat = format;
    return drawable != nullptr;
}

}  // namespace sarne
