// Clipping to the view volume, to user planes and to the window's visible rectangles, and the cull-vertex test.
#include <map>
#include <set>

#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

using Corner = std::pair<int, int>;

// Rounds to whole pixels, so that corners from slightly different arithmetic compare equal.
Corner cornerOf(const FeedbackVertex& v) { return {std::lround(v.x), std::lround(v.y)}; }

std::set<Corner> cornersOf(const std::vector<FeedbackVertex>& vertices) {
    std::set<Corner> corners;
    for (const FeedbackVertex& v : vertices) corners.insert(cornerOf(v));
    return corners;
}

// Returns the first match. Without one the index equals the size, and at() throws instead of
// reading past the end.
FeedbackVertex vertexAt(const std::vector<FeedbackVertex>& vertices, Corner corner) {
    return vertices.at(std::ranges::find(vertices, corner, cornerOf) - vertices.begin());
}

// glClipPlane converts the equation to eye space with the modelview matrix of this moment, so
// callers must set the matrix first.
void enablePlane(int index, const std::array<GLdouble, 4>& equation) {
    glClipPlane(GL_CLIP_PLANE0 + index, equation.data());
    glEnable(GL_CLIP_PLANE0 + index);
}

// Both edges from the first vertex cross x = 0 at their midpoints, (0, 10) and (0, 35), so each
// new attribute is the plain average of two ends.
const std::vector<Vertex> kAcrossLeftEdge = {
    {.position = {-50, 10, 0}, .color = {1, 0, 0, 1}, .texCoord = {0, 0, 0, 1}},
    {.position = {50, 10, 0}, .color = {0, 1, 0, 1}, .texCoord = {1, 0, 0, 1}},
    {.position = {50, 60, 0}, .color = {0, 0, 1, 0}, .texCoord = {1, 1, 2, 3}},
};

class Clipping : public testing::TestWithParam<Way> {
protected:
    // Feedback returns what is left after clipping, in window coordinates, so the tests can check
    // corners and attributes without looking at pixels.
    std::vector<FeedbackVertex> clip(GLenum mode, const std::vector<Vertex>& vertices) {
        return feedbackVerticesOf([&] { draw(GetParam(), mode, vertices); }, 20000);
    }

    Stage stage = stageFor(GetParam());
};

TEST_P(Clipping, NewCornersGetInterpolatedAttributes) {
    const auto vertices = clip(GL_TRIANGLES, kAcrossLeftEdge);
    // The triangle loses one corner and gains two. The resulting quad comes back as two triangles,
    // hence six vertices for four distinct corners.
    EXPECT_EQ(vertices.size(), 6u);
    EXPECT_EQ(cornersOf(vertices), (std::set<Corner>{{0, 10}, {50, 10}, {50, 60}, {0, 35}}));
    EXPECT_TRUE(near(vertexAt(vertices, {0, 10}).color, {0.5f, 0.5f, 0, 1}, 1e-4f));
    EXPECT_TRUE(near(vertexAt(vertices, {0, 35}).color, {0.5f, 0, 0.5f, 0.5f}, 1e-4f));
    EXPECT_TRUE(near(vertexAt(vertices, {0, 35}).texCoord, {0.5f, 0.5f, 1, 2}, 1e-4f));
}

TEST_P(Clipping, FlatColorComesFromAProvokingVertexThatIsCutAway) {
    glShadeModel(GL_FLAT);
    // A polygon takes its flat colour from its first vertex, here the red one at x = -50, which
    // does not survive the clipping.
    for (const FeedbackVertex& v : clip(GL_POLYGON, kAcrossLeftEdge)) EXPECT_TRUE(near(v.color, {1, 0, 0, 1}, 1e-4f));
}

