// Colours inside the engine, eight bits a channel, and the packed forms they come from.
#pragma once

#include <array>
#include <cstdint>

#include "host/chip/engine_state.h"

namespace sarne::host::chip {

// In the order of their bytes in a 32-bit pixel.
enum Channel { kBlue, kGreen, kRed, kOpacity, kChannels };

using Color = std::array<int, kChannels>;

constexpr int kFull = 255;

// a * b, with both as fractions of kFull.
constexpr int scale(int a, int b) { return (a * b + kFull / 2) / kFull; }

constexpr int mix(int from, int to, int amount) { return (from * (kFull - amount) + to * amount + kFull / 2) / kFull; }

constexpr int widen(uint32_t word, int lowestBit, int width) {
    const int largest = (1 << width) - 1;
    return (field(word, lowestBit, width) * kFull + largest / 2) / largest;
}

constexpr Color from8888(uint32_t word) {
    return {field(word, 0, 8), field(word, 8, 8), field(word, 16, 8), field(word, 24, 8)};
}

constexpr Color from565(uint32_t word) { return {widen(word, 0, 5), widen(word, 5, 6), widen(word, 11, 5), kFull}; }

constexpr Color from4444(uint32_t word) {
    return {widen(word, 0, 4), widen(word, 4, 4), widen(word, 8, 4), widen(word, 12, 4)};
}

constexpr Color fromPixel(uint32_t word, uint32_t pixelSize) { return pixelSize == 4 ? from8888(word) : from565(word); }

}  // namespace sarne::host::chip
