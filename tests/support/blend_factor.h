// OpenGL's blend factors for one channel, all values running from 0 to 1.
#pragma once

#include <algorithm>

#include "gl_types.h"

namespace sarne::test {

// Every factor that each side of glBlendFunc takes.
constexpr GLenum kSourceFactors[] = {GL_ZERO,
                                     GL_ONE,
                                     GL_DST_COLOR,
                                     GL_ONE_MINUS_DST_COLOR,
                                     GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_ALPHA_SATURATE};
constexpr GLenum kDestinationFactors[] = {GL_ZERO,      GL_ONE,
                                          GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};

// A destination without alpha bits has alpha 1. GL_SRC_ALPHA_SATURATE is that of the colour channels.
inline double blendFactor(GLenum factor, double source, double destination, double alpha, double destinationAlpha = 1) {
    switch (factor) {
    case GL_ONE: return 1;
    case GL_SRC_COLOR: return source;
    case GL_ONE_MINUS_SRC_COLOR: return 1 - source;
    case GL_DST_COLOR: return destination;
    case GL_ONE_MINUS_DST_COLOR: return 1 - destination;
    case GL_SRC_ALPHA: return alpha;
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - alpha;
    case GL_DST_ALPHA: return destinationAlpha;
    case GL_ONE_MINUS_DST_ALPHA: return 1 - destinationAlpha;
    case GL_SRC_ALPHA_SATURATE: return std::min(alpha, 1 - destinationAlpha);
    default: return 0;
    }
}

}  // namespace sarne::test
