// Line segments: clipping, and the renderer of the generic rasteriser. The second vertex is the provoking one.
#pragma once

#include "context.h"

namespace sarne {

// `procs.clipLine`
void __glClipTestLineSmooth(GlContext* ctx, GlVertex* a, GlVertex* b);
void __glClipTestLineFlat(GlContext* ctx, GlVertex* a, GlVertex* b);

// Clips against the user planes and the view volume and passes what is left to `procs.renderLine`.
void __glClipLineSegment(GlContext* ctx, GlVertex* a, GlVertex* b);

// `procs.renderLine`. The second goes in front of `procs.renderLineSaved` for flat shading with per-vertex fog.
void __glDrawLineSegment(GlContext* ctx, GlVertex* a, GlVertex* b);
void __glDrawLineSegmentFogged(GlContext* ctx, GlVertex* a, GlVertex* b);

}  // namespace sarne
