// The fast path's generic triangle set-up, for the states that the generated one does not cover.
#pragma once

#include "vertex.h"

namespace sarne {

// Both set-ups raise a vertex's depth to at least this. Depths are stepped as unsigned integers, so one that the
// division by w or a rounded step took below 0 would come out as the farthest. A 16-bit buffer stores only the upper
// half, and a sixteenth of its unit covers the rounding of all the steps across the largest viewport.
constexpr float nearestVertexDepth(bool wideDepth) { return wideDepth ? 0 : 0x1000; }

// A `procs.fillTriangle` that draws through the spanlet chain. A pixel centre exactly on an edge is outside on the side
// of smaller x or y, and inside on the other. Returns 0 for a triangle without area.
int FASTCALL __glFillTriangleGeneric(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

}  // namespace sarne
