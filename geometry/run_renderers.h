// The run renderers, which draw the primitives of one mode over vertices in the shared vertex buffer.
#pragma once

#include "vertex_arrays.h"

namespace sarne {

// Fills vertexArrays.renderMode.
void installRunRenderers(GlContext* ctx);

constexpr bool isLineMode(GLenum mode) { return mode == GL_LINES || mode == GL_LINE_LOOP || mode == GL_LINE_STRIP; }

// Whether a primitive's first vertex is needed up to its end, as the centre of a fan is.
constexpr bool keepsFirstVertex(GLenum mode) {
    return mode == GL_LINE_LOOP || mode == GL_TRIANGLE_FAN || mode == GL_POLYGON;
}

// How many vertices the next piece of a long primitive starts with.
constexpr int carriedCount(GLenum mode) {
    if (mode == GL_LINE_STRIP) return 1;
    return keepsFirstVertex(mode) || mode == GL_TRIANGLE_STRIP || mode == GL_QUAD_STRIP ? 2 : 0;
}

// The fewest vertices that draw anything.
constexpr int kMinimumCount[kPrimitiveModeCount] = {1, 2, 2, 2, 3, 3, 3, 4, 4, 3};

// Moves the vertices that a piece of `count` shares with the next one to its start.
inline void carrySharedVertices(GLenum mode, GlVertex* piece, int count) {
    const int carried = carriedCount(mode);
    for (int i = keepsFirstVertex(mode); i < carried; ++i) copyVertex(piece + i, piece + count - carried + i);
}

}  // namespace sarne
