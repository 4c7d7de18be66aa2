// The two ways of showing a window's back buffer. Both move all of its visible rectangles, whatever the scissor box
// and the swap hints say.
#pragma once

#include "drawable.h"

namespace sarne {

bool __wglSwapByBlit(GlDrawable* drawable);  // by the chip, out of video memory
bool __wglSwapByCopy(GlDrawable* drawable);  // by the processor, out of system memory

}  // namespace sarne
