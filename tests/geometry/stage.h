// What the geometry tests share: a window whose object coordinates are pixels, and the ways to hand vertices over.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "tests/support/feedback.h"
#include "tests/support/gl_window.h"

namespace sarne::test {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

// Window coordinates come in steps of 2^-11.
constexpr float kWindowTolerance = 1.0f / 1024;

// Starts from zeros, so a state with fewer than four values leaves the rest at 0.
inline Vec4 getVec4(GLenum name) {
    Vec4 value{};
    glGetFloatv(name, value.data());
    return value;
}

inline Vec4 lightParameter(GLenum light, GLenum name) {
    Vec4 value{};
    glGetLightfv(light, name, value.data());
    return value;
}

struct Stage : GlWindow {
    // The comma expression sets the size in the parameter's own copy before the base class
    // receives it. Every stage is thus 100 by 100, whatever size the caller asked for, and its
    // other settings are kept.
    explicit Stage(WindowConfig config = {}) : GlWindow((config.width = config.height = 100, config)) {
        usePixelCoordinates();
    }
};

constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Lets near() take a Vec4, a vector or a braced list alike, through implicit conversion.
struct Floats : std::vector<float> {
    using vector::vector;
    Floats(const Vec4& values) : vector(values.begin(), values.end()) {}
};

// Lists of different length count as different, and so does any NaN, because its comparison is
// false. The default tolerance equals two steps of the window coordinates.
inline testing::AssertionResult near(const Floats& actual, const Floats& expected, float tolerance = kWindowTolerance) {
    if (std::ranges::equal(actual, expected, [=](float a, float b) { return std::abs(a - b) <= tolerance; })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                       << testing::PrintToString(expected);
}

inline Vec4 positionOf(const FeedbackVertex& v) { return {v.x, v.y, v.z, v.w}; }

// The defaults let a test name only the attributes it cares about. pointArraysAt uses the struct
// directly as an interleaved array, with its size as the stride.
struct Vertex {
    Vec3 position;
    Vec4 color = {1, 1, 1, 1};
    Vec3 normal = {0, 0, 1};
    Vec4 texCoord = {0, 0, 0, 1};
    GLboolean edge = GL_TRUE;
};

// Assembly needs its switch set before the window is made; see `Stage stage = stageFor(way)`.
enum class Way { Cache, Assembly, DrawArrays, Elements, LockedElements };

inline const auto kEveryWay =
    testing::Values(Way::Cache, Way::Assembly, Way::DrawArrays, Way::Elements, Way::LockedElements);

inline std::string wayName(const testing::TestParamInfo<Way>& info) {
    // Indexed by the enumerator's value, so the order must follow that of Way. The names become
    // part of test names and must stay plain letters and digits.
    constexpr const char* kNames[] = {"Cache", "Assembly", "DrawArrays", "Elements", "LockedElements"};
    return kNames[static_cast<int>(info.param)];
}

inline Stage stageFor(Way way, const WindowConfig& config = {}) {
    // Writes the variable in both cases, so a value left by an earlier test cannot choose the
    // wrong path.
    setenv("__GL_VCACHE", way == Way::Assembly ? "0" : "1", true);
    return Stage(config);
}

inline void pointArraysAt(const Vertex* vertices) {
    // OpenGL keeps only these addresses, so the vertices must stay alive and in place until the
    // drawing call that reads them has returned.
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices->position);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &vertices->color);
    glNormalPointer(GL_FLOAT, sizeof(Vertex), &vertices->normal);
    glTexCoordPointer(4, GL_FLOAT, sizeof(Vertex), &vertices->texCoord);
    glEdgeFlagPointer(sizeof(Vertex), &vertices->edge);
    for (GLenum array :
         {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY}) {
        glEnableClientState(array);
    }
}

inline void issue(const Vertex& v) {
    glColor4fv(v.color.data());
    glNormal3fv(v.normal.data());
    glTexCoord4fv(v.texCoord.data());
    glEdgeFlag(v.edge);
    // Comes last, because glVertex issues the vertex with whatever attributes are current at that
    // moment.
    glVertex3fv(v.position.data());
}

