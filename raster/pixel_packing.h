// From a colour in colour-buffer units to the bits of a pixel: dithering, rounding, clamping and the logic operation.
#pragma once

#include <array>

#include "context.h"
#include "fpu.h"

namespace sarne {

constexpr int kDitherSize = 4;
constexpr int kDitherMatrix[kDitherSize][kDitherSize] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
using DitherRow = std::array<float, kDitherSize>;

// What dithering adds before rounding to nearest: the sixteen thresholds (2 D + 1) / 32 of the ordered matrix D,
// centred on zero.
inline constexpr auto kDitherOffsets = [] {
    std::array<DitherRow, kDitherSize> offsets{};
    for (int y = 0; y < kDitherSize; ++y) {
        for (int x = 0; x < kDitherSize; ++x) offsets[y][x] = (2 * kDitherMatrix[y][x] + 1) / 32.0f - 0.5f;
    }
    return offsets;
}();

inline float ditherOffset(uint32_t x, uint32_t y) { return kDitherOffsets[y % kDitherSize][x % kDitherSize]; }

// The two ways to make a level of a channel. They differ only in ties, which the stores of whole spans and lines leave
// to the processor.
inline int32_t roundTiesToEven(float value, float offset) { return roundToInt(value + offset); }
inline int32_t roundTiesUp(float value, float offset) { return truncToInt(value + (offset + 0.5f)); }
using ChannelRounding = int32_t (*)(float value, float offset);

// Interpolation overshoots now and then, and a level out of range would spill into the next channel.
inline uint32_t clampLevel(int32_t level, int32_t max) {
    if (static_cast<uint32_t>(level) <= static_cast<uint32_t>(max)) [[likely]]
        return level;
    return level < 0 ? 0 : max;
}

template <ChannelRounding round>
[[gnu::always_inline]] inline uint32_t packRgb(const GlColorBuffer& buffer, const GlColor& color, float offset) {
    return clampLevel(round(color.r, offset), buffer.redClamp) << buffer.redShift |
           clampLevel(round(color.g, offset), buffer.greenClamp) << buffer.greenShift |
           clampLevel(round(color.b, offset), buffer.blueClamp) << buffer.blueShift;
}

template <ChannelRounding round>
uint32_t packAlpha(const GlColorBuffer& buffer, const GlColor& color) {
    return clampLevel(round(color.a, 0), buffer.alphaMax) << buffer.alphaShift;
}

// The low four bits of a logic operation's enumerant are its truth table.
constexpr uint32_t applyLogicOp(GLenum op, uint32_t source, uint32_t destination) {
    const auto term = [op](GLenum minterm, uint32_t bits) { return (op - GL_CLEAR) & (minterm - GL_CLEAR) ? bits : 0; };
    return term(GL_AND, source & destination) | term(GL_AND_REVERSE, source & ~destination) |
           term(GL_AND_INVERTED, ~source & destination) | term(GL_NOR, ~(source | destination));
}

// The pixel that results from writing `source` over `old` under the logic operation and the write mask.
inline uint32_t mergePixel(const GlContext* ctx, const GlColorBuffer& buffer, uint32_t source, uint32_t old) {
    if (ctx->span.rasterFlags & kRasterLogicOp) source = applyLogicOp(ctx->state.colorBuffer.logicOp, source, old);
    return (old & buffer.keepMask) | (source & buffer.writeMask);
}

}  // namespace sarne
