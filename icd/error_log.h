// The log for developers, which goes to the debugger and, when switched on, to OGLError.txt; and the reporting of
// window-system errors to the loader.
#pragma once

#include "base.h"

namespace sarne {

// __GL_ERROR_LOG decides, or else the registry.
void __wglReadErrorLogSwitch();

// A message goes to the file or else the debugger; an error goes to both.
void __wglLogMessage(const char* text);
void __wglLogError(const char* text);

// The code for a context that the chip back end would not create or destroy.
constexpr uint32_t kErrorBackEnd = 0xC0000000;

// Logs a system error of the named call and makes it the thread's last error.
void __wglSetError(const char* name, uint32_t code);

// Logs a failed DirectDraw step with the name of its result.
void __wglLogDDrawError(const char* text, long result);

}  // namespace sarne
