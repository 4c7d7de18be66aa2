// Coverage by point sampling.
#include "raster/coverage.h"

#include <algorithm>
#include <iterator>

#include "fpu.h"

namespace sarne {
namespace {

// The products are widened to 64 bits before multiplying. At 4096 pixels a coordinate is already
// 2^20 subpixels, and a product with an equally long edge reaches 2^40.
int64_t edgeValue(const CoverageEdge& edge, int32_t x, int32_t y) {
    return int64_t{edge.a} * x + int64_t{edge.b} * y + edge.c;
}

// A value of 0 counts as not positive, so a sample on an edge goes to the triangle whose `inside`
// is false.
bool isInside(const CoverageEdge (&edges)[3], int32_t x, int32_t y) {
    return std::ranges::all_of(edges,
                               [=](const CoverageEdge& edge) { return (edgeValue(edge, x, y) > 0) == edge.inside; });
}

}  // namespace

// The ends are put in an order of their own, so the triangle on the other side gets the same function and the opposite
// `inside`. A sample exactly on the edge then belongs to just one of the two.
CoverageEdge __glSetupCoverageEdge(SubpixelPosition from, SubpixelPosition to, SubpixelPosition opposite) {
    // From the lower y to the higher, and on a level edge from the lower x.
    if (to.y < from.y || (to.y == from.y && to.x < from.x)) std::swap(from, to);
    const int32_t dx = to.x - from.x, dy = to.y - from.y;
    // From (0, 0) to (0, 256) this gives a = -256, b = 0, c = 0. An opposite corner at (256, 0)
    // yields -65536, so `inside` is false and that triangle owns the samples at x = 0.
    CoverageEdge edge{-dy, dx, int64_t{dy} * from.x - int64_t{dx} * from.y, false};
    edge.inside = edgeValue(edge, opposite.x, opposite.y) > 0;
    return edge;
}

// With 4 per row the spacing is 64, the samples sit at 32, 96, 160 and 224, and each weighs 1/16.
CoverageSamples __glSetupCoverageSamples(int perRow) {
    const int32_t spacing = kSubpixelsPerPixel / perRow;
    return {spacing, spacing / 2, 1.0f / (perRow * perRow)};
}

float __glComputePixelCoverage(const CoverageEdge (&edges)[3], int x, int y, const CoverageSamples& samples,
                               Position* centre) {
    int covered = 0;
    // The box starts inverted. If no sample is covered, it still averages to the middle of the
    // pixel: (256 + 0) / 512 = 0.5.
    SubpixelPosition low{kSubpixelsPerPixel, kSubpixelsPerPixel}, high{0, 0};
    for (int32_t dy = samples.first; dy < kSubpixelsPerPixel; dy += samples.spacing) {
        for (int32_t dx = samples.first; dx < kSubpixelsPerPixel; dx += samples.spacing) {
            if (!isInside(edges, x * kSubpixelsPerPixel + dx, y * kSubpixelsPerPixel + dy)) continue;
            ++covered;
            low = {std::min(low.x, dx), std::min(low.y, dy)};
            // Rows are visited in ascending order, so the latest covered row is the highest.
            high = {std::max(high.x, dx), dy};
        }
    }
    // Halves the sum and turns subpixels into pixels in one step: columns 32 and 96 give 128 / 512
    // = 0.25.
    constexpr float kHalfSubpixel = 0.5f / kSubpixelsPerPixel;
    *centre = {x + (low.x + high.x) * kHalfSubpixel, y + (low.y + high.y) * kHalfSubpixel};
    return covered * samples.weight;
}

float __glComputePointCoverage(float dx, float dy, float radiusSquared) {
    // The middles of four equal columns of a pixel, measured from its centre. They are symmetric,
    // so the signs of dx and dy do not matter.
    constexpr float kOffsets[] = {-0.375f, -0.125f, 0.125f, 0.375f};
    constexpr float kSampleWeight = 1.0f / (std::size(kOffsets) * std::size(kOffsets));
    int covered = 0;
    for (const float row : kOffsets) {
        for (const float column : kOffsets) {
            covered += (dx + column) * (dx + column) + (dy + row) * (dy + row) <= radiusSquared;
        }
    }
    return covered * kSampleWeight;
}

// Coverage must lie in 0 to 1, or the sum could spill out of the four bits. Index 0x53 at coverage
// 0.5 becomes 0x50 | 8 = 0x58, and full coverage truncates 15.5 to 15.
float __glPackIndexCoverage(float index, float coverage) {
    constexpr int32_t kCoverageBits = 0xF;
    return (truncToInt(index) & ~kCoverageBits) | truncToInt(0.5f + kCoverageBits * coverage);
}

}  // namespace sarne
