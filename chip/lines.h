// Everything that the engine's line unit draws: lines, points, and runs of lines in one colour.
//
// Lines and points fold per-vertex fog into their colours themselves, so no wrapper stands in front of them.
#pragma once

#include "base.h"

namespace sarne {

struct GlVertex;

void __hwLineFlat(GlContext* ctx, GlVertex* a, GlVertex* b);
void __hwLineSmooth(GlContext* ctx, GlVertex* a, GlVertex* b);
void __hwLineFlatDepth(GlContext* ctx, GlVertex* a, GlVertex* b);
void __hwLineSmoothDepth(GlContext* ctx, GlVertex* a, GlVertex* b);

void __hwPoint(GlContext* ctx, GlVertex* v);
void __hwPointSized(GlContext* ctx, GlVertex* v);
void __hwPointDepth(GlContext* ctx, GlVertex* v);
void __hwPointSizedDepth(GlContext* ctx, GlVertex* v);

// Width 1, without depth, texture, fog or lighting; every vertex of the run holds the same colour.
void __hwFastLineStrip(GlContext* ctx, int first, int count);
void __hwFastLineLoop(GlContext* ctx, int first, int count);
void __hwFastLines(GlContext* ctx, int first, int count);
void __hwFastLine(GlContext* ctx, GlVertex* a, GlVertex* b);

}  // namespace sarne
