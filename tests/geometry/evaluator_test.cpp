// Evaluators, seen through feedback and compared with the Bernstein sums in double precision.
#include <climits>
#include <cmath>
#include <map>

#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

using GridPoint = std::pair<int, int>;

// order is the number of control points, so the degree is order - 1. The loop builds the binomial
// factor by alternating multiplication and division, which leaves a whole binomial after each
// step: for order 4 and i = 2 it goes 1, 3, 3.
double bernstein(int order, int i, double t) {
    double binomial = 1;
    for (int k = 0; k < i; ++k) binomial = binomial * (order - 1 - k) / (k + 1);
    return binomial * std::pow(t, i) * std::pow(1 - t, order - 1 - i);
}

// Draws a single point through the given evaluator call and returns its feedback vertex. The
// checked at(0) turns a missing vertex into a failure instead of a read past the end, so a call
// that should draw nothing has to go through feedbackOf.
FeedbackVertex evaluated(const std::function<void()>& evaluate) {
    return feedbackVerticesOf([&] { glBegin(GL_POINTS), evaluate(), glEnd(); }).at(0);
}

// Fixture whose helpers install a known surface and make normals visible as colours, since a
// feedback record carries no normal. The helpers change GL state and leave it set, so later maps
// in a test build on them.
class Evaluators : public testing::Test {
protected:
    // x = 10 + 80 u, y = 10 + 80 v
    void mapSquare() {
        // The u stride is 6 and the v stride 3, so control point (i, j) starts at 6 i + 3 j: the
        // second triple (10, 90, 0) is the end of v, and the third (90, 10, 0) the end of u.
        const float corners[] = {10, 10, 0, 10, 90, 0, 90, 10, 0, 90, 90, 0};
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, corners);
        glEnable(GL_MAP2_VERTEX_3);
    }

    // Red, green and blue become 0.5 + 0.5 x the normal's x, y and z.
    void showNormalAsColor() {
        // Emission supplies the constant 0.5. The black model ambient is needed because GL's
        // default ambient light would otherwise add to every channel.
        const float half[] = {0.5, 0.5, 0.5, 1}, white[] = {1, 1, 1, 1}, black[] = {0, 0, 0, 1};
        glEnable(GL_LIGHTING);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glMaterialfv(GL_FRONT, GL_EMISSION, half);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
        // Diffuse light clamps a negative dot product to zero, so each axis needs two opposite
        // lights. The one along the negative axis has the colour -0.5: a normal with x = -1 gets 1
        // * -0.5 from it and nothing from its partner, which brings red down to 0.
        for (int light = 0; light < 6; ++light) {
            float direction[4] = {}, color[4] = {};
            // The fourth component stays 0, which makes the light directional, so the result
            // doesn't depend on where the vertex lies.
            direction[light / 2] = light % 2 ? -1 : 1;
            color[light / 2] = direction[light / 2] / 2;
            glLightfv(GL_LIGHT0 + light, GL_POSITION, direction);
            glLightfv(GL_LIGHT0 + light, GL_DIFFUSE, color);
            glEnable(GL_LIGHT0 + light);
        }
    }

    Stage stage;
};

