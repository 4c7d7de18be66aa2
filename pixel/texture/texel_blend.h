// Weighted means of texels, for both families of filters.
#pragma once

#include <array>

#include "fpu.h"
#include "pixel_path.h"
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

// The x87 unit loads no bytes, and takes a long way round through memory for any other integer.
inline constexpr auto kByteAsFloat = [] {
    std::array<float, kByteValues> values{};
    for (size_t byte = 0; byte < values.size(); ++byte) values[byte] = byte;
    return values;
}();

inline float mixTexelBytes(uint8_t from, uint8_t to, float fraction) {
    return mix(kByteAsFloat[from], kByteAsFloat[to], fraction);
}

// Truncates each mean. Rounding 2x - 1/2 to the nearest, ties to even, gives 2 floor(x) or one more.
template <class ValueOf>
[[gnu::always_inline]] inline void storeTexelBytes(uint32_t bytes, uint8_t* texel, ValueOf valueOf) {
#pragma GCC unroll 4
    for (int i = 0; i < kTexelBytes; ++i) {
        if (bytes >> i & 1) texel[i] = roundToInt(2 * valueOf(i) - 0.5f) >> 1;
    }
}

inline void blendRow(const GlTextureObject* obj, const GlTexLevel* level, TexelPair x, uint32_t bytes, uint8_t* texel) {
    uint8_t left[kTexelBytes] = {}, right[kTexelBytes] = {};
    level->extract(level, obj, 0, x.low, left);
    level->extract(level, obj, 0, x.high, right);
    storeTexelBytes(bytes, texel, [&](int i) { return mixTexelBytes(left[i], right[i], x.fraction); });
}

inline void blendSquare(const GlTextureObject* obj, const GlTexLevel* level, TexelPair x, TexelPair y, uint32_t bytes,
                        uint8_t* texel) {
    uint8_t corners[2][2][kTexelBytes] = {};
    level->extract(level, obj, y.low, x.low, corners[0][0]);
    level->extract(level, obj, y.low, x.high, corners[0][1]);
    level->extract(level, obj, y.high, x.low, corners[1][0]);
    level->extract(level, obj, y.high, x.high, corners[1][1]);
    storeTexelBytes(bytes, texel, [&](int i) {
        const auto alongRow = [&](int row) {
            return mixTexelBytes(corners[row][0][i], corners[row][1][i], x.fraction);
        };
        return mix(alongRow(0), alongRow(1), y.fraction);
    });
}

}  // namespace sarne
