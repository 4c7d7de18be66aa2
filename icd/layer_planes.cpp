// The layer-plane entry points. The chip has no overlay or underlay planes: these check their arguments and describe
// nothing.
#include "icd/error_log.h"
#include "icd/exports.h"
#include "icd/pixel_formats.h"
#include "icd/threads.h"

namespace sarne {
namespace {

// The palette calls report under this name too.
constexpr const char* kDescribeName = "wglDescribeLayerPlane";

// Returns its verdict so that callers can chain a further test. A refusal is logged under the
// call's name, and the thread's last error becomes ERROR_INVALID_PIXEL_FORMAT with the facility
// bits added: 2000 turns into 0xC00707D0.
bool require(bool valid, const char* call) {
    __wglGetCurrentContext();
    if (!valid) __wglSetError(call, ERROR_INVALID_PIXEL_FORMAT);
    return valid;
}

}  // namespace

// On failure the descriptor is left untouched. On success the plane still holds its initial zeros,
// since DrvDescribeLayerPlane writes nothing to it, so just the size, version, flags and layer
// type carry values. The layer is cut to a byte: underlay -1 is stored as 255.
bool describeLayerFormat(HDC dc, int format, int layer, PIXELFORMATDESCRIPTOR* descriptor) {
    LAYERPLANEDESCRIPTOR plane{};
    if (!DrvDescribeLayerPlane(dc, format, layer, sizeof plane, &plane)) return false;
    *descriptor = {
        .nSize = sizeof *descriptor,
        .nVersion = 1,
        .dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_NEED_PALETTE,
        .iPixelType = plane.iPixelType,
        .cColorBits = plane.cColorBits,
        .cRedBits = plane.cRedBits,
        .cRedShift = plane.cRedShift,
        .cGreenBits = plane.cGreenBits,
        .cGreenShift = plane.cGreenShift,
        .cBlueBits = plane.cBlueBits,
        .cBlueShift = plane.cBlueShift,
        .cAlphaBits = plane.cAlphaBits,
        .cAlphaShift = plane.cAlphaShift,
        .cAccumBits = plane.cAccumBits,
        .cAccumRedBits = plane.cAccumRedBits,
        .cAccumGreenBits = plane.cAccumGreenBits,
        .cAccumBlueBits = plane.cAccumBlueBits,
        .cAccumAlphaBits = plane.cAccumAlphaBits,
        .cDepthBits = plane.cDepthBits,
        .cStencilBits = plane.cStencilBits,
        .cAuxBuffers = plane.cAuxBuffers,
        .iLayerType = static_cast<BYTE>(layer),
        .bReserved = 0,
        .dwLayerMask = 0,
        .dwVisibleMask = plane.crTransparent,
        .dwDamageMask = 0,
    };
    return true;
}

BOOL APIENTRY DrvDescribeLayerPlane(HDC, int format, int layer, UINT, LAYERPLANEDESCRIPTOR*) {
    // Layer 0 is the main plane, not a layer plane, hence the refusal. TRUE leaves the destination
    // as the caller had it.
    return require(format != 0 && layer != 0, kDescribeName);
}

BOOL APIENTRY DrvGetLayerPaletteEntries(HDC dc, int layer, int, int, COLORREF*) {
    // The device context is looked at only after the layer passes. A memory context is OBJ_MEMDC,
    // so it yields FALSE without an error being set here.
    return require(layer != 0, kDescribeName) && GetObjectType(dc) == OBJ_DC;
}

BOOL APIENTRY DrvSetLayerPaletteEntries(HDC, int layer, int, int, const COLORREF*) {
    // Called just for its error report; the answer is FALSE either way.
    require(layer != 0, kDescribeName);
    return FALSE;
}

BOOL APIENTRY DrvRealizeLayerPalette(HDC dc, int layer, BOOL) {
    return require(layer != 0, "wglRealizeLayerPalette") && GetObjectType(dc) == OBJ_DC;
}

}  // namespace sarne
