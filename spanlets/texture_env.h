// The texture environment functions on bytes, shared by the colour stages and the direct stores.
#pragma once

#include "context.h"
#include "spanlets/families.h"
#include "spanlets/formats.h"
#include "spanlets/tables.h"

namespace sarne {

constexpr uint32_t textureFunction(uint32_t code) { return code & ~kTexWithAlpha; }

constexpr int texelBytes(uint32_t code) {
    if (textureFunction(code) == kTexNone) return 0;
    if (code >= kTexAlphaReplace) return 1;
    return code & kTexWithAlpha ? 4 : 3;
}

// Whether the colour may be the texel's own, which can exceed a channel's ceiling.
constexpr bool passesTexelOn(uint32_t code) { return textureFunction(code) == kTexReplace || code == kTexDecalRgba; }

// Fetches the chunk's texels and hands them out, one for each covered pixel. With 0 bytes it does neither.
template <int bytes>
class TexelQueue {
public:
    TexelQueue(uint32_t coverage, GlSpan* span) : next_(span->texelBuffer) {
        if (bytes != 0) span->context->procs.spanletTexelFetch(coverage, span);
    }

    const uint8_t* take() { return std::exchange(next_, next_ + bytes); }

private:
    const uint8_t* next_;
};

// Channel `c` of the textured colour, from the fragment's byte, the texel and GL_BLEND's colour.
template <uint32_t code>
inline uint32_t texturedColor(int c, uint32_t fragment, const uint8_t* texel, const uint8_t* envColor) {
    if (code == kTexDecalRgba) return mixBytes(texel[kAlpha], texel[c], fragment);
    switch (textureFunction(code)) {
    case kTexReplace: return texel[c];
    case kTexModulate: return spanletProduct(texel[c], fragment);
    case kTexBlend:
    case kTexBlendIntensity: return mixBytes(texel[c], envColor[c], fragment);
    default: return fragment;
    }
}

template <uint32_t code>
inline uint32_t texturedAlpha(uint32_t fragment, const uint8_t* texel, const uint8_t* envColor) {
    switch (code) {
    case kTexWithAlpha | kTexReplace: return texel[kAlpha];
    case kTexWithAlpha | kTexModulate:
    case kTexWithAlpha | kTexBlend: return spanletProduct(texel[kAlpha], fragment);
    case kTexWithAlpha | kTexBlendIntensity: return mixBytes(texel[kAlpha], envColor[kAlpha], fragment);
    case kTexAlphaReplace: return texel[0];
    case kTexAlphaModulate: return spanletProduct(texel[0], fragment);
    default: return fragment;
    }
}

// The 16.16 colour index under kTexNone, kTexReplace or kTexAdd.
template <uint32_t code>
inline uint32_t texturedIndex(uint32_t fragment, const uint8_t* texel) {
    if (code == kTexNone) return fragment;
    return (texel[0] << 16) + (code == kTexAdd ? fragment : 0);
}

}  // namespace sarne
