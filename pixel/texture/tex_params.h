// How many values the parameters of glTexParameter, glTexEnv and glTexGen have; -1 for an unknown name.
#pragma once

#include "base.h"

namespace sarne {

int32_t __glCountTexParameterfValues(GLenum pname);
int32_t __glCountTexEnvfValues(GLenum pname);
int32_t __glCountTexGenfValues(GLenum pname);

constexpr auto __glCountTexParameteriValues = __glCountTexParameterfValues;
constexpr auto __glCountTexEnviValues = __glCountTexEnvfValues;
constexpr auto __glCountTexGendValues = __glCountTexGenfValues;
constexpr auto __glCountTexGeniValues = __glCountTexGenfValues;

}  // namespace sarne
