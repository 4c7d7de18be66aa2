// Colours on the pixel paths and under the texture environment are in buffer units: each channel runs from 0 to its
// maximum in the front colour buffer.
#pragma once

#include "context.h"
#include "core/color_convert.h"

namespace sarne {

enum ColorChannel { kRedChannel, kGreenChannel, kBlueChannel, kAlphaChannel, kColorChannels };

// The bits of a colour index that the buffer holds.
inline int32_t bufferIndexMask(const GlContext* ctx) { return ctx->frontBuffer.redMax; }

}  // namespace sarne
