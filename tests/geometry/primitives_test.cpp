// Every way of handing vertices over must form the primitives that OpenGL defines, however long the run is and
// wherever it is cut into pieces.
#include <set>

#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

// Vertex numbers in winding order, starting with the smallest when there are three, and whose colour it has.
struct Shape {
    std::vector<int> corners;
    int provoking;
    // Compares corners first and the provoking vertex second. This one default serves both the
    // equality checks and the sorting below.
    auto operator<=>(const Shape&) const = default;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << testing::PrintToString(shape.corners) << " in the colour of " << shape.provoking;
}

// Walks the vertices as if they were issued one by one and adds a primitive at the vertex that
// completes it. Left-over vertices therefore form nothing: 20 vertices under GL_TRIANGLES give six
// triangles, and 18 and 19 are dropped. The completing vertex also gives the flat colour, except
// in the two cases after the loop.
std::vector<Shape> primitivesByDefinition(GLenum mode, int n) {
    std::vector<Shape> shapes;
    for (int i = 0; i < n; ++i) {
        if (mode == GL_POINTS) shapes.push_back({{i}, i});
        if (mode == GL_LINES && i % 2 == 1) shapes.push_back({{i - 1, i}, i});
        if ((mode == GL_LINE_STRIP || mode == GL_LINE_LOOP) && i >= 1) shapes.push_back({{i - 1, i}, i});
        if (mode == GL_TRIANGLES && i % 3 == 2) shapes.push_back({{i - 2, i - 1, i}, i});
        // Every second triangle of a strip swaps its last two corners to keep the winding: i = 2
        // gives {0, 1, 2} and i = 3 gives {1, 3, 2}. The smallest number stays in front, as in the
        // shapes read from feedback.
        if (mode == GL_TRIANGLE_STRIP && i >= 2) shapes.push_back({{i - 2, i - 1 + i % 2, i - i % 2}, i});
        if (mode == GL_TRIANGLE_FAN && i >= 2) shapes.push_back({{0, i - 1, i}, i});
        if (mode == GL_QUADS && i % 4 == 3) shapes.push_back({{i - 3, i - 2, i - 1, i}, i});
        // A quad strip hands over its vertices in zigzag, so the last two trade places to go
        // around the quad: i = 3 gives {0, 1, 3, 2}.
        if (mode == GL_QUAD_STRIP && i >= 3 && i % 2 == 1) shapes.push_back({{i - 3, i - 2, i, i - 1}, i});
    }
    // The closing segment takes its colour from vertex 0, where it ends. Two vertices already make
    // a loop of two segments, {0, 1} and {1, 0}; a single one makes none.
    if (mode == GL_LINE_LOOP && n >= 2) shapes.push_back({{n - 1, 0}, 0});
    if (mode == GL_POLYGON && n >= 3) {
        // A polygon is the one primitive coloured by its first vertex. Nothing in the loop adds a
        // shape for GL_POLYGON, so shapes[0] is the one just pushed.
        shapes.push_back({std::vector<int>(n), 0});
        std::iota(shapes[0].corners.begin(), shapes[0].corners.end(), 0);
    }
    return shapes;
}

// The directed boundary edges, sorted. They do not depend on how a polygon is cut into triangles.
std::vector<Shape> outlinesByDefinition(GLenum mode, const std::vector<Vertex>& vertices) {
    // OpenGL honours edge flags only for separate triangles, separate quads and polygons. In
    // strips and fans each edge of a primitive counts as a boundary, whatever the flags say.
    const bool usesEdgeFlags = mode == GL_TRIANGLES || mode == GL_QUADS || mode == GL_POLYGON;
    std::vector<Shape> edges;
    for (const auto& [corners, provoking] : primitivesByDefinition(mode, vertices.size())) {
        for (size_t i = 0; i < corners.size(); ++i) {
            // An edge belongs to the vertex it starts from, so that vertex's flag decides, even
            // for the edge that leads back to the first corner.
            if (usesEdgeFlags && !vertices[corners[i]].edge) continue;
            edges.push_back({{corners[i], corners[(i + 1) % corners.size()]}, provoking});
        }
    }
    std::ranges::sort(edges);
    return edges;
}

