// The fill procedures that send one triangle at a time.
#pragma once

#include "base.h"

namespace sarne {

struct GlVertex;

// As three vertices, which the engine sets up.
int FASTCALL __hwTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

// The same, after halving the edges that are too long for the engine.
int FASTCALL __hwSplitTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

// As edges and gradients, set up by the processor.
int FASTCALL __hwHostTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

}  // namespace sarne
