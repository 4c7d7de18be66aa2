// Batches: whole runs of triangles, quads or a polygon, sent through the engine's three vertex slots.
#pragma once

#include "base.h"

namespace sarne {

// Fills `procs.hwBatch` and `procs.hwClippedPolygon`. Without `judgeFacing` (nothing is culled and lighting is
// one-sided) the runs get the renderers that compute no areas.
void installBatchRenderers(GlContext* ctx, bool smooth, bool judgeFacing);

// Closes a pass with the dummy triangle.
void __hwSendVertexList(GlContext* ctx);

}  // namespace sarne