TEST_F(Evaluators, ACubicWeighsItsPointsWithTheBasis) {
    // Each control point owns one colour channel, so the evaluated colour is the list of the four
    // basis weights. On the domain 2 to 4, u = 3 is t = 0.5, and the weights are 1/8, 3/8, 3/8 and
    // 1/8.
    const float unitColors[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // The 99s are padding that a stride of 4 must skip. This map has its own domain, 2 to 6, so
    // the same u = 3 is t = 0.25 here: x = 10 + 0.25 * 20 = 15 and y = 20 + 0.25 * 40 = 30.
    const double line[] = {10, 20, 0, 99, 30, 60, 0, 99};
    glMap1f(GL_MAP1_COLOR_4, 2, 4, 4, 4, unitColors[0]);
    glMap1d(GL_MAP1_VERTEX_3, 2, 6, 4, 2, line);
    glEnable(GL_MAP1_COLOR_4);
    EXPECT_TRUE(feedbackOf([] { glBegin(GL_POINTS), glEvalCoord1f(3), glEnd(); }).empty()) << "no vertex map";

    glEnable(GL_MAP1_VERTEX_3);
    const FeedbackVertex v = evaluated([] { glEvalCoord1d(3); });
    EXPECT_TRUE(near(v.color, {0.125, 0.375, 0.375, 0.125}));
    EXPECT_TRUE(near({v.x, v.y, v.z, v.w}, {15, 30, 0.5, 1}));
}

TEST_F(Evaluators, SurfacesOfAnyOrderAndStrideMatchTheSum) {
    // The square is there to produce a vertex; without an enabled vertex map, the texture map's
    // result would never reach feedback.
    mapSquare();
    glEnable(GL_MAP2_TEXTURE_COORD_4);
    // The cases cover a constant map, v packed inside u, u packed inside v with gaps, and order 30
    // in both directions.
    const struct {
        int uorder, vorder, ustride, vstride;
    } cases[] = {{1, 1, 4, 4}, {3, 5, 20, 4}, {4, 2, 5, 23}, {30, 30, 120, 4}};
    for (const auto& [uorder, vorder, ustride, vstride] : cases) {
        // The array ends with the last component of the last control point. For orders 4 and 2
        // with strides 5 and 23 that is 3 * 5 + 1 * 23 + 4 = 42 values.
        std::vector<double> points((uorder - 1) * ustride + (vorder - 1) * vstride + 4);
        for (size_t i = 0; i < points.size(); ++i) points[i] = std::sin(i * 1.7);
        const std::vector<float> floats(points.begin(), points.end());

        Vec4 expected{};
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i < uorder; ++i) {
                for (int j = 0; j < vorder; ++j) {
                    // The parameters are the evaluated coordinates mapped to 0..1: u = 0.3 on
                    // -1..1 gives 1.3 / 2 = 0.65, and v = 0.8 on the reversed domain 1..0 gives
                    // -0.2 / -1 = 0.2.
                    expected[c] +=
                        bernstein(uorder, i, 0.65) * bernstein(vorder, j, 0.2) * points[i * ustride + j * vstride + c];
                }
            }
        }
        glMap2f(GL_MAP2_TEXTURE_COORD_4, -1, 1, ustride, uorder, 1, 0, vstride, vorder, floats.data());
        EXPECT_TRUE(near(evaluated([] { glEvalCoord2f(0.3, 0.8); }).texCoord, expected, 1e-5));
        glMap2d(GL_MAP2_TEXTURE_COORD_4, -1, 1, ustride, uorder, 1, 0, vstride, vorder, points.data());
        EXPECT_TRUE(near(evaluated([] { glEvalCoord2d(0.3, 0.8); }).texCoord, expected, 1e-5));
    }
}

TEST_F(Evaluators, TheWidestMapWinsAndCurrentAttributesSurvive) {
    const float point[] = {0.25, 0.5, 0.75, 0.125}, vertex[] = {40, 60, 0, 2};
    glColor4f(0.1, 0.2, 0.3, 0.4);
    glNormal3f(1, 2, 3);
    glTexCoord4f(5, 6, 7, 8);
    // The vertex has w = 2, so x = 40 lands at 20 in the window. The three-component map enabled
    // next to it still holds its initial point at the origin and would give another position.
    glMap1f(GL_MAP1_VERTEX_4, 0, 1, 4, 1, vertex);
    for (GLenum map : {GL_MAP1_VERTEX_3, GL_MAP1_VERTEX_4, GL_MAP1_COLOR_4, GL_MAP1_NORMAL}) glEnable(map);

    Vec4 expected{0, 0, 0, 1};
    // The narrower texture maps stay enabled while wider ones are added, so each pass checks
    // precedence. After the second pass the result is (0.25, 0.5, 0, 1), with the unset components
    // at their defaults.
    for (int components = 1; components <= 4; ++components) {
        glMap1f(GL_MAP1_TEXTURE_COORD_1 + components - 1, 0, 1, 4, 1, point);
        glEnable(GL_MAP1_TEXTURE_COORD_1 + components - 1);
        expected[components - 1] = point[components - 1];
        // The plain vertex straight after the evaluated one shows the current attributes: it has
        // to carry the colour and texture coordinates set at the start, not the evaluated ones.
        // The evaluated white comes from the colour map's initial point.
        const auto vertices =
            feedbackVerticesOf([] { glBegin(GL_POINTS), glEvalCoord1f(0), glVertex2f(1, 1), glEnd(); });
        ASSERT_EQ(vertices.size(), 2u);
        EXPECT_NEAR(vertices[0].x, 20, kWindowTolerance);
        EXPECT_TRUE(near(vertices[0].texCoord, expected));
        EXPECT_TRUE(near(vertices[0].color, {1, 1, 1, 1}));
        EXPECT_TRUE(near(vertices[1].texCoord, {5, 6, 7, 8}));
        EXPECT_TRUE(near(vertices[1].color, {0.1, 0.2, 0.3, 0.4}));
    }
    glEvalMesh1(GL_LINE, 0, 1);
    EXPECT_TRUE(near(getVec4(GL_CURRENT_COLOR), {0.1, 0.2, 0.3, 0.4}));
    EXPECT_TRUE(near(getVec4(GL_CURRENT_NORMAL), {1, 2, 3, 0}));
    EXPECT_TRUE(near(getVec4(GL_CURRENT_TEXTURE_COORDS), {5, 6, 7, 8}));
}

