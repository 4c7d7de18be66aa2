// The region in which GL_WIN_swap_hint's rectangles are collected from one swap to the next.
#pragma once

#include "drawable.h"

namespace sarne {

bool createSwapHints(GlDrawable* drawable);

// The rectangle is in GL's window coordinates. False when memory is short; the region is unchanged then.
bool __wglAddSwapHintRect(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
void __wglClearSwapHintRects(GlDrawableBuffers* buffers);

}  // namespace sarne
