// Colours on the pixel paths and under the texture environment are in buffer units: each channel runs from 0 to its
// maximum in the front colour buffer.
#pragma once

#include "context.h"

namespace sarne {

enum ColorChannel { kRedChannel, kGreenChannel, kBlueChannel, kAlphaChannel, kColorChannels };

inline GlColor bufferScales(const GlContext* ctx) {
    const GlColorBuffer& buffer = ctx->frontBuffer;
    return {buffer.redScale, buffer.greenScale, buffer.blueScale, buffer.alphaScale};
}

// The bits of a colour index that the buffer holds.
inline int32_t bufferIndexMask(const GlContext* ctx) { return ctx->frontBuffer.redMax; }

}  // namespace sarne