TEST_F(Evaluators, AutomaticNormalsFollowTheSurface) {
    mapSquare();
    showNormalAsColor();
    const auto normalColor = [] { return evaluated([] { glEvalCoord2f(0.25, 0.5); }).color; };
    const float sideways[] = {1, 0, 0};
    glMap2f(GL_MAP2_NORMAL, 0, 1, 3, 1, 0, 1, 3, 1, sideways);
    glEnable(GL_MAP2_NORMAL);
    // With automatic normals off, the mapped normal (1, 0, 0) is used. Once they are on, the cross
    // product of the u and v derivatives replaces it, which is +z for the square.
    EXPECT_TRUE(near(normalColor(), {1, 0.5, 0.5, 1}));
    glEnable(GL_AUTO_NORMAL);
    EXPECT_TRUE(near(normalColor(), {0.5, 0.5, 1, 1}));

    // x = 10 + u, z = 2 u (1 - u) has the slope 1 at u = 1/4, and v runs towards -y.
    const float arch[] = {10, 11, 0, 10, 10, 0, 10.5, 11, 1, 10.5, 10, 1, 11, 11, 0, 11, 10, 0};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 3, 0, 1, 3, 2, arch);
    // At u = 1/4 the derivatives are (1, 0, 1) and (0, -1, 0), whose cross product is (1, 0, -1).
    // At unit length its parts are 0.7071, and half of that is the colour offset.
    constexpr float kDiagonal = 0.35355;
    EXPECT_TRUE(near(normalColor(), {0.5f + kDiagonal, 0.5, 0.5f - kDiagonal, 1}));

    // The plane z = x - 10, with a different weight at each corner.
    const float rational[] = {10, 10, 0, 1, 20, 22, 0, 2, 33, 30, 3, 3, 5.5, 5.5, 0.5, 0.5};
    // Divided by their weights the corners are (10, 10, 0), (10, 11, 0), (11, 10, 1) and (11, 11,
    // 1). The normal is (-1, 0, 1) before scaling, and it comes out right only if the derivatives
    // take the changing w into account.
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 8, 2, 0, 1, 4, 2, rational);
    glEnable(GL_MAP2_VERTEX_4);
    EXPECT_TRUE(near(normalColor(), {0.5f - kDiagonal, 0.5, 0.5f + kDiagonal, 1}));
}

