// The eight comparison functions of the alpha, stencil and depth tests.
#pragma once

#include "gl_types.h"

namespace sarne {

template <class Value>
constexpr bool holds(GLenum func, Value incoming, Value against) {
    switch (func) {
    case GL_LESS: return incoming < against;
    case GL_EQUAL: return incoming == against;
    case GL_LEQUAL: return incoming <= against;
    case GL_GREATER: return incoming > against;
    case GL_NOTEQUAL: return incoming != against;
    case GL_GEQUAL: return incoming >= against;
    default: return func == GL_ALWAYS;
    }
}

}  // namespace sarne
