// The summary of a pixel format that contexts and drawables carry in place of the system's descriptor.
#pragma once

#include "base.h"

namespace sarne {

struct GlPixelFormatInfo {
    bool rgbaMode;
    bool colorIndexMode;
    bool doubleBuffer;
    uint8_t stereo;  // the descriptor's flag as it stands: 0 or 2
    bool hasAccum;
    bool hasDepth;
    bool hasStencil;
    int32_t redBits, greenBits, blueBits, alphaBits;
    uint32_t redMask, greenMask, blueMask, alphaMask;  // in place: a channel's shift is its mask's lowest bit
    int32_t colorBits;
    int32_t bufferBits;  // the same count; colour-index buffers go by this one
    int32_t accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
    int32_t depthBits;  // GLFORCEZBITS overrides it, but not `hasDepth`
    int32_t stencilBits;
    bool memoryDrawable;  // only in a drawable's copy: it is a memory bitmap, not a window

    int32_t indexBits() const { return colorIndexMode ? colorBits : 0; }
};

}  // namespace sarne