TEST_P(Clipping, OutlinesHaveNoDiagonalsAndCutEdgesKeepTheirFlags) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Four edges with two vertices each; an outlined diagonal between the two triangles would add
    // more.
    EXPECT_EQ(clip(GL_TRIANGLES, kAcrossLeftEdge).size(), 2 * 4u);

    std::vector<Vertex> quad = {{{-50, 10, 0}}, {{50, 10, 0}}, {{50, 60, 0}}, {{10, 60, 0}}};
    // The edge from (10, 60) back to (-50, 10) leaves the view at about (0, 51.7), so the piece
    // has five corners and five edges.
    EXPECT_EQ(clip(GL_QUADS, quad).size(), 2 * 5u);
    quad[3].edge = GL_FALSE;  // the edge that leaves the view, and with it the one along the plane
    EXPECT_EQ(clip(GL_QUADS, quad).size(), 2 * 3u);
}

TEST_P(Clipping, InterpolatesTextureCoordinatesInPerspective) {
    enableWhiteTexture();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 2, 100);

    // Twice, so that the second triangle meets vertices that the first has used. The near plane cuts at a quarter.
    const Vertex behind = {.position = {0, 0, -1}, .texCoord = {0, 0, 0, 1}};
    const Vertex right = {.position = {2, 0, -5}, .texCoord = {4, 0, 8, 1}};
    const Vertex above = {.position = {0, 2, -5}, .texCoord = {0, 4, 0, 5}};
    const auto vertices = clip(GL_TRIANGLE_STRIP, {behind, right, above, behind});
    // Each of the strip's two triangles loses the corner in front of the near plane and becomes a
    // quad, sent as two triangles: 2 * 6 vertices.
    ASSERT_EQ(vertices.size(), 12u);
    // From z = -1 to z = -5 the near plane at z = -2 is a quarter of the way. A quarter from (0,
    // 0, 0, 1) to (0, 4, 0, 5) is (0, 1, 0, 2): q is interpolated like the rest and not divided
    // out.
    const std::map<Corner, Vec4> expected = {
        {{90, 50}, right.texCoord}, {{50, 90}, above.texCoord}, {{75, 50}, {1, 0, 2, 1}}, {{50, 75}, {0, 1, 0, 2}}};
    for (const FeedbackVertex& v : vertices) EXPECT_TRUE(near(v.texCoord, expected.at(cornerOf(v)), 1e-4f));
}

TEST_P(Clipping, UserPlanesAreFixedInEyeSpaceAndCombineWithTheViewVolume) {
    glTranslatef(10, 0, 0);
    enablePlane(0, {1, 0, 0, 0});  // x >= 10
    // Turns the object's x axis onto the eye's y axis, so the next plane, x <= 70 in object space,
    // limits y in eye space.
    glRotatef(90, 0, 0, 1);
    enablePlane(5, {-1, 0, 0, 70});  // y <= 70
    // Resetting the matrix must not move the planes, which were converted when they were given.
    glLoadIdentity();
    const auto vertices = clip(GL_QUADS, {{{-20, -20, 0}}, {{150, -20, 0}}, {{150, 150, 0}}, {{-20, 150, 0}}});
    EXPECT_EQ(cornersOf(vertices), (std::set<Corner>{{10, 0}, {100, 0}, {100, 70}, {10, 70}}));
    // Just the middle point passes: 9.5 fails the first plane and y = 71 the second.
    EXPECT_EQ(clip(GL_POINTS, {{{9.5f, 5, 0}}, {{10.5f, 5, 0}}, {{20, 71, 0}}}).size(), 1u);
}

TEST_P(Clipping, LargePolygonKeepsItsArea) {
    double area = 0;
    const auto v = clip(GL_POLYGON, circle(300, 200));
    // Sums signed triangle areas. The circle reaches past the whole view, so the total must be 100
    // * 100; a gap, an overlap or a reversed triangle would change it.
    for (size_t i = 0; i < v.size(); i += 3) {
        area += ((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 1].y - v[i].y) * (v[i + 2].x - v[i].x)) / 2;
    }
    EXPECT_NEAR(area, 100 * 100, 1);
}

INSTANTIATE_TEST_SUITE_P(, Clipping, kEveryWay, wayName);

