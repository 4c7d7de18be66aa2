// Array draws in lists: recorded as the commands that their elements stand for, and refused, as the draw commands
// themselves are, where the list runs inside an open primitive.
#include <functional>

#include "tests/dlist/list_helpers.h"

namespace sarne::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

struct Corner {
    GLfloat x, y;
};

// A red quad over the right half of a 16 x 16 window. The triangle over the left half has its own colour.
constexpr Corner kQuad[] = {{8, 0}, {16, 0}, {16, 16}, {8, 16}};
constexpr GLfloat kQuadColors[4][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
constexpr GLubyte kByteIndices[] = {2, 3, 0, 1};  // the same quad, from another corner
constexpr GLushort kShortIndices[] = {2, 3, 0, 1};
constexpr GLuint kIntIndices[] = {2, 3, 0, 1};

const std::pair<const char*, void (*)()> kDraws[] = {
    {"DrawArrays", [] { glDrawArrays(GL_QUADS, 0, 4); }},
    {"DrawArraysEXT", [] { glDrawArraysEXT(GL_QUADS, 0, 4); }},
    {"UnsignedBytes", [] { glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, kByteIndices); }},
    {"UnsignedShorts", [] { glDrawElements(GL_QUADS, 4, GL_UNSIGNED_SHORT, kShortIndices); }},
    {"UnsignedInts", [] { glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, kIntIndices); }},
};

void beginTriangle() {
    glBegin(GL_TRIANGLES);
    glColor3f(0, 1, 0);
    glVertex2f(1, 1);
}

// The second vertex takes the current colour, which a refused draw must not have changed.
void endTriangle() {
    glVertex2f(7, 1);
    glColor3f(0, 0, 1);
    glVertex2f(1, 14);
    glEnd();
}

// The vertex cache, whose glBegin the list's batches expect, or primitive assembly.
struct Setting {
    Road road;
    bool vertexCache;
};

Road prepare(const Setting& setting) {
    setenv("__GL_VCACHE", setting.vertexCache ? "1" : "0", true);
    return setting.road;
}

class ListedArrayDraws : public testing::TestWithParam<Setting> {
protected:
    ListedArrayDraws() {
        window.usePixelCoordinates();
        glDisable(GL_DITHER);
        glVertexPointer(2, GL_FLOAT, 0, kQuad);
        glColorPointer(3, GL_FLOAT, 0, kQuadColors);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }

    ~ListedArrayDraws() override { EXPECT_EQ(host::engine().counts().triangles > 0, GetParam().road == Road::Chip); }

    Image pictureOf(const std::function<void()>& commands) const {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        commands();
        return window.read();
    }

    GlWindow window{prepare(GetParam()), {.width = 16, .height = 16}};
};

// The refused draw leaves the primitive as it was, the current colour included, and its error is raised each time.
TEST_P(ListedArrayDraws, InsideAnOpenPrimitiveDrawNothing) {
    const Image triangle = pictureOf([] { beginTriangle(), endTriangle(); });
    ASSERT_NE(triangle.pixels, pictureOf([] {}).pixels);
    for (const auto& [name, draw] : kDraws) {
        SCOPED_TRACE(name);
        compile(1, draw);
        compile(2, [] { glCallList(1); });
        compile(3, [&] { beginTriangle(), draw(), endTriangle(); });
        const std::pair<const char*, std::function<void()>> calls[] = {
            {"called in a primitive", [] { beginTriangle(), glCallList(1), endTriangle(); }},
            {"called by a list in a primitive", [] { beginTriangle(), glCallList(2), endTriangle(); }},
            {"compiled in a primitive", [] { glCallList(3); }},
            {"compiled and executed in a primitive",
             [&] {
                 compile(
                     4, [&] { beginTriangle(), draw(), endTriangle(); }, GL_COMPILE_AND_EXECUTE);
             }},
            {"called after compiling and executing", [] { glCallList(4); }},
        };
        for (const auto& [how, commands] : calls) {
            SCOPED_TRACE(how);
            EXPECT_TRUE(picturesMatch(pictureOf(commands), triangle));
            EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
            EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        }
    }
}

// Outside a primitive the guard lets the draw through, and an element given between glBegin and glEnd is allowed.
TEST_P(ListedArrayDraws, OutsideAPrimitiveDrawAsTheCommandDoes) {
    const Image quad = pictureOf(kDraws[0].second);
    ASSERT_EQ(colorDistance(quad.window(12, 8), kRed), 0);
    ASSERT_EQ(colorDistance(quad.window(3, 8), kBlack), 0);
    const auto elements = [] {
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) glArrayElement(i);
        glEnd();
    };
    for (const auto& [name, draw] : kDraws) {
        for (const GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
            SCOPED_TRACE(testing::Message() << name << (mode == GL_COMPILE ? " compiled" : " compiled and executed"));
            const Image executed = pictureOf([&] { compile(1, draw, mode); });
            EXPECT_TRUE(picturesMatch(executed, mode == GL_COMPILE ? pictureOf([] {}) : quad));
            EXPECT_TRUE(picturesMatch(pictureOf([] { glCallList(1); }), quad));
            EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        }
    }
    compile(1, elements);
    EXPECT_TRUE(picturesMatch(pictureOf([] { glCallList(1); }), quad));
    const auto elementInTriangle = [] { beginTriangle(), glArrayElement(1), glVertex2f(1, 14), glEnd(); };
    compile(1, elementInTriangle);
    const Image listed = pictureOf([] { glCallList(1); });
    EXPECT_TRUE(picturesMatch(listed, pictureOf(elementInTriangle)));
    EXPECT_NE(listed.pixels, pictureOf([] {}).pixels);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The first 256 KB block of a list has room for the guard, the glBegin and the vertices of this draw, but not for its
// glEnd: 10915 tokens of 24 bytes, then 24 + 24 + 4 x 32 bytes leave 8, where the glEnd takes 24.
TEST(ListedArrayDraw, ThatCannotBeRecordedToItsEndIsLeftOut) {
    const GlWindow window({.width = 16, .height = 16});
    glVertexPointer(2, GL_FLOAT, 0, kQuad);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_QUADS, 0, 0);  // validates now, so that recording allocates nothing but list memory
    constexpr int kTokens = 10915;
    const int failures = host::failureCount();
    compile(1, [] {
        for (int i = 0; i < kTokens; ++i) glPassThrough(1);
        host::failAllocation();
        glDrawArrays(GL_QUADS, 0, 4);
        glPassThrough(2);
    });
    EXPECT_EQ(host::failureCount(), failures + 1);
    EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});

    std::vector<GLfloat> feedback(2 * kTokens + 64);
    glFeedbackBuffer(feedback.size(), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(1);
    EXPECT_EQ(glRenderMode(GL_RENDER), 2 * (kTokens + 1));
    EXPECT_EQ(feedback[2 * kTokens + 1], 2.0f);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

INSTANTIATE_TEST_SUITE_P(Lists, ListedArrayDraws,
                         testing::Values(Setting{Road::Chip, true}, Setting{Road::Mmx, true},
                                         Setting{Road::Chip, false}),
                         [](const auto& info) {
                             return roadName(info.param.road) + (info.param.vertexCache ? "" : "WithoutCache");
                         });

}  // namespace
}  // namespace sarne::test
