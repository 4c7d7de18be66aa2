// What the engine draws, once a command and its burst have been decoded, and the units that draw it.
#pragma once

#include <array>

#include "host/chip/engine_color.h"
#include "host/chip/engine_memory.h"
#include "host/chip/engine_state.h"

namespace sarne::host::chip {

// A value that varies linearly over a primitive.
struct Plane {
    double start = 0, perX = 0, perY = 0;

    double at(double x, double y) const { return start + perX * x + perY * y; }
};

// Colours and fog run from 0 to 255, s and t count texels of level 0 (times q), and depth fills 32 bits.
struct Planes {
    std::array<Plane, kChannels> color;
    Plane fog, s, t, q{1}, depth;
};

// Pixel centres lie at whole coordinates.
struct Vertex {
    Color color{};
    double fog = 0, s = 0, t = 0, q = 1, depth = 0;
    double x = 0, y = 0;
};

// The planes' y counts steps along the line.
struct Line {
    bool xMajor;
    int major, minor, length;
    int majorStep, minorStep;
    int error, diagonalGain, straightGain;
    int stipplePhase;
    Planes planes;
};

// x is where the edge crosses the middle of `row`, with pixel centres at whole coordinates.
struct Edge {
    int row;
    double x, slope;

    double at(int y) const { return x + slope * (y - row); }
};

// The upper or lower part of a triangle that the host has set up. The planes start where the long edge does.
struct Trapezoid {
    Edge longEdge, shortEdge;
    bool longEdgeIsRight;
    int endRow;
    Planes planes;
};

void fill(const State& state, Memory& memory);
void blit(const State& state, Memory& memory);
void drawLine(const State& state, Memory& memory, const Line& line);
void drawTriangle(const State& state, Memory& memory, const std::array<Vertex, 3>& corners);
void drawTrapezoid(const State& state, Memory& memory, const Trapezoid& part);

// The number of pixels after which the line stipple repeats.
int stipplePeriod(const State& state);

// Rounds down, and saturates, without the x87 unit: the driver may have left that at low precision.
inline int floorToInt(double value) {
    constexpr int kLimit = 1 << 30;
    if (!(value > -kLimit)) return -kLimit;
    if (value >= kLimit) return kLimit;
    const int truncated = static_cast<int>(value);
    return truncated - (truncated > value);
}

}  // namespace sarne::host::chip
