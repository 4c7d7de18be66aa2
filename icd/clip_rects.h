// The rectangles of a drawable that may be drawn into: what no other window covers, cut to the scissor box.
#pragma once

#include "drawable.h"

struct _RGNDATA;

namespace sarne {

// Makes room for the first few rectangles.
bool createClipRects(GlDrawable* drawable);

void __wglSetDrawableScissor(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);

// Takes the rectangles from a region of the screen; without one, all of the drawable is visible.
// When memory is short it returns false, and nothing is visible.
bool __wglSetClipRects(GlDrawable* drawable, const _RGNDATA* region);

// The part of `rect` inside `box`; if there is none, an empty rectangle on the edge of `box`.
GlRect clampRect(const GlRect& rect, const GlRect& box);

// Both take biased window coordinates. The second ignores the scissor box, as reading pixels must.
bool __wglPointInClipRects(GlContext* ctx, int32_t x, int32_t y);
bool __wglPointIsVisible(GlContext* ctx, int32_t x, int32_t y);

}  // namespace sarne
