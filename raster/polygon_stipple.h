// The polygon stipple as the rasteriser meets it.
#pragma once

#include <bit>

#include "context.h"

namespace sarne {

// The pattern for the 32 pixels from (x, y) on, as a mask word. Its rows count from the bottom of the window; the bias
// is a multiple of 32 and drops out.
inline uint32_t polygonStippleAt(const GlContext* ctx, int x, int y) {
    const uint32_t row = ctx->yInverted ? ctx->drawableInfo.height - 1 - y : y;
    return std::rotl(ctx->stipplePacked[row % kStippleSize], x % kStippleSize);
}

}  // namespace sarne