TEST_F(Evaluators, RefusedCommandsKeepMapsAndGrids) {
    mapSquare();
    const float line[] = {10, 20, 0, 30, 60, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    glEnable(GL_MAP1_VERTEX_3);
    // Point 1 of two steps is u = 0.5, the middle of the line at (20, 40). On the surface, (1, 1)
    // is u = 0.5 and v = 0.25, hence (50, 30).
    glMapGrid1f(2, 0, 1);
    glMapGrid2f(2, 0, 1, 4, 0, 1);

    // Static storage lets the lambdas below use the arrays without a capture. There is room for 31
    // points of three floats, one more than the highest accepted order.
    static const float zeros[31 * 3] = {};
    static const double doubles[6] = {};
    const auto unchanged = [] {
        const FeedbackVertex curve = evaluated([] { glEvalPoint1(1); });
        const FeedbackVertex surface = evaluated([] { glEvalPoint2(1, 1); });
        EXPECT_TRUE(near({curve.x, curve.y, surface.x, surface.y}, {20, 40, 50, 30}));
    };
    // The first call also has an empty domain, so it fixes that the target is checked before the
    // values. The domain 1 to 1 + 1e-12 differs in double but collapses in float, and must be
    // refused. The failed allocations use the domain 0 to 2: if it were stored before the points,
    // the curve's midpoint would move from (20, 40) to (15, 30).
    const std::initializer_list<BadCall> calls = {
        {[] { glMap1f(GL_MAP2_VERTEX_3, 0, 0, 3, 2, zeros); }, GL_INVALID_ENUM},
        {[] { glMap2f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, 0, 1, 3, 1, zeros); }, GL_INVALID_ENUM},
        {[] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 31, zeros); }, GL_INVALID_VALUE},
        {[] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, zeros); }, GL_INVALID_VALUE},
        {[] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 2, zeros); }, GL_INVALID_VALUE},
        {[] { glMap1d(GL_MAP1_VERTEX_3, 1, 1 + 1e-12, 3, 2, doubles); }, GL_INVALID_VALUE},
        {[] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 1, 1, 3, 1, zeros); }, GL_INVALID_VALUE},
        {[] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 3, 31, zeros); }, GL_INVALID_VALUE},
        {[] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, -3, 1, 0, 1, 3, 1, zeros); }, GL_INVALID_VALUE},
        {[] { glMapGrid1f(0, 0, 2); }, GL_INVALID_VALUE},
        {[] { glMapGrid2d(8, 0, 1, -1, 0, 1); }, GL_INVALID_VALUE},
        {[] { glEvalMesh1(GL_FILL, 0, 1); }, GL_INVALID_ENUM},
        {[] { glEvalMesh2(GL_LINES, 0, 1, 0, 1); }, GL_INVALID_ENUM},
        {[] { glBegin(GL_POINTS), glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, zeros), glEnd(); }, GL_INVALID_OPERATION},
        {[] { glBegin(GL_POINTS), glEvalMesh2(GL_FILL, 0, 1, 0, 1), glEnd(); }, GL_INVALID_OPERATION},
        {[] { host::failAllocation(), glMap1f(GL_MAP1_VERTEX_3, 0, 2, 3, 30, zeros); }, GL_OUT_OF_MEMORY},
        {[] { host::failAllocation(), glMap2f(GL_MAP2_VERTEX_3, 0, 2, 3, 9, 0, 2, 3, 9, zeros); }, GL_OUT_OF_MEMORY},
    };
    expectErrors(calls, unchanged);
}

TEST_F(Evaluators, TheLastGridPointIsExact) {
    // The ramp returns u itself, even outside 0..1, so the texture coordinate shows the exact
    // parameter of a grid point. The constant centre keeps the vertex in view.
    const float ramp[] = {0, 1}, centre[] = {50, 50, 0};
    glMap1f(GL_MAP1_TEXTURE_COORD_1, 0, 1, 1, 2, ramp);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, centre);
    glEnable(GL_MAP1_TEXTURE_COORD_1);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(3, 1000, 0);
    const auto vertices = feedbackVerticesOf([] { glEvalMesh1(GL_POINT, 2, 3); });
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_NEAR(vertices[0].texCoord[0], 333.333, 0.01);
    // An exact comparison on purpose: the last point must take the grid's end value, not 1000 plus
    // three rounded steps.
    EXPECT_EQ(vertices[1].texCoord[0], 0);

    // Three points make two segments. A loop that counts an int up past the last index would
    // overflow here.
    EXPECT_EQ(feedbackOf([] { glEvalMesh1(GL_LINE, INT_MAX - 2, INT_MAX); }).size(), 2u);
    EXPECT_TRUE(feedbackOf([] { glEvalMesh1(GL_LINE, 1, 0); }).empty());
}

// Texture coordinates name the grid point, and the colour shows that a replayed point keeps its attributes.
class Meshes : public Evaluators {
protected:
    // Draws part of a columns by rows grid and returns the grid points of each feedback record, in
    // drawing order. The texture map runs from (0, 0) to (columns, rows), so grid point (i, j)
    // evaluates to (i, j) up to rounding, which lround removes.
    std::vector<std::vector<GridPoint>> mesh(GLenum mode, int columns, int rows, int i1, int i2, int j1, int j2) {
        mapSquare();
        const float u = columns, v = rows, names[] = {0, 0, 0, v, u, 0, u, v};
        const float colors[] = {0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1};
        glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 4, 2, 0, 1, 2, 2, names);
        glMap2f(GL_MAP2_COLOR_4, 0, 1, 8, 2, 0, 1, 4, 2, colors);
        glEnable(GL_MAP2_TEXTURE_COORD_2);
        glEnable(GL_MAP2_COLOR_4);
        glMapGrid2f(columns, 0, 1, rows, 0, 1);

