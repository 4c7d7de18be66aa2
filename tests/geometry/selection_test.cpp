// Selection mode: hit records, their depths, and the name stack.
#include <cstdlib>
#include <tuple>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

using Words = std::vector<GLuint>;

// `count` is what glRenderMode returned on leaving selection mode: the number of hit records, or
// -1 if the buffer overflowed.
struct Hits {
    int count;
    Words words;
};

// Marks words not yet written. A name or depth with this very value would look like the end of the
// records.
constexpr GLuint kUntouched = 0xABABABAB;

// `words` ends with the first word that selection left alone.
Hits select(const std::function<void()>& draw, int capacity = 200) {
    // The extra word stays behind the end that OpenGL is told about. It keeps a marker for the
    // search even when the buffer is full, and gives capacity 0 a valid address.
    Words words(capacity + 1, kUntouched);
    // The buffer has to be set before selection mode is entered: glRenderMode(GL_SELECT) fails
    // without one, and it cannot be replaced during selection.
    glSelectBuffer(capacity, words.data());
    glRenderMode(GL_SELECT);
    draw();
    // Leaving selection mode also writes the record that is still open, so the words are complete
    // only after this call.
    const int count = glRenderMode(GL_RENDER);
    words.erase(std::find(words.begin(), words.end(), kUntouched), words.end());
    return {count, words};
}

// Under usePixelCoordinates.
void vertexAtDepth(float x, float y, float depth) { glVertex3f(x, y, 1 - 2 * depth); }

// The first corner lies midway in depth and the extremes come later, so a record must really track
// minimum and maximum. The corners run counter-clockwise, which CulledFacesDoNotHit relies on.
// Depths outside 0 to 1 put corners beyond the near or far plane.
void drawTriangle(float nearest, float farthest) {
    glBegin(GL_TRIANGLES);
    vertexAtDepth(10, 10, (nearest + farthest) / 2), vertexAtDepth(50, 10, farthest), vertexAtDepth(50, 60, nearest);
    glEnd();
}

// The tolerance is 2^12 out of 2^32, about a millionth of the depth range.
void expectDepth(GLuint actual, double depth) { EXPECT_NEAR(actual, depth * 0xFFFFFFFF, 4096); }

TEST(Selection, HitsMergeUntilTheNamesChange) {
    GlWindow window;
    window.usePixelCoordinates();
    // Both triangles fall under names 7 and 8 and share one record from 0.25 to 0.75. Loading 9
    // closes it, and the line gets its own record. The point and the raster position at x = -5 are
    // outside and hit nothing. The last raster position hits with an empty name stack.
    const Hits hits = select([] {
        glPushName(7);
        glPushName(8);
        drawTriangle(0.5, 0.75);
        drawTriangle(0.25, 0.5);
        glLoadName(9);
        glBegin(GL_LINES), vertexAtDepth(5, 5, 0.875), vertexAtDepth(9, 9, 0.125), glEnd();
        glPopName();
        glBegin(GL_POINTS), glVertex2f(-5, 5), glEnd();
        glRasterPos2f(-5, 5);
        glInitNames();
        glRasterPos2f(5, 5);
    });
    EXPECT_EQ(hits.count, 3);
    const Words& w = hits.words;
    // A record has a name count, two depths and the names, so the three take 5 + 5 + 3 = 13 words.
    ASSERT_EQ(w.size(), 13u);
    EXPECT_EQ((Words{w[0], w[3], w[4], w[5], w[8], w[9], w[10]}), (Words{2, 7, 8, 2, 7, 9, 0}));
    for (const auto& [at, depth] : {std::pair{1, 0.25}, {2, 0.75}, {6, 0.125}, {7, 0.875}, {11, 0.5}, {12, 0.5}}) {
        expectDepth(w[at], depth);
    }
}

TEST(Selection, OverflowCutsTheRecord) {
    GlWindow window;
    window.usePixelCoordinates();
    for (int capacity = 0; capacity <= 5; ++capacity) {
        const Hits hits =
            select([] { glPushName(1), glPushName(2), drawTriangle(0, 1), drawTriangle(0, 1); }, capacity);
        // The merged record needs five words: the count 2, two depths and two names. Any smaller
        // buffer reports -1, yet is still filled to its last word.
        EXPECT_EQ(hits.count, capacity == 5 ? 1 : -1);
        EXPECT_EQ(static_cast<int>(hits.words.size()), capacity);
    }
}

// The triangle is cut by both the near and the far plane, where rounding can leave the depth range.
TEST(Selection, DepthsSpanTheRangeWithoutWrapping) {
    GlWindow window;
    window.usePixelCoordinates();
    for (float beyond : {0.0f, 0.1f, 0.3f, 0.7f, 3.3f}) {
        const Words words = select([&] { drawTriangle(-beyond, 1 + beyond); }).words;
        // No name is pushed, so the record is just a count of 0 and the two depths.
        ASSERT_EQ(words.size(), 3u);
        EXPECT_LE(words[1], 4096u);
        EXPECT_LE(words[2], 0xFFFFF700);
        // If the farthest depth wrapped past 2^32 it would come out tiny and fail here; a nearest
        // depth that wrapped below 0 would be huge and fail the first check.
        EXPECT_GE(words[2], 0xFFFFE000);
    }
}

