// OpenGL 1.1 as an application sees it: the loader's 336 entry points, and a pointer type for each extension command
// that wglGetProcAddress may hand out (PFNglColorTableEXT and so on).
#pragma once

#include "commands.h"
#include "gl_types.h"

extern "C" {
#define X(name, kind, Result, parameters) Result GLAPIENTRY gl##name parameters;
SARNE_CORE_COMMANDS(X)
#undef X
}

#define X(name, kind, Result, parameters) using PFNgl##name = Result(GLAPIENTRY*) parameters;
SARNE_EXTENSION_COMMANDS(X)
#undef X