TEST(ClipCodes, VerticesThatAreNoPointsDrawNothing) {
    Stage stage;
    const auto drawsNothingWith = [](const Vec4& bad, bool twoCoordinates = false) {
        for (GLenum mode : {GL_POINTS, GL_TRIANGLES}) {
            const auto vertices = feedbackVerticesOf([&] {
                glBegin(mode);
                // The two-coordinate call reads just x and y, so NaN arrives there with the
                // default z and w.
                twoCoordinates ? glVertex2fv(bad.data()) : glVertex4fv(bad.data());
                if (mode == GL_TRIANGLES) glVertex2f(10, 10), glVertex2f(90, 10);
                glEnd();
            });
            EXPECT_TRUE(vertices.empty()) << testing::PrintToString(bad) << ", mode " << mode;
        }
    };
    for (bool userPlane : {false, true}) {
        // This plane's distance is w, so it cuts nothing from ordinary vertices. It repeats the
        // cases with the user plane test switched on.
        if (userPlane) enablePlane(0, {0, 0, 0, 1});
        // With w = 0 the origin satisfies -w <= x <= w for each axis, so the view volume's
        // comparisons alone would let it through.
        drawsNothingWith({0, 0, 0, 0});
        drawsNothingWith({5, 5, 0, NAN});
        drawsNothingWith({5, 5, NAN, 1});
        drawsNothingWith({INFINITY, 5, 0, INFINITY});
        drawsNothingWith({NAN, 5, 0, 1}, true);
    }
}

TEST(ClipCodes, PolygonThatCrossesAPlaneFourTimesIsDropped) {
    Stage stage;
    // All four edges cross x = 0, while a convex polygon crosses a plane at most twice. The whole
    // polygon goes, including its corners inside the view.
    const std::vector<Vertex> comb = {{{-10, 10, 0}}, {{50, 20, 0}}, {{-10, 30, 0}}, {{50, 40, 0}}};
    EXPECT_TRUE(feedbackOf([&] { draw(Way::Cache, GL_POLYGON, comb); }).empty());
}

// Adding a quarter of white shows every pixel that is drawn twice.
TEST(ClipRectangles, FrontBufferTrianglesCoverEachVisiblePixelOnce) {
    selectRoad(Road::Chain);
    Stage stage({.doubleBuffer = false});
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const std::vector<Vertex> fan = {{{3, 2, 0}, {0.25f, 0, 0.25f, 1}},
                                     {{97, 2, 0}, {0.25f, 0.5f, 0, 1}},
                                     {{97, 91, 0}, {0.25f, 0, 0.5f, 1}},
                                     {{3, 91, 0}, {0.25f, 0.5f, 0.5f, 1}}};
    const auto drawAndShow = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        draw(Way::Cache, GL_TRIANGLE_FAN, fan);
        glFinish();
        return stage.shown();
    };
    Image expected = drawAndShow();
    // Red is 0.25 at all four corners, so a pixel drawn once has about 64 and one drawn twice
    // about 128, far outside the tolerance.
    ASSERT_NEAR(expected.window(50, 50).r, 64, 9);

    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const RECT area = stage.screenArea();
    HWND cover = host::createWindow(area.left + 40, area.top + 30, 25, 35);
    // Blanks columns 40 to 64 and rows 30 to 64, the place of the cover, with the background from
    // pixel (0, 0), which the fan does not touch.
    for (int row = 30; row < 65; ++row) std::fill_n(&expected.at(40, row), 25, expected.at(0, 0));
    EXPECT_TRUE(picturesMatch(drawAndShow(), expected, {.channel = 9}));

    // The cuts are no corners.
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    const Image corners = drawAndShow();
    // One point for each corner of the fan. The cover hides none of them, and points where its
    // rectangle cuts the fan would raise the count.
    EXPECT_EQ(std::ranges::count_if(corners.pixels, [](Rgba pixel) { return pixel.r > 0; }), 4);
    DestroyWindow(cover);
}

