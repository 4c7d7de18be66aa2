// What a scene leaves in the buffers, what it may leave there, and the comparison of the two.
#pragma once

#include <gtest/gtest.h>

#include "tests/whole/scene.h"

namespace sarne::test::scenes {

constexpr int kPixels = kWidth * kHeight;

// The part of the window that another one may cover, rows top-down. It counts as 0, because the roads differ by
// design in whether they keep depths there.
constexpr struct { int x = 22, row = 9, width = 5, height = 3; } kCover;

enum Channel { kRed, kGreen, kBlue, kAlpha, kDepth, kStencil, kChannelCount };

// Rows run upward. Colours count to 255 and depths to 65535.
struct Frame {
    uint16_t values[kChannelCount][kPixels];

    void read();
    bool isBlank() const;
};

// Clears all the buffers whole, whatever the masks and the scissor, and leaves the state as it was.
void clearBuffers();

// The values that each pixel may have.
struct Range {
    Frame low, high;

    explicit Range(const Frame& frame) : low(frame), high(frame) {}
    void include(const Frame& frame);
    void includeNeighbours();
    void stretch();  // by a quarter of its length at each end
    void widen(Channel channel, int pixel, int by);
};

// A mismatch leaves a picture in failures/: from left to right `actual`, `expected` and the pixels outside the range,
// and from top to bottom colour, alpha, depth and stencil.
testing::AssertionResult liesIn(const Frame& actual, const Range& range, const Frame& expected, int outliers,
                                const std::string& pictureName);

}  // namespace sarne::test::scenes