// Draws in feedback mode and turns each record back into vertex numbers. This works only for
// vertices made by circle(), which carry their number in s and in red.
std::vector<Shape> shapesOf(const std::function<void()>& draw) {
    std::vector<Shape> shapes;
    for (const FeedbackRecord& record : feedbackOf(draw, 40000)) {
        Shape& shape = shapes.emplace_back();
        for (const FeedbackVertex& v : record.vertices) shape.corners.push_back(numberOf(v));
        // Under flat shading all corners have the provoking vertex's colour, so the first one is
        // enough. Red is the number over 512: 499 / 512 is still below 1 and is not clamped.
        shape.provoking = std::lround(record.vertices[0].color[0] * 512);
        // Rotating keeps the winding, which sorting would lose: {2, 0, 1} becomes {0, 1, 2}, but
        // {2, 1, 0} becomes {0, 2, 1}. Lines are left alone, so their direction is compared too.
        if (shape.corners.size() == 3) std::ranges::rotate(shape.corners, std::ranges::min_element(shape.corners));
    }
    return shapes;
}

std::vector<Shape> sorted(std::vector<Shape> shapes) {
    std::ranges::sort(shapes);
    return shapes;
}

// Around the sizes at which assembly (15), the cache (96) and the arrays (192) start a new piece.
constexpr int kCounts[] = {1, 2, 3, 16, 20, 96, 97, 193, 500};

class Primitives : public testing::TestWithParam<Way> {
protected:
    // The body runs after `stage` has been built, although that is declared below, so there is a
    // context to take the shade model.
    Primitives() { glShadeModel(GL_FLAT); }
    Stage stage = stageFor(GetParam());
};

// Compares whole sequences, so a lost, repeated, reordered or turned primitive fails. Quads and
// polygons are left to the next two tests, since feedback reports them as triangles whose cut is
// not prescribed. The loop relies on the mode constants being consecutive.
TEST_P(Primitives, PointsLinesAndTrianglesComeInOrderWithTheirWindingAndFlatColor) {
    for (GLenum mode = GL_POINTS; mode <= GL_TRIANGLE_FAN; ++mode) {
        for (int count : kCounts) {
            EXPECT_EQ(shapesOf([&] { draw(GetParam(), mode, circle(count)); }), primitivesByDefinition(mode, count))
                << "mode " << mode << ", " << count << " vertices";
        }
    }
}

TEST_P(Primitives, OutlinesShowFlaggedEdgesButNoDiagonalsOrSeams) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    for (GLenum mode = GL_TRIANGLES; mode <= GL_POLYGON; ++mode) {
        for (int count : {3, 17, 97, 300}) {
            // The flags differ on the two sides of every cut: 14 and 15, 95 and 96, 191 and 192.
            std::vector<Vertex> vertices = circle(count);
            // The start shifts with the count so that each cut gets its differing flags. For 17
            // the even numbers from 2 are cleared, which clears 14 and keeps 15. For 97 the odd
            // ones are cleared, 95 but not 96. For 300 the even ones are cleared again, 192 but
            // not 191.
            for (int i = count % 3; i < count; i += 2) vertices[i].edge = GL_FALSE;
            // Sorted on both sides, because the order in which the edges of a split polygon arrive
            // is not part of the check.
            EXPECT_EQ(sorted(shapesOf([&] { draw(GetParam(), mode, vertices); })), outlinesByDefinition(mode, vertices))
                << "mode " << mode << ", " << count << " vertices";
        }
    }
}