// A corner just beyond the edge of the view volume or of a visible rectangle leaves a piece whose cuts next to it fall
// together, and which has no area to tell its side. The pieces of a culled triangle show nothing all the same.
TEST(ClipRectangles, PiecesOfACulledTriangleShowNothing) {
    for (const Road road : {Road::Generic, Road::Chain}) {
        SCOPED_TRACE(roadName(road));
        const Image shown = drawInChild([&] {
            // The road is chosen before the Stage is created, and each road runs in a child of its
            // own.
            selectRoad(road);
            Stage stage({.doubleBuffer = false});
            glDisable(GL_DITHER);
            glClear(GL_COLOR_BUFFER_BIT);
            glFinish();
            const RECT area = stage.screenArea();
            HWND cover = host::createWindow(area.left + 40, area.top + 30, 25, 35);
            glEnable(GL_CULL_FACE);
            // Back faces are culled, so nothing should appear. A piece mistaken for a front face
            // would betray itself with points four pixels wide.
            glPolygonMode(GL_FRONT, GL_POINT);
            glPolygonMode(GL_BACK, GL_LINE);
            glPointSize(4);
            // The cover's top edge is at row 30, which is y = 70, and the window's top at y = 100. Window
            // coordinates keep about 0.0005 there.
            constexpr std::pair<float, float> kLegs[] = {{30, -40}, {-2, -25}, {-30, -40}, {2, -25}, {30, 40},
                                                         {-2, 25},  {-30, 40}, {2, 25},    {25, -3}, {25, 3}};
            for (const float edge : {70.0f, 100.0f}) {
                for (int step = -4; step <= 4; ++step) {
                    for (const float x : {3.0f, 20.0f, 45.5f, 61.25f}) {
                        // Nine heights from 0.001 below the edge to 0.001 above it, in steps of
                        // half the precision named above.
                        const float y = edge + step * 0.00025f;
                        for (const auto& [dx1, dy1] : kLegs) {
                            for (const auto& [dx2, dy2] : kLegs) {
                                const float turn = dx1 * dy2 - dy1 * dx2;
                                // Parallel legs span no triangle: a leg paired with itself, or
                                // (30, -40) with (-30, 40).
                                if (turn == 0) continue;
                                // Flipping y negates the turn. Legs (30, 40) and (-30, 40) turn by
                                // 2400, counter-clockwise, and mirrored by -2400.
                                const float mirror = turn < 0 ? 1 : -1;  // so that every triangle is clockwise
                                glBegin(GL_TRIANGLES);
                                glVertex2f(x, y);
                                glVertex2f(x + dx1, y + dy1 * mirror);
                                glVertex2f(x + dx2, y + dy2 * mirror);
                                glEnd();
                            }
                        }
                    }
                }
            }
            glFinish();
            const Image image = stage.shown();
            DestroyWindow(cover);
            return image;
        });
        EXPECT_EQ(std::ranges::count(shown.pixels, kBlack), std::ssize(shown.pixels));
    }
}

class CullVertex : public Clipping {
protected:
    // The Stage in the base class is built first, so a context exists when this runs.
    CullVertex() { glEnable(GL_CULL_VERTEX_EXT); }

    // All normals but those listed point away from the viewer.
    static std::vector<Vertex> facing(int count, std::initializer_list<int> toViewer) {
        std::vector<Vertex> vertices = circle(count);
        for (Vertex& v : vertices) v.normal = {0, 0, -1};
        for (int i : toViewer) vertices[i].normal = {0, 0, 1};
        return vertices;
    }
};

