// What the driver sent to the engine while it drew, command by command.
#pragma once

#include <bit>
#include <functional>
#include <vector>

#include "tests/support/gl_window.h"

namespace sarne::test {

using Words = std::vector<uint32_t>;

struct Packet {
    uint32_t command;
    Words data;
    uint32_t drawMode, vertexFormat, scissorFirst, scissorLast;  // as the command found them

    float real(size_t i) const { return std::bit_cast<float>(data.at(i)); }
};
using Packets = std::vector<Packet>;

// Draws and flushes. The engine's trace holds the same writes afterwards.
Packets record(const std::function<void()>& draw);

Words commandsOf(const Packets& packets);

struct Point {
    float x, y;
};
using Points = std::vector<Point>;

void drawPoints(GLenum mode, const Points& points);

// Object x and y become the engine's: columns, and rows counted from the window's top.
void useSurfaceCoordinates(const GlWindow& window);

// Puts a window over a part of `window`, given in its columns and rows.
void cover(const GlWindow& window, int left, int top, int width, int height);

// The box around the pixels that are not black, in columns and rows, and how many there are.
struct Footprint {
    int left, top, right, bottom;  // inclusive
    int pixels;

    bool operator==(const Footprint&) const = default;
};
Footprint footprint(const Image& image);
std::ostream& operator<<(std::ostream& stream, const Footprint& footprint);

// Binds a white texture and enables it.
void useWhiteTexture(int width, int height);

}  // namespace sarne::test
