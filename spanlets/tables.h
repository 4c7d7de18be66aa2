// The constant tables that spanlets, samplers and generated code share: byte products, dither words and chunk masks.
#pragma once

#include <array>

#include "span.h"

namespace sarne {

// Entry kQuarterSquaresCentre + d is floor(d * d / 255), for d from -255 to 255.
constexpr int32_t kQuarterSquaresCentre = 255;
using QuarterSquares = std::array<uint8_t, 2 * kQuarterSquaresCentre + 1>;
extern const QuarterSquares __glQuarterSquares;

// About x * y / 255 for two bytes, from 2xy = x^2 + y^2 - (y - x)^2. It is exact when either is 0 or 255, never exceeds
// the smaller of them, and p(c, f) + p(g, 255 - f) never exceeds 255.
[[gnu::always_inline]] inline uint32_t spanletProduct(int32_t x, int32_t y) {
    const uint8_t* squares = __glQuarterSquares.data() + kQuarterSquaresCentre;
    return (squares[x] + squares[y] - squares[y - x]) >> 1;
}

// weight * a + (1 - weight) * b, which never exceeds the larger of the two.
inline uint32_t mixBytes(uint32_t weight, uint32_t a, uint32_t b) {
    return spanletProduct(weight, a) + spanletProduct(255 - weight, b);
}

// The 4 x 4 ordered-dither matrix as 16.16 fractions. Rows are repeated to 35 words, so that a chunk may start at any
// of the four columns; the backward table is mirrored, for negated columns.
constexpr int32_t kDitherRowWords = kChunkPixels + 3;
using DitherRows = std::array<uint32_t, 4 * kDitherRowWords>;
extern const DitherRows __glDitherRowsForward;
extern const DitherRows __glDitherRowsBackward;

// Entry n covers the first n pixels of a chunk.
using ChunkMasks = std::array<uint32_t, kChunkPixels + 1>;
extern const ChunkMasks __glSpanChunkMasks;

}  // namespace sarne
