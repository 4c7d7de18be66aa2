// How many values the vector forms of the fog, light and material commands read for a parameter name; -1 for a name
// that they do not know. Display lists size their records by these.
#pragma once

#include "gl_types.h"

namespace sarne {

int __glCountFogfParams(GLenum pname);
int __glCountLightfParams(GLenum pname);
int __glCountLightModelfParams(GLenum pname);
int __glCountMaterialfParams(GLenum pname);

constexpr auto __glCountFogiParams = __glCountFogfParams;
constexpr auto __glCountLightiParams = __glCountLightfParams;
constexpr auto __glCountLightModeliParams = __glCountLightModelfParams;
constexpr auto __glCountMaterialiParams = __glCountMaterialfParams;

}  // namespace sarne
