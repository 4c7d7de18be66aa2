/*
 * Draws in feedback mode and parses the flat array of floats that GL fills into records. A single
 * position walks the array: a token, then the value or vertex count that some tokens carry, then
 * the vertices. The plain vertex list is made by joining those records.
 */
#include "tests/support/feedback.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sarne::test {

std::vector<FeedbackRecord> feedbackOf(const std::function<void()>& draw, int capacity) {
    std::vector<float> values(capacity);
    glFeedbackBuffer(capacity, GL_4D_COLOR_TEXTURE, values.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, or a negative number on
    // overflow, in which case the loop below never runs.
    const int count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "the feedback buffer overflowed";

    std::vector<FeedbackRecord> records;
    for (int at = 0; at < count;) {
        FeedbackRecord& record = records.emplace_back(static_cast<GLenum>(values[at++]));
        switch (record.token) {
        case GL_PASS_THROUGH_TOKEN: record.passedThrough = values[at++]; break;
        case GL_POLYGON_TOKEN: record.vertices.resize(values[at++]); break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: record.vertices.resize(2); break;
        default: record.vertices.resize(1);
        }
        // A vertex takes 12 floats in the order of the struct's fields, so a triangle uses 1 + 1 +
        // 36 = 38 values.
        for (FeedbackVertex& vertex : record.vertices) {
            std::memcpy(&vertex, &values[at], sizeof vertex);
            at += sizeof vertex / sizeof(float);
        }
    }
    return records;
}

std::vector<FeedbackVertex> feedbackVerticesOf(const std::function<void()>& draw, int capacity) {
    std::vector<FeedbackVertex> vertices;
    for (const FeedbackRecord& record : feedbackOf(draw, capacity)) {
        vertices.insert(vertices.end(), record.vertices.begin(), record.vertices.end());
    }
    return vertices;
}

}  // namespace sarne::test
