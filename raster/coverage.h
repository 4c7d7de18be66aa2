// How much of a pixel an antialiased primitive covers, and how that share enters the fragment.
#pragma once

#include "raster/triangle_setup.h"

namespace sarne {

// Coverage is measured in integers, so the two triangles that share an edge agree about every sample.
constexpr int kSubpixelsPerPixel = 256;

// A window position in subpixels.
struct SubpixelPosition {
    int32_t x, y;
};

// The function a x + b y + c, which is 0 on the edge, and whether it is positive on the triangle's side.
struct CoverageEdge {
    int32_t a, b;
    int64_t c;
    bool inside;
};

// A square grid of samples in each pixel; the distances are in subpixels.
struct CoverageSamples {
    int32_t spacing;
    int32_t first;  // from the pixel's corner
    float weight;
};

CoverageEdge __glSetupCoverageEdge(SubpixelPosition from, SubpixelPosition to, SubpixelPosition opposite);
CoverageSamples __glSetupCoverageSamples(int perRow);

// The share of the samples of pixel (x, y) that lie inside all three edges. If there are any, `centre` becomes the
// middle of the box around them, which is where a partly covered pixel is shaded.
float __glComputePixelCoverage(const CoverageEdge (&edges)[3], int x, int y, const CoverageSamples& samples,
                               Position* centre);

// The share of 4 x 4 samples that lie in a disc, for the pixel whose centre is (dx, dy) from the disc's.
float __glComputePointCoverage(float dx, float dy, float radiusSquared);

// Coverage replaces the low four bits of a colour index.
float __glPackIndexCoverage(float index, float coverage);

}  // namespace sarne
