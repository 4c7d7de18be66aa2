// Depths between images and the depth buffer. An image always holds the true depth, whatever epoch and direction the
// buffer's encoding is in.
#pragma once

#include <algorithm>
#include <bit>

#include "context.h"
#include "raster/wide_depth.h"

namespace sarne {

// From [0, 1]. The buffer truncates, and a float may lie a rounding error below the stored value that it was read
// from; raising it by that much lets a depth survive being read and drawn again.
inline uint32_t depthFromUnit(const GlContext* ctx, float depth) {
    constexpr double kRoundingAllowance = 1 + 0x1p-23;
    return fragmentDepth(ctx, kRoundingAllowance * depth * ctx->depthBuffer.maxDepth);
}

inline uint32_t mirrorLikeBuffer(const GlDepthBuffer& buffer, uint32_t z) {
    return buffer.mirrored() ? buffer.maxDepth - z : z;
}

// The rest needs a depth buffer.
inline uint32_t largestStoredDepth(const GlDepthBuffer& buffer) { return buffer.maxDepth >> buffer.encoding->shift; }

// The bits that a 32-bit image depth has beyond a stored one.
inline int excessDepthBits(const GlDepthBuffer& buffer) { return std::countl_zero(buffer.encoding->valueMask); }

// From 0 to largestStoredDepth. An element of an earlier epoch lies beyond the range, on the side that a clear gave it.
inline uint32_t readStoredDepth(GlDepthBuffer& buffer, int32_t x, int32_t y) {
    const uint32_t element = buffer.readValue(&buffer, x, y), base = buffer.encoding->base;
    const uint32_t largest = largestStoredDepth(buffer);
    const uint32_t value = element < base ? 0 : std::min(element - base, largest);
    return buffer.mirrored() ? largest - value : value;
}

}  // namespace sarne
