// OpenGL's blend factors for one channel of a destination without alpha, all values running from 0 to 1.
#pragma once

#include "gl_types.h"

namespace sarne::test {

inline double blendFactor(GLenum factor, double source, double destination, double alpha) {
    switch (factor) {
    case GL_ONE:
    case GL_DST_ALPHA: return 1;
    case GL_SRC_COLOR: return source;
    case GL_ONE_MINUS_SRC_COLOR: return 1 - source;
    case GL_DST_COLOR: return destination;
    case GL_ONE_MINUS_DST_COLOR: return 1 - destination;
    case GL_SRC_ALPHA: return alpha;
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - alpha;
    default: return 0;
    }
}

}  // namespace sarne::test
