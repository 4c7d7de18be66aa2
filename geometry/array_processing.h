// The batched way of drawing arrays: its vertex buffer, its validation, and the routines that fill the slots.
#pragma once

#include "context.h"

namespace sarne {

// False when the vertex buffer cannot be allocated.
bool __glInitVertexArrays(GlContext* ctx);
void __glFreeVertexArrays(GlContext* ctx);

void __glValidateVertexArrays(GlContext* ctx);
void __glChooseArrayVertexProcs(GlContext* ctx);

// Makes room for `count` vertices, the first of them as slot `first`. False, with nothing changed, when it cannot.
bool __glSizeArrayVertexBuffer(GlContext* ctx, int first, int count);

// For vertices that are in their slots already, as the vertex cache's are; the element is ignored.
void FASTCALL __glProcessArrayVertices(GlContext* ctx, int slot, int element, int count);
void __glTransformArrayVertex(GlContext* ctx, GlVertex* v, int element);

// For a change that alters what processing makes of a vertex: a resident locked range must be processed again.
inline void invalidateResidentVertices(GlContext* ctx) { ctx->vertexArrays.flags |= ARRAYS_STALE; }

// For the vertex chooser. Matrices change too often to follow each time, so the next batched draw catches up.
inline void invalidateArrayProcs(GlContext* ctx) { ctx->vertexArrays.procsOutdated = true; }

}  // namespace sarne
