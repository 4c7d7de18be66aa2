// The 3-D unit's rasterisers: which pixels a line, a triangle or a part of a set-up triangle covers.
#include <algorithm>
#include <cmath>
#include <utility>

#include "host/chip/pixel_pipeline.h"
#include "host/chip/primitives.h"

namespace sarne::host::chip {
namespace {

constexpr int kStippleBits = 16;

// Vertices are rounded down to this grid, which is finer than the driver's, so a vertex sent just short of a pixel
// centre stays short of it.
constexpr int kSubpixelBits = 12;
constexpr int64_t kPixel = 1 << kSubpixelBits;
constexpr double kVertexRange = 1 << 15;

struct GridPoint {
    int64_t x, y;
};

int stippleRepeat(const State& state) { return field(state[kStipple], 16, 8) + 1; }

int ceilToInt(double value) { return -floorToInt(-value); }

int64_t floorDivide(int64_t dividend, int64_t positiveDivisor) {
    return (dividend < 0 ? dividend - positiveDivisor + 1 : dividend) / positiveDivisor;
}

// The last column at or left of the edge in row y; `upper` lies above `lower`.
int columnAt(GridPoint upper, GridPoint lower, int y) {
    const int64_t height = lower.y - upper.y;
    return static_cast<int>(
        floorDivide(upper.x * height + (lower.x - upper.x) * (y * kPixel - upper.y), height * kPixel));
}

// The planes through the three vertices' values; they start at the first vertex.
Planes planesThrough(const std::array<Vertex, 3>& v) {
    const double dx1 = v[1].x - v[0].x, dy1 = v[1].y - v[0].y;
    const double dx2 = v[2].x - v[0].x, dy2 = v[2].y - v[0].y;
    const double area = dx1 * dy2 - dx2 * dy1;
    const double perArea = area == 0 ? 0 : 1 / area;
    const auto through = [&](double p0, double p1, double p2) {
        return Plane{p0, ((p1 - p0) * dy2 - (p2 - p0) * dy1) * perArea, ((p2 - p0) * dx1 - (p1 - p0) * dx2) * perArea};
    };
    const auto of = [&](double Vertex::*value) { return through(v[0].*value, v[1].*value, v[2].*value); };

    Planes planes{{}, of(&Vertex::fog), of(&Vertex::s), of(&Vertex::t), of(&Vertex::q), of(&Vertex::depth)};
    for (int c = 0; c < kChannels; ++c) planes.color[c] = through(v[0].color[c], v[1].color[c], v[2].color[c]);
    return planes;
}

// Draws the columns from `first` to `last` that the scissor allows, with planes that start at (originX, originY).
void drawRow(PixelPipeline& pipeline, const Box& scissor, int y, int first, int last, double originX, double originY) {
    last = std::min(last, scissor.right);
    for (int x = std::max(first, scissor.left); x <= last; ++x) pipeline.draw(x, y, x - originX, y - originY);
}

}  // namespace

int stipplePeriod(const State& state) { return kStippleBits * stippleRepeat(state); }

void drawLine(const State& state, Memory& memory, const Line& line) {
    PixelPipeline pipeline(state, memory, line.planes);
    const Box scissor = state.box(kScissorFirst, kScissorLast);
    const uint32_t pattern = state[kMode] & kModeStipple ? state[kStipple] : ~0u;
    const int repeat = stippleRepeat(state);

    int minor = line.minor;
    int error = line.error;
    for (int step = 0; step < line.length; ++step) {
        const int major = line.major + step * line.majorStep;
        const int x = wrapCoordinate(line.xMajor ? major : minor);
        const int y = wrapCoordinate(line.xMajor ? minor : major);
        const int stippleBit = (line.stipplePhase + step) / repeat % kStippleBits;
        if (scissor.contains(x, y) && field(pattern, stippleBit, 1)) pipeline.draw(x, y, 0, step);

        if (error < 0) minor += line.minorStep;
        error += error < 0 ? line.diagonalGain : line.straightGain;
    }
}

// Pixel centres lie at whole coordinates, and rows run down the screen. A triangle leaves out the centres that lie
// exactly on its top or left edges and keeps those on its bottom or right edges, so that such a centre belongs to the
// triangle above it or to its left. Triangles that share an edge share no pixel, and the dummy triangle (1, 0),
// (0, 1), (0, 0) covers none.
void drawTriangle(const State& state, Memory& memory, const std::array<Vertex, 3>& corners) {
    std::array<GridPoint, 3> points;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vertex& corner = corners[i];
        if (!(std::abs(corner.x) < kVertexRange && std::abs(corner.y) < kVertexRange)) return;
        points[i] = {floorToInt(corner.x * (1 << kSubpixelBits)), floorToInt(corner.y * (1 << kSubpixelBits))};
    }
    std::ranges::sort(points, {}, &GridPoint::y);
    const auto [top, middle, bottom] = points;

    const Planes planes = planesThrough(corners);
    PixelPipeline pipeline(state, memory, planes);
    const Box scissor = state.box(kScissorFirst, kScissorLast);
    const int firstRow = std::max(static_cast<int>(top.y >> kSubpixelBits) + 1, scissor.top);
    const int lastRow = std::min(static_cast<int>(bottom.y >> kSubpixelBits), scissor.bottom);
    for (int y = firstRow; y <= lastRow; ++y) {
        int left = columnAt(top, bottom, y);
        int right = y * kPixel <= middle.y ? columnAt(top, middle, y) : columnAt(middle, bottom, y);
        if (left > right) std::swap(left, right);
        drawRow(pipeline, scissor, y, left + 1, right, corners[0].x, corners[0].y);
    }
}

// The host has chosen the rows. Within a row a part keeps a centre that lies exactly on its left edge and leaves out
// one on its right edge: unlike a triangle's, a centre on an upright edge belongs to the part on its right.
void drawTrapezoid(const State& state, Memory& memory, const Trapezoid& part) {
    PixelPipeline pipeline(state, memory, part.planes);
    const Box scissor = state.box(kScissorFirst, kScissorLast);
    const Edge& left = part.longEdgeIsRight ? part.shortEdge : part.longEdge;
    const Edge& right = part.longEdgeIsRight ? part.longEdge : part.shortEdge;
    const int lastRow = std::min(part.endRow - 1, scissor.bottom);
    for (int y = std::max(part.shortEdge.row, scissor.top); y <= lastRow; ++y)
        drawRow(pipeline, scissor, y, ceilToInt(left.at(y)), ceilToInt(right.at(y)) - 1, part.longEdge.x,
                part.longEdge.row);
}

}  // namespace sarne::host::chip
