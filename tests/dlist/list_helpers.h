// Compiling lists, and primitives for comparing packed batches with immediate mode.
#pragma once

#include <algorithm>
#include <cmath>

#include "tests/support/gl_window.h"

namespace sarne::test {

// Records commands into lists and runs them in feedback mode, so that a list can be compared with
// the same commands issued directly, value by value and without reading pixels.
// listMatchesImmediateMode joins the parts: it compiles list 1, overwriting what was there, traces
// the commands and then the list, and compares both traces exactly. The vertex helpers supply
// primitives with a chosen set of attributes.
template <class Commands>
void compile(GLuint list, Commands commands, GLenum mode = GL_COMPILE) {
    glNewList(list, mode);
    commands();
    glEndList();
}

// The values of the pass-through tokens that `commands` issue.
template <class Commands>
std::vector<int> tokensOf(Commands commands) {
    // A pass-through entry is a token followed by its value, so the values stand at odd places: 5
    // and 8 come back as token, 5, token, 8. The commands must draw nothing, since other entries
    // have other lengths. On overflow the count is negative and the result empty.
    std::vector<GLfloat> buffer(1024);
    glFeedbackBuffer(buffer.size(), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    commands();
    std::vector<int> tokens;
    for (int i = 1, count = glRenderMode(GL_RENDER); i < count; i += 2) tokens.push_back(buffer[i]);
    return tokens;
}

enum : unsigned { kWithNormal = 1, kWithColor = 2, kWithTexCoord = 4, kWithIndex = 8 };

// Vertices around a circle that the unit cube cuts a little.
inline void issueVertex(int i, int count, int coordinates, unsigned attribs) {
    // The attributes go before the vertex, which takes the values current at that moment. With
    // four coordinates, w is 2 and x and y are doubled, so the point stays on the same curve.
    const float angle = 6.2831853f * i / count, x = 1.05f * std::cos(angle), y = 0.9f * std::sin(angle);
    if (attribs & kWithColor) glColor4f(i % 3 * 0.5f, i % 5 * 0.25f, 0.6f, 0.75f);
    if (attribs & kWithIndex) glIndexf(i % 7 + 1);
    if (attribs & kWithNormal) glNormal3f(0.6f * x, 0.6f * y, 0.8f);
    if (attribs & kWithTexCoord) glTexCoord4f(x, y, i, 2);
    if (coordinates == 2) glVertex2f(x, y);
    if (coordinates == 3) glVertex3f(x, y, 0.25f * x);
    if (coordinates == 4) glVertex4f(2 * x, 2 * y, 0.5f * y, 2);
}

inline void issuePrimitive(GLenum mode, int count, int coordinates, unsigned attribs) {
    glBegin(mode);
    for (int i = 0; i < count; ++i) issueVertex(i, count, coordinates, attribs);
    glEnd();
}

// What `commands` put into the feedback buffer, followed by the current attributes that they leave.
template <class Commands>
std::vector<GLfloat> traceOf(Commands commands) {
    std::vector<GLfloat> values(32768);
    // Popped only after the current values are read, so that the next trace starts from the same
    // state as this one.
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glFeedbackBuffer(values.size(), GL_4D_COLOR_TEXTURE, values.data());
    glRenderMode(GL_FEEDBACK);
    commands();
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GT(count, 0);
    values.resize(std::max(count, 0));
    for (const GLenum name : {GL_CURRENT_COLOR, GL_CURRENT_INDEX, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS}) {
        // Each state gets four places; those a query does not fill, such as three of the index's,
        // stay 0 and compare equal.
        values.resize(values.size() + 4);
        glGetFloatv(name, &values[values.size() - 4]);
    }
    glPopAttrib();
    return values;
}

template <class Commands>
testing::AssertionResult listMatchesImmediateMode(Commands commands) {
    compile(1, commands);
    const std::vector<GLfloat> immediate = traceOf(commands), listed = traceOf([] { glCallList(1); });
    if (listed == immediate && glGetError() == GL_NO_ERROR) return testing::AssertionSuccess();
    return testing::AssertionFailure() << listed.size() << " values for " << immediate.size() << ", differing from "
                                       << std::ranges::mismatch(listed, immediate).in1 - listed.begin();
}

}  // namespace sarne::test