TEST_P(Primitives, QuadsAndPolygonsAreCoveredOnce) {
    for (GLenum mode : {GL_QUADS, GL_QUAD_STRIP, GL_POLYGON}) {
        for (int count : kCounts) {
            size_t triangles = 0;
            // A shape with k corners takes k - 2 triangles, so 20 vertices give 10 triangles as
            // quads and 18 as a polygon. The subtraction cannot wrap, since these modes yield no
            // shape with fewer than four or three corners.
            for (const Shape& shape : primitivesByDefinition(mode, count)) triangles += shape.corners.size() - 2;
            EXPECT_EQ(shapesOf([&] { draw(GetParam(), mode, circle(count)); }).size(), triangles)
                << "mode " << mode << ", " << count << " vertices";
        }
    }
}

// Lighting is lazy, yet each vertex must be lit with the material that it was given under.
TEST_P(Primitives, ColorMaterialGivesEachVertexItsOwnColor) {
    glEnable(GL_LIGHTING);
    // Selected before GL_COLOR_MATERIAL is enabled, because enabling it copies the current colour
    // into the selected material property at once.
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    glEnable(GL_COLOR_MATERIAL);
    // With no light enabled and no ambient light, the emission is all that is left of the lit
    // colour, so it must equal the unlit one. The default ambient light would add 0.2 * 0.2 = 0.04
    // to each channel.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Vec4{}.data());
    for (GLenum shading : {GL_FLAT, GL_SMOOTH}) {
        glShadeModel(shading);
        for (GLenum mode = GL_POINTS; mode <= GL_POLYGON; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", shading " << shading);
            const auto drawCircle = [&] { draw(GetParam(), mode, circle(100)); };
            const auto lit = feedbackVerticesOf(drawCircle, 8000);
            glDisable(GL_LIGHTING);
            const auto unlit = feedbackVerticesOf(drawCircle, 8000);
            glEnable(GL_LIGHTING);
            ASSERT_EQ(lit.size(), unlit.size());
            // Neighbouring vertices differ by 1 / 512, about 0.002, in red, so this tolerance
            // still catches a vertex lit with its neighbour's material.
            for (size_t i = 0; i < lit.size(); ++i) ASSERT_TRUE(near(lit[i].color, unlit[i].color, 1e-4f)) << i;
        }
    }
}

