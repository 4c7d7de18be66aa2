// Polygon offset. One unit is two levels of the 16-bit depth buffer.
#include <algorithm>

#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

void enableOffset(GLenum kind, float factor, float units) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(kind);
    glPolygonOffset(factor, units);
}

TEST(PolygonOffset, IsAppliedOnceByTheChipAndBySoftwareAlsoWithMixedModes) {
    const Canvas canvas({.width = 32, .height = 32, .displayBits = 32}, Road::Chip);
    enableOffset(GL_POLYGON_OFFSET_FILL, 0, 1);
    for (const bool software : {false, true}) {
        for (const GLenum frontMode : {GL_FILL, GL_LINE}) {
            (software ? glEnable : glDisable)(GL_STENCIL_TEST);
            glPolygonMode(GL_FRONT, frontMode);
            clearAll();
            drawRect(2, 2, 20, 20);
            // The second triangle shares two vertices with the first, and must find them as they were.
            const Grid<int> depth = canvas.depths();
            for (const auto& [x, row] : block(3, 18, 3, 18)) {
                ASSERT_EQ(depth.at(x, row), 32767 + 2) << software << " " << frontMode;
            }
        }
    }
}

TEST(PolygonOffset, FollowsTheSteepestSlopeAndIsHeldAtTheLimits) {
    const Canvas canvas({.width = 128, .height = 8, .displayBits = 32});
    const struct {
        double left, right;  // the depth at columns 0 and 128
        float factor, units;
    } cases[] = {
        {0.25, 0.75, 3, 10}, {0.75, 0.25, -2, 0},                                               // inside
        {0, 1, 0, 10000},    {1, 0, 0, -10000},                                                 // leaving the range
        {0, 1, 0, -10000},   {1, 0, 0, 10000},                                                  // entering it
        {0, 0, 0, -1},       {1, 1, 0, 1},        {0.5, 0.5, 0, 1e30f}, {0.5, 0.5, 0, -1e30f},  // level
        {0x1p-26, 0, 0, -1},                                                                    // all but level
    };
    for (const auto& c : cases) {
        // With and without the stencil operations, each with and without a mask.
        for (int variant = 0; variant < 4; ++variant) {
            glClearDepth(0.4);
            clearAll();
            enableOffset(GL_POLYGON_OFFSET_FILL, c.factor, c.units);
            (variant & 1 ? glEnable : glDisable)(GL_STENCIL_TEST);
            if (variant & 2) scissorRows(canvas, 3, 0, 128, 8);
            draw(GL_QUADS, {{0, 1, c.left}, {128, 1, c.right}, {128, 7, c.right}, {0, 7, c.left}});
            glDisable(GL_SCISSOR_TEST);
            const Grid<int> depth = canvas.depths();
            const double slope = 65535 * (c.right - c.left) / 128;
            for (const auto& [x, row] : block(3, 127, 1, 6)) {
                const double z = 65535 * c.left + slope * (x + 0.5) + c.factor * std::abs(slope) + 2.0 * c.units;
                ASSERT_NEAR(depth.at(x, row), std::clamp(z, 0.0, 65535.0), 1.01)
                    << &c - cases << " at " << x << ", " << row;
            }
        }
    }
}

TEST(PolygonOffset, EdgesAndCornersTakeTheOffsetOfTheirFace) {
    const Canvas canvas;
    for (const auto& [mode, kind] : {std::pair{GL_LINE, GL_POLYGON_OFFSET_LINE}, {GL_POINT, GL_POLYGON_OFFSET_POINT}}) {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        // The depth grows by 1/64, or 1024 levels, with each row.
        const auto depthAtFirstCorner = [&](float factor, float units) {
            clearAll();
            enableOffset(kind, factor, units);
            // Both triangles of the fan start at that corner, and each offsets it afresh.
            draw(GL_TRIANGLE_FAN, {{2.5, 2.5, 0.25}, {20.5, 2.5, 0.25}, {20.5, 18.5, 0.5}, {2.5, 18.5, 0.5}});
            return canvas.depths().at(2, 2);
        };
        EXPECT_NEAR(depthAtFirstCorner(2, 50), 16383 + 2048 + 100, 1);
        EXPECT_EQ(depthAtFirstCorner(0, -20000), 0);
        EXPECT_EQ(depthAtFirstCorner(0, 40000), 65535);
        glDisable(kind);
    }
}

}  // namespace
}  // namespace sarne::test
