// What the specialised stores and the generic ones have in common: packing a colour entry, and blending on bytes.
#pragma once

#include "spanlets/formats.h"
#include "spanlets/tables.h"

namespace sarne {

// The pixel of the colour entry at `position`. An entry may be as high as 255, so dithering first makes room.
template <class Format>
inline uint32_t packEntry(const GlSpan* span, int32_t position, bool dither, uint32_t ditherWord) {
    if constexpr (Format::kIndexed) {
        return (span->indexes[position] + ditherWord) >> 16;
    } else {
        const uint8_t* entry = span->colors[position];
        return Format::pack([&](int c, Channel channel) -> uint32_t {
            return dither ? channel.makeHeadroom(entry[c]) + channel.byteOf(ditherWord) : entry[c];
        });
    }
}

// `value` x `factor`. `other` is the same channel of the other side, which the colour factors name. No layout stores
// alpha, so the destination's counts as one.
inline uint32_t blendTerm(GLenum factor, uint32_t value, uint32_t other, uint32_t sourceAlpha) {
    switch (factor) {
    case GL_ONE:
    case GL_DST_ALPHA: return value;
    case GL_SRC_ALPHA: return spanletProduct(value, sourceAlpha);
    case GL_ONE_MINUS_SRC_ALPHA: return spanletProduct(value, 255 - sourceAlpha);
    case GL_SRC_COLOR:
    case GL_DST_COLOR: return spanletProduct(value, other);
    case GL_ONE_MINUS_SRC_COLOR:
    case GL_ONE_MINUS_DST_COLOR: return spanletProduct(value, 255 - other);
    default: return 0;  // GL_ZERO, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE
    }
}

// The pixel of `entry` blended into the pixel `old`. A blended value gets no headroom, which would darken the
// destination at every pass; it is limited instead, unless the caller knows that it cannot overflow.
template <class Format>
inline uint32_t blendEntry(const uint8_t* entry, uint32_t old, GLenum sourceFactor, GLenum destinationFactor,
                           uint32_t ditherWord, bool mayOverflow) {
    const uint32_t alpha = entry[kAlpha];
    return Format::pack([&](int c, Channel channel) {
        const uint32_t source = entry[c], destination = channel.unpack(old);
        const uint32_t sum = blendTerm(sourceFactor, source, destination, alpha) +
                             blendTerm(destinationFactor, destination, source, alpha) + channel.byteOf(ditherWord);
        return mayOverflow && sum > 255 ? 255 : sum;
    });
}

}  // namespace sarne
