// The fast path's generic triangle set-up, for the states that the generated one does not cover.
#pragma once

#include "vertex.h"

namespace sarne {

// A `procs.fillTriangle` that draws through the spanlet chain. A pixel centre exactly on an edge is outside on the side
// of smaller x or y, and inside on the other. Returns 0 for a triangle without area.
int FASTCALL __glFillTriangleGeneric(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

}  // namespace sarne
