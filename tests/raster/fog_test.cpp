// Fog, per vertex and per fragment.
#include <cmath>

#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

// Blue fog; z is the eye-space z, down to -16.
class Fog : public testing::Test {
protected:
    // The canvas member is constructed before this body runs, so its window exists for these calls
    // and its own projection is replaced here. With the default start of 0 and the end at 10,
    // distance 2 gives a factor of 0.8.
    Fog() {
        const GLfloat blue[] = {0, 0, 1, 0};
        useRasterCoordinates(32, 32, -16);
        glEnable(GL_FOG);
        glFogfv(GL_FOG_COLOR, blue);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_END, 10);
        glColor4ub(200, 0, 0, 85);
    }

    const Canvas canvas;
};

TEST_F(Fog, IsAppliedOnceAndAfterTexturingAndLeavesAlphaAlone) {
    for (int variant = 0; variant < 16; ++variant) {
        const bool textured = variant & 8;
        glShadeModel(variant & 1 ? GL_FLAT : GL_SMOOTH);
        glHint(GL_FOG_HINT, variant & 2 ? GL_NICEST : GL_FASTEST);
        for (const GLenum cap : {GL_POINT_SMOOTH, GL_POLYGON_SMOOTH}) (variant & 4 ? glEnable : glDisable)(cap);
        glPointSize(variant & 4 ? 4 : 1);
        // Texturing is switched on once and stays on, so the untextured variants have to come
        // first.
        if (variant == 8) useTexture({{0, 255, 0, 85}});
        clearAll();
        cover(Primitive::Spans, 0, 0, 12, 4, -2);
        cover(Primitive::Lines, 0, 8, 12, 1, -2);
        cover(Primitive::Points, 1, 16, 1, 1, -2);

        const Grid<Levels> color = canvas.colors();
        Levels expected = textured ? Levels{0, 204, 51, 85} : Levels{160, 0, 51, 85};
        for (const int row : {2, 8, 16}) EXPECT_EQ(color.at(1, row), expected) << variant << " in row " << row;
        // The fringe of smooth triangles too, whose alpha is its coverage.
        for (const auto& [x, row] : block(0, 11, 0, 3)) {
            // Blending is off, so coverage changes alpha but not the colour; taking alpha from the
            // pixel itself leaves only the colour to be compared.
            expected[3] = color.at(x, row)[3];
            ASSERT_EQ(color.at(x, row), expected) << variant << " at " << x << ", " << row;
        }
    }
}

TEST_F(Fog, TheNicestHintGivesEachPixelItsOwnFactorAndTheOthersInterpolate) {
    glFogf(GL_FOG_START, 4);
    glFogf(GL_FOG_DENSITY, 0.125f);
    const auto factorAt = [](GLenum mode, double distance) {
        if (mode == GL_LINEAR) return std::clamp((10 - distance) / 6, 0.0, 1.0);
        return std::exp(-std::pow(distance / 8, mode == GL_EXP2 ? 2 : 1));
    };
    for (const GLenum mode : {GL_LINEAR, GL_EXP, GL_EXP2}) {
        for (int variant = 0; variant < 4; ++variant) {
            const bool nicest = variant & 1;
            glFogi(GL_FOG_MODE, mode);
            glHint(GL_FOG_HINT, nicest ? GL_NICEST : GL_DONT_CARE);
            glShadeModel(variant & 2 ? GL_FLAT : GL_SMOOTH);
            // The distance is half the column.
            draw(GL_QUADS, {{0.5, 1, -0.25}, {30.5, 1, -15.25}, {30.5, 5, -15.25}, {0.5, 5, -0.25}});
            draw(GL_LINES, {{0.5, 8.5, -0.25}, {30.5, 8.5, -15.25}});
            const Grid<Levels> color = canvas.colors();
            for (int x = 1; x < 30; ++x) {
                // Column 15 under linear fog tells the two ways apart: its own distance of 7.75
                // gives 0.375, while halfway between the end factors 1 and 0 lies 0.5, so red is
                // 75 or 100.
                const double factor = nicest ? factorAt(mode, (x + 0.5) / 2)
                                             : std::lerp(factorAt(mode, 0.25), factorAt(mode, 15.25), x / 30.0);
                for (const int row : {2, 8}) {
                    // The tolerance is little more than the half level that rounding can cost.
                    ASSERT_NEAR(color.at(x, row)[0], 200 * factor, 0.55) << mode << " " << variant << " " << x;
                }
            }
        }
    }
}

TEST_F(Fog, ReachesTheCornersThatClippingAddsToATexturedPolygon) {
    // The plane keeps x up to 16.5. With it disabled, the window's right edge at 32 cuts the
    // triangle instead.
    const GLdouble leftOf16[] = {-1, 0, 0, 16.5};
    glClipPlane(GL_CLIP_PLANE0, leftOf16);
    useTexture({{0, 255, 0, 85}});
    // In point mode just the corners are drawn, including those that clipping makes.
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glPointSize(3);
    for (const bool byUserPlane : {false, true}) {
        (byUserPlane ? glEnable : glDisable)(GL_CLIP_PLANE0);
        clearAll();
        draw(GL_TRIANGLES, {{4.5, 4.5, -2}, {60.5, 4.5, -2}, {4.5, 20.5, -2}});
        int corners = 0;
        const Grid<Levels> color = canvas.colors();
        // Starting at column 12 leaves out the points at the two original corners at x = 4.5, so
        // whatever is found here comes from clipping.
        for (const auto& [x, row] : block(12, 31, 0, 31)) {
            if (color.at(x, row) == Levels{}) continue;
            ASSERT_EQ(color.at(x, row), (Levels{0, 204, 51, 85})) << x << ", " << row;
            ++corners;
        }
        // Without this the test would pass even if no added corner were drawn.
        EXPECT_GT(corners, 0);
    }
}

TEST_F(Fog, LinearFogWithoutARangeIsFull) {
    // With start equal to end the linear formula would divide by zero. Full fog is expected even
    // at distance 1, with alpha kept.
    glFogf(GL_FOG_START, 10);
    drawRect(0, 0, 4, 4, -1);
    EXPECT_EQ(canvas.colors().at(1, 1), (Levels{0, 0, 255, 85}));
}

}  // namespace
}  // namespace sarne::test