inline void draw(Way way, GLenum mode, const std::vector<Vertex>& vertices) {
    const int count = vertices.size();
    // Both ways make the same calls. What tells them apart is the switch that stageFor set before
    // the window was made.
    if (way == Way::Cache || way == Way::Assembly) {
        glBegin(mode);
        for (const Vertex& v : vertices) issue(v);
        return glEnd();
    }
    if (way == Way::DrawArrays) {
        pointArraysAt(vertices.data());
        return glDrawArrays(mode, 0, count);
    }

    // Stored backwards and after a gap, so that element, position and slot all differ.
    constexpr int kGap = 7;
    std::vector<Vertex> stored(kGap);
    stored.insert(stored.end(), vertices.rbegin(), vertices.rend());
    std::vector<GLushort> indices(count);
    // Filled from the back: for three vertices the storage is seven blanks, then 2, 1, 0, and the
    // indices are 9, 8, 7. Index 9 thus fetches vertex 0, and the primitive still sees the
    // original order.
    std::iota(indices.rbegin(), indices.rend(), kGap);
    pointArraysAt(stored.data());
    // The locked range is exactly the one the indices use; the blanks in front stay outside it.
    if (way == Way::LockedElements) glLockArraysEXT(kGap, count);
    glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices.data());
    // The lock promises that the arrays do not change, so it must end before `stored` is freed on
    // return.
    if (way == Way::LockedElements) glUnlockArraysEXT();
}

// A plain function pointer, so the calls can be lambdas only if they capture nothing.
struct BadCall {
    void (*call)();
    GLenum error;
};

// `afterEach` can check that the call has changed nothing.
inline void expectErrors(
    std::initializer_list<BadCall> calls, const std::function<void()>& afterEach = [] {}) {
    for (int number = 0; const auto& [call, error] : calls) {
        SCOPED_TRACE(testing::Message() << "call " << number++);
        call();
        // Read after each call, which also clears the error, so that it is not charged to the next
        // call.
        EXPECT_EQ(glGetError(), error);
        afterEach();
    }
}

// Counter-clockwise around the middle of the stage. Each carries its number as s and, over 512, as red.
inline std::vector<Vertex> circle(int count, float radius = 45) {
    std::vector<Vertex> vertices;
    for (int i = 0; i < count; ++i) {
        // Vertex 0 is at the right, at (95, 50) with the default radius, and the last one stops a
        // step short of it. The default circle reaches from 5 to 95 and so stays inside the
        // window.
        const float angle = 2 * M_PI * i / count;
        vertices.push_back({.position = {50 + radius * std::cos(angle), 50 + radius * std::sin(angle), 0},
                            .color = {i / 512.0f, 0, 0, 1},
                            .texCoord = {static_cast<float>(i), 0, 0, 1}});
    }
    return vertices;
}

// Holds only while no texture matrix or coordinate generation changes s.
inline int numberOf(const FeedbackVertex& v) { return std::lround(v.texCoord[0]); }

// The view reaches from -10 to 10 along every axis.
inline void useViewOfRadius10() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    // Later matrix calls in the tests expect to change the modelview matrix, so it is made current
    // again.
    glMatrixMode(GL_MODELVIEW);
}

inline void enableWhiteTexture() {
    const GLubyte white[4] = {255, 255, 255, 255};
    // A single texel is its own complete set of mipmaps, so the texture is usable with the default
    // filter.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glEnable(GL_TEXTURE_2D);
}

// What feedback reports for a single point.
inline FeedbackVertex pointAt(const Vec4& position) {
    const auto vertices = feedbackVerticesOf([&] {
        glBegin(GL_POINTS);
        glVertex4fv(position.data());
        glEnd();
    });
    // A clipped point yields no vertex, and at() then throws instead of reading past the end.
    return vertices.at(0);
}

}  // namespace sarne::test
