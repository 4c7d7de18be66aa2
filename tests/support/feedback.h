// Drawing in feedback mode and getting the result back as records.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "tests/support/gl.h"

namespace sarne::test {

struct FeedbackVertex {
    float x, y, z, w;
    std::array<float, 4> color, texCoord;
};

struct FeedbackRecord {
    GLenum token;
    std::vector<FeedbackVertex> vertices;
    float passedThrough = 0;
};

// With GL_4D_COLOR_TEXTURE, in an RGBA context. An overflow of `capacity` values fails the test.
std::vector<FeedbackRecord> feedbackOf(const std::function<void()>& draw, int capacity = 4096);

// The vertices of all those records, in order.
std::vector<FeedbackVertex> feedbackVerticesOf(const std::function<void()>& draw, int capacity = 4096);

}  // namespace sarne::test