        std::vector<std::vector<GridPoint>> primitives;
        for (const FeedbackRecord& record : feedbackOf([&] { glEvalMesh2(mode, i1, i2, j1, j2); }, 200000)) {
            auto& points = primitives.emplace_back();
            for (const FeedbackVertex& vertex : record.vertices) {
                const auto [i, j] =
                    points.emplace_back(std::lround(vertex.texCoord[0]), std::lround(vertex.texCoord[1]));
                // Position and colour are recomputed from the decoded name, so a vertex replayed
                // with another point's attributes fails here.
                EXPECT_TRUE(near({vertex.x, vertex.y, vertex.color[0], vertex.color[1]},
                                 {10 + 80 * i / u, 10 + 80 * j / v, i / u, j / v}));
            }
        }
        return primitives;
    }
};

TEST_F(Meshes, SmallMeshesComeInTheirOrder) {
    using Primitives = std::vector<std::vector<GridPoint>>;
    // Points run through j inside i. The single column in the line case has no cross lines and is
    // drawn from the highest j down.
    EXPECT_EQ(mesh(GL_POINT, 4, 4, 1, 2, 2, 3), (Primitives{{{1, 2}}, {{1, 3}}, {{2, 2}}, {{2, 3}}}));
    EXPECT_EQ(mesh(GL_LINE, 4, 4, 0, 0, 1, 3), (Primitives{{{0, 3}, {0, 2}}, {{0, 2}, {0, 1}}}));

    // Strips run from the last row down, so every triangle winds the same way.
    const Primitives triangles = mesh(GL_FILL, 2, 1, 0, 2, 0, 1);
    ASSERT_EQ(triangles.size(), 4u);
    for (const auto& t : triangles) {
        // This is twice the signed area in grid coordinates. Half a cell gives 1 or -1 according
        // to its winding, so the sign must agree across both strips and within each.
        EXPECT_EQ((t[1].first - t[0].first) * (t[2].second - t[0].second) -
                      (t[2].first - t[0].first) * (t[1].second - t[0].second),
                  -1);
    }
}

TEST_F(Meshes, RowsBeyondTheCacheDrawEveryEdgeAndCellOnce) {
    constexpr int kRows = 1030;
    std::map<std::pair<GridPoint, GridPoint>, int> edges, expected;
    // A line may be drawn in either direction, so its ends are sorted to make one key: (0, 3) to
    // (0, 2) counts as (0, 2) to (0, 3). A line drawn twice would count 2 and break the
    // comparison.
    for (const auto& line : mesh(GL_LINE, 2, kRows + 1, 0, 2, 1, kRows + 1)) ++edges[std::minmax(line[0], line[1])];
    for (int i = 0; i <= 2; ++i) {
        for (int j = 1; j <= kRows + 1; ++j) {
            // The keys put the smaller point first, as the sorted ones do. In total there are 2 *
            // 1031 edges along i and 3 * 1030 along j.
            if (i < 2) expected[{{i, j}, {i + 1, j}}] = 1;
            if (j <= kRows) expected[{{i, j}, {i, j + 1}}] = 1;
        }
    }
    EXPECT_TRUE(edges == expected);

    std::map<GridPoint, int> trianglesByCell;
    for (const auto& t : mesh(GL_FILL, 2, kRows, 0, 2, 0, kRows)) {
        // The braces matter: minmax on a list returns values, while the form with two arguments
        // returns references.
        const auto [left, right] = std::minmax({t[0].first, t[1].first, t[2].first});
        const auto [low, high] = std::minmax({t[0].second, t[1].second, t[2].second});
        EXPECT_TRUE(right == left + 1 && high == low + 1);
        ++trianglesByCell[{left, low}];
    }
    // The size check catches missing cells, and the count of two catches missing or repeated
    // triangles within a cell.
    EXPECT_EQ(trianglesByCell.size(), 2u * kRows);
    for (const auto& [cell, count] : trianglesByCell) EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace sarne::test