// The fourth vertex of the first draw is left over and must not join the stray ones, nor may those
// leak into the lines that follow. 200 strays are more than the largest piece of 192.
TEST_P(Primitives, VerticesOutsideBeginAndEndAreDropped) {
    const auto shapes = shapesOf([&] {
        draw(GetParam(), GL_TRIANGLES, circle(4));
        for (const Vertex& v : circle(200)) issue(v);
        draw(GetParam(), GL_LINES, circle(2));
    });
    EXPECT_EQ(shapes, (std::vector<Shape>{{{0, 1, 2}, 2}, {{0, 1}, 1}}));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(, Primitives, kEveryWay, wayName);

TEST(Rectangles, EveryFormIssuesTheSameQuad) {
    using Corners = std::set<std::pair<int, int>>;
    Stage stage;
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    // Moves the corners from (-2, 3) and (10, 5) to (8, 13) and (20, 15), all inside the window,
    // and shows that rectangles pass through the modelview matrix.
    glTranslatef(10, 10, 0);
    const GLdouble d[] = {-2, 3, 10, 5};
    const GLfloat f[] = {-2, 3, 10, 5};
    const GLint i[] = {-2, 3, 10, 5};
    const GLshort s[] = {-2, 3, 10, 5};
    const std::function<void()> forms[] = {
        [] { glRectd(-2, 3, 10, 5); }, [] { glRectf(-2, 3, 10, 5); }, [] { glRecti(-2, 3, 10, 5); },
        [] { glRects(-2, 3, 10, 5); }, [&] { glRectdv(d, d + 2); },   [&] { glRectfv(f, f + 2); },
        [&] { glRectiv(i, i + 2); },   [&] { glRectsv(s, s + 2); },
    };
    glEnable(GL_CULL_FACE);
    for (const auto& form : forms) {
        // A set, so corners reported more than once and their order do not matter.
        Corners corners;
        for (const FeedbackVertex& v : feedbackVerticesOf(form)) corners.emplace(std::lround(v.x), std::lround(v.y));
        EXPECT_EQ(corners, (Corners{{8, 13}, {20, 13}, {20, 15}, {8, 15}}));
    }
    EXPECT_TRUE(feedbackOf([] { glRecti(10, 3, -2, 5); }).empty()) << "swapped corners face the other way";
    // A rectangle inside glBegin and glEnd must draw nothing and leave the error that is checked
    // next.
    EXPECT_TRUE(feedbackOf([] { glBegin(GL_QUADS), glRecti(0, 0, 5, 5), glEnd(); }).empty());
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
}

// Feedback never reaches the generated routines or the chip's batch renderers, so these are compared as pictures: a
// lit, turned and partly clipped zigzag, whose pieces start with vertices that were lit or clipped before.
std::vector<Image> drawLongPrimitives(Way way) {
    setenv("__GL_FORCE_K3D", "0", true);  // allows generated routines
    Stage stage = stageFor(way);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_DITHER);
    glTranslatef(50, 50, 0);
    glRotatef(50, 0, 0, 1);
    // Set after the rotation, so the current modelview matrix turns the light direction along with
    // the zigzag. A w of 0 makes it directional.
    glLightfv(GL_LIGHT0, GL_POSITION, Vec4{1, 0, 0.5f, 0}.data());

    std::vector<Vertex> zigzag;
    for (int i = 0; i < 240; ++i) {
        // A radius of 90 is outside at any angle, as the window's corners are only about 71 from
        // its centre. 71 is the last vertex that fits into the 72 free cache slots, and 191 is the
        // last of the first 192 in the arrays, so the next piece must continue from a clipped
        // vertex.
        const bool outside = i == 71 || i == 191;
        const float radius = outside ? 90 : 20 + 25 * (i % 2);
        const float c = std::cos(i / 40.0f), s = std::sin(i / 40.0f);
        // The normals have length 1, since 0.36 + 0.64 = 1, and turn with the angle, so the
        // shading changes along the zigzag.
        zigzag.push_back({.position = {radius * c, radius * s, 0}, .normal = {0.6f * s, 0.6f * c, 0.8f}});
    }
    std::vector<Image> pictures;
    // GL_POLYGON is left out because it needs a convex outline, which a zigzag is not.
    for (GLenum mode = GL_POINTS; mode < GL_POLYGON; ++mode) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < 5; ++i) draw(way, GL_POINTS, {zigzag[0]});  // they leave the cache 72 slots
        draw(way, mode, zigzag);
        draw(way, GL_POINTS, {zigzag[0]});
        pictures.push_back(stage.read());
    }
    return pictures;
}

TEST(LongPrimitives, LookTheSameEveryWay) {
    const auto reference = drawAllInChild([] { return drawLongPrimitives(Way::Assembly); });
    ASSERT_EQ(reference.size(), 9u);
    // Guards against empty pictures that would match each other: of the 10000 pixels at least 101
    // must differ from the first one.
    for (const Image& picture : reference) EXPECT_LT(std::ranges::count(picture.pixels, picture.pixels[0]), 9900);

    for (Way way : {Way::Cache, Way::DrawArrays, Way::Elements, Way::LockedElements}) {
        const auto pictures = drawAllInChild([way] { return drawLongPrimitives(way); });
        ASSERT_EQ(pictures.size(), reference.size());
        for (size_t mode = 0; mode < pictures.size(); ++mode) {
            EXPECT_TRUE(picturesMatch(pictures[mode], reference[mode]))
                << "way " << static_cast<int>(way) << ", mode " << mode;
        }
    }
}

}  // namespace
}  // namespace sarne::test
