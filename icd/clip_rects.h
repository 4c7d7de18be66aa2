// The rectangles of a drawable that may be drawn into: what no other window covers, cut to the scissor box.
#pragma once

#include "drawable.h"

struct _RGNDATA;

namespace sarne {

void __wglSetDrawableScissor(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);

// Takes the rectangles from a region of the screen; without one, all of the drawable is visible.
void __wglSetClipRects(GlDrawable* drawable, const _RGNDATA* region);

// Both take biased window coordinates. The second ignores the scissor box, as reading pixels must.
bool __wglPointInClipRects(GlContext* ctx, int32_t x, int32_t y);
bool __wglPointIsVisible(GlContext* ctx, int32_t x, int32_t y);

}  // namespace sarne