// OpenGL maps window z from 0 to 1 onto 0 to 2^32 - 1 in a hit record, whatever depth buffer the context has, if any.
class SelectionDepths : public testing::TestWithParam<Road> {};

TEST_P(SelectionDepths, CoverTheWholeRangeWithAnyDepthBuffer) {
    selectRoad(GetParam());
    const struct {
        const char* forcedBits;  // null for the pixel format's own 16 bits
        bool depth;
    } contexts[] = {{nullptr, true}, {nullptr, false}, {"24", true}, {"32", true}, {"32", false}};
    for (const auto& [forcedBits, depth] : contexts) {
        SCOPED_TRACE(testing::Message() << (depth ? "depth bits " : "no depth buffer, bits ")
                                        << (forcedBits ? forcedBits : "16"));
        // Set before the window is created, and removed for the null case so that the previous
        // round's value does not carry over.
        forcedBits ? setenv("GLFORCEZBITS", forcedBits, true) : unsetenv("GLFORCEZBITS");
        GlWindow window({.depth = depth});
        window.usePixelCoordinates();
        // Makes one hit each by a point, a line, a polygon and a raster position. Every one has a
        // single name, so each record is four words long and the whole is 16.
        const Hits hits = select([] {
            glPushName(1);
            glBegin(GL_POINTS), vertexAtDepth(5, 5, 0.5), glEnd();
            glLoadName(2);
            glBegin(GL_LINES), vertexAtDepth(5, 5, 0.375), vertexAtDepth(20, 30, 0.125), glEnd();
            glLoadName(3);
            glBegin(GL_POLYGON);
            for (const auto& [x, y, depth] : {std::tuple{10, 10, 0.3f}, {40, 10, 0.9f}, {40, 40, 0.6f}, {10, 40, 0.7f}})
                vertexAtDepth(x, y, depth);
            glEnd();
            glLoadName(4);
            glRasterPos3f(5, 5, 1 - 2 * 0.8f);
        });
        EXPECT_EQ(hits.count, 4);
        ASSERT_EQ(hits.words.size(), 16u);
        // Nearest and farthest depth of each record. The point and the raster position have a
        // single depth, so both values agree.
        const double depths[][2] = {{0.5, 0.5}, {0.125, 0.375}, {0.3, 0.9}, {0.8, 0.8}};
        for (int record = 0; record < 4; ++record) {
            const GLuint* words = &hits.words[4 * record];
            EXPECT_EQ(words[0], 1u);
            EXPECT_EQ(words[3], GLuint(record + 1));
            expectDepth(words[1], depths[record][0]);
            expectDepth(words[2], depths[record][1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SelectionDepths, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

TEST(Selection, CulledFacesDoNotHit) {
    GlWindow window;
    window.usePixelCoordinates();
    // Facing is a property of the polygon, so culling must apply even when only its corners are
    // drawn as points.
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    const struct {
        GLenum frontFace, cullFace;
        int hits;
    } cases[] = {{GL_CCW, GL_BACK, 1},
                 {GL_CCW, GL_FRONT, 0},
                 {GL_CW, GL_BACK, 0},
                 {GL_CW, GL_FRONT, 1},
                 {GL_CCW, GL_FRONT_AND_BACK, 0}};
    // The triangle runs counter-clockwise, so it is a front face under GL_CCW and a back face
    // under GL_CW. It is then drawn again without culling, to show that a missing hit came from
    // culling alone.
    for (const auto& [frontFace, cullFace, hits] : cases) {
        glFrontFace(frontFace);
        glCullFace(cullFace);
        glEnable(GL_CULL_FACE);
        EXPECT_EQ(select([] { drawTriangle(0, 1); }).count, hits);
        glDisable(GL_CULL_FACE);
        EXPECT_EQ(select([] { drawTriangle(0, 1); }).count, 1);
    }
}

TEST(Selection, NameStackErrors) {
    GlWindow window;
    // The second pop and the load would both fail on an empty stack if selection were active.
    glPushName(1), glPopName(), glPopName(), glLoadName(1);
    EXPECT_EQ(glGetError(), GL_NO_ERROR) << "names are ignored outside selection mode";
    glSelectBuffer(-1, nullptr);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);

    select([] {
        glSelectBuffer(0, nullptr);
        EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
        // Entering selection mode empties the name stack, so there is nothing to pop, nor any top
        // name for glLoadName to replace.
        glPopName();
        EXPECT_EQ(glGetError(), GL_STACK_UNDERFLOW);
        glLoadName(1);
        EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
        glBegin(GL_POINTS), glPushName(1), glEnd();
        EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
        // All 128 names fit only if the push between glBegin and glEnd was really ignored. The one
        // after them must fail and leave the depth at 128.
        for (GLuint name = 0; name < 128; ++name) glPushName(name);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        glPushName(128);
        EXPECT_EQ(glGetError(), GL_STACK_OVERFLOW);
        EXPECT_EQ(getInteger(GL_NAME_STACK_DEPTH), 128);
    });
}

}  // namespace
}  // namespace sarne::test
