// Weighted means of texels, for both families of filters.
#pragma once

#include "fpu.h"
#include "texture_object.h"

namespace sarne {

// Bit n stands for byte n of a texel.
constexpr uint32_t kTexelFirstByte = 0x1, kTexelColorBytes = 0x7, kTexelAlphaByte = 0x8, kTexelAllBytes = 0xF;

// The two texels between which a coordinate lies, and how far it is towards the second.
struct TexelPair {
    int32_t low, high;
    float fraction;
};

// `low` is the whole part of a coordinate, counted from the first texel's centre. Clamped pairs reach the border.
inline TexelPair wrapPair(uint32_t low, float fraction, GLenum wrap, int32_t size) {
    const uint32_t mask = wrap == GL_REPEAT ? size - 1 : ~0u;
    return {static_cast<int32_t>(low & mask), static_cast<int32_t>((low + 1) & mask), fraction};
}

// In this form the mean of equal values is exact, which the truncation afterwards needs.
inline float mix(float from, float to, float fraction) { return from + (to - from) * fraction; }

template <class ValueOf>
void storeTexelBytes(uint32_t bytes, uint8_t* texel, ValueOf valueOf) {
    for (int i = 0; bytes != 0; ++i, bytes >>= 1) {
        if (bytes & 1) texel[i] = static_cast<uint8_t>(truncToInt(valueOf(i)));
    }
}

inline void blendRow(const GlTextureObject* obj, const GlTexLevel* level, TexelPair x, uint32_t bytes, uint8_t* texel) {
    uint8_t left[kTexelBytes] = {}, right[kTexelBytes] = {};
    level->extract(level, obj, 0, x.low, left);
    level->extract(level, obj, 0, x.high, right);
    storeTexelBytes(bytes, texel, [&](int i) { return mix(left[i], right[i], x.fraction); });
}

inline void blendSquare(const GlTextureObject* obj, const GlTexLevel* level, TexelPair x, TexelPair y, uint32_t bytes,
                        uint8_t* texel) {
    uint8_t corners[2][2][kTexelBytes] = {};
    level->extract(level, obj, y.low, x.low, corners[0][0]);
    level->extract(level, obj, y.low, x.high, corners[0][1]);
    level->extract(level, obj, y.high, x.low, corners[1][0]);
    level->extract(level, obj, y.high, x.high, corners[1][1]);
    storeTexelBytes(bytes, texel, [&](int i) {
        const auto alongRow = [&](int row) { return mix(corners[row][0][i], corners[row][1][i], x.fraction); };
        return mix(alongRow(0), alongRow(1), y.fraction);
    });
}

}  // namespace sarne
