// Feedback mode: the render procedures that write primitives into the application's buffer instead of drawing them.
#pragma once

#include "base.h"

namespace sarne {

struct GlVertex;

void __glFeedbackPoint(GlContext* ctx, GlVertex* v);
void __glFeedbackLine(GlContext* ctx, GlVertex* v0, GlVertex* v1);
void __glFeedbackTriangle(GlContext* ctx, GlVertex* v0, GlVertex* v1, GlVertex* v2);

// The command's token, then the raster position.
void __glFeedbackBitmap(GlContext* ctx, GlVertex* rasterPos);
void __glFeedbackDrawPixels(GlContext* ctx, GlVertex* rasterPos);
void __glFeedbackCopyPixels(GlContext* ctx, GlVertex* rasterPos);

}  // namespace sarne