TEST_P(CullVertex, DropsWhatFacesAwayAtEveryVertex) {
    for (GLenum mode : {GL_POINTS, GL_LINE_LOOP, GL_TRIANGLE_FAN, GL_QUADS, GL_POLYGON}) {
        EXPECT_TRUE(clip(mode, facing(4, {})).empty()) << mode;
    }
    glCullFace(GL_FRONT);
    // Culling fronts instead reverses the test: the same normals now keep the quad, as two
    // triangles.
    EXPECT_EQ(clip(GL_QUADS, facing(4, {})).size(), 6u);

    // A viewer at a point sees the normals (1, 0, 0) of the vertices to the left of it.
    glCullFace(GL_BACK);
    glTranslatef(-5, 0, 0);
    // The viewer is given in eye space, so the translation does not move it. The vertices do move,
    // to x = 46 and 48, on either side of 47; just the first has the viewer on the side its normal
    // points to.
    glCullParameterfvEXT(GL_CULL_VERTEX_EYE_POSITION_EXT, Vec4{47, 0, 0, 1}.data());
    const auto seen =
        clip(GL_POINTS, {{.position = {51, 5, 0}, .normal = {1, 0, 0}}, {.position = {53, 5, 0}, .normal = {1, 0, 0}}});
    EXPECT_EQ(cornersOf(seen), (std::set<Corner>{{46, 5}}));
}

TEST_P(CullVertex, TakesItsViewerFromEitherSpace) {
    const std::vector<Vertex> points = {{.position = {5, -5, 0}, .normal = {1, 0, 0}},
                                        {.position = {9, -5, 0}, .normal = {0, -1, 0}}};
    glRotatef(90, 0, 0, 1);
    // w = 0 makes this a direction. Its products with the normals are 1 and -0.5, so the first
    // point stays, and the rotation takes (5, -5) to (5, 5).
    glCullParameterfvEXT(GL_CULL_VERTEX_OBJECT_POSITION_EXT, Vec4{1, 0.5f, 0, 0}.data());
    EXPECT_EQ(cornersOf(clip(GL_POINTS, points)), (std::set<Corner>{{5, 5}}));
    // In eye space the normals have turned to (0, 1, 0) and (1, 0, 0). The products are now -0.5
    // and 1, so the other point stays.
    glCullParameterfvEXT(GL_CULL_VERTEX_EYE_POSITION_EXT, Vec4{1, -0.5f, 0, 0}.data());
    EXPECT_EQ(cornersOf(clip(GL_POINTS, points)), (std::set<Corner>{{5, 9}}));
}

// Vertex 192 starts the arrays' second chunk, and vertex 0 stays in its slot through all of them.
TEST_P(CullVertex, FinishesCulledVerticesOfPrimitivesThatShow) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const std::pair<GLenum, size_t> kSegments[] = {{GL_LINE_LOOP, 2},    {GL_TRIANGLES, 3}, {GL_TRIANGLE_STRIP, 9},
                                                   {GL_TRIANGLE_FAN, 6}, {GL_QUADS, 4},     {GL_QUAD_STRIP, 8}};
    // Just vertex 192 faces the viewer, so the primitives that use it are the ones that show. In a
    // strip these are three triangles, 9 edges; in a fan two, 6 edges; in a quad strip two quads,
    // 8 edges.
    const std::vector<Vertex> vertices = facing(200, {192});
    for (const auto& [mode, segments] : kSegments) {
        const auto drawn = clip(mode, vertices);
        EXPECT_EQ(drawn.size(), 2 * segments) << mode;
        for (const FeedbackVertex& v : drawn) {
            // Looks up the vertex as it was given. The neighbours of 192 fail the test themselves,
            // yet need their full position and colour once their primitive is drawn.
            const Vertex& given = vertices.at(numberOf(v));
            EXPECT_TRUE(near(positionOf(v), {given.position[0], given.position[1], 0.5f, 1})) << mode;
            EXPECT_TRUE(near(v.color, given.color, 1e-4f)) << mode;
        }
    }
    // One vertex facing the viewer is enough to keep the whole polygon, with all four corners.
    EXPECT_EQ(cornersOf(clip(GL_POLYGON, facing(4, {0}))), (std::set<Corner>{{95, 50}, {50, 95}, {5, 50}, {50, 5}}));
}

INSTANTIATE_TEST_SUITE_P(, CullVertex, testing::Values(Way::Cache, Way::Elements, Way::LockedElements), wayName);

}  // namespace
}  // namespace sarne::test
