// The sixteen logic operations on whole pixels, bits without colour included.
#pragma once

#include "base.h"

namespace sarne {

// Computes a logic operation on a source and a destination pixel, and tells which operations need
// no source.
constexpr bool logicOpUsesSource(GLenum op) {
    return op != GL_CLEAR && op != GL_NOOP && op != GL_INVERT && op != GL_SET;
}

// Works on all 32 bits: GL_INVERT of 0x0F gives 0xFFFFFFF0, so bits above a narrower pixel are
// left for the store to drop.
constexpr uint32_t spanletLogicOp(GLenum op, uint32_t s, uint32_t d) {
    switch (op) {
    case GL_CLEAR: return 0;
    case GL_AND: return s & d;
    case GL_AND_REVERSE: return s & ~d;
    case GL_AND_INVERTED: return ~s & d;
    case GL_NOOP: return d;
    case GL_XOR: return s ^ d;
    case GL_OR: return s | d;
    case GL_NOR: return ~(s | d);
    case GL_EQUIV: return ~(s ^ d);
    case GL_INVERT: return ~d;
    case GL_OR_REVERSE: return s | ~d;
    case GL_COPY_INVERTED: return ~s;
    case GL_OR_INVERTED: return ~s | d;
    case GL_NAND: return ~(s & d);
    case GL_SET: return ~0u;
    // GL_COPY ends here.
    default: return s;
    }
}

}  // namespace sarne
