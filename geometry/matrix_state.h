// The matrix stacks and what is derived from their tops: the composite eagerly, the modelview inverse on demand.
#pragma once

#include "context.h"

namespace sarne {

// Allocates the stacks and the clipper's scratch vertices and loads the defaults; false when memory runs out.
bool __glSetUpTransformState(GlContext* ctx);
void freeTransformState(GlContext* ctx);

void __glPushModelviewMatrix(GlContext* ctx);
void __glPopModelviewMatrix(GlContext* ctx);
void __glLoadModelviewIdentity(GlContext* ctx);
void __glPushProjectionMatrix(GlContext* ctx);
void __glPopProjectionMatrix(GlContext* ctx);
void __glLoadProjectionIdentity(GlContext* ctx);
void __glPushTextureMatrix(GlContext* ctx);
void __glPopTextureMatrix(GlContext* ctx);
void __glLoadTextureIdentity(GlContext* ctx);

// These two act on the top of the current matrix mode's stack.
using GlMatrixOperation = void (*)(GlContext* ctx, GlMatrix* matrix, const void* operand);
void __glLoadCurrentMatrix(GlContext* ctx, const GlMatrix* matrix);
void __glModifyCurrentMatrix(GlContext* ctx, GlMatrixOperation operation, const void* operand);

// Gives the composite, whose values are up to date, its type and transforms, and chooses the vertex procedures again.
void __glUpdateCompositeMatrix(GlContext* ctx, GlMatrix* composite);
void __glRefreshModelviewInverse(GlContext* ctx, GlMatrixStackEntry* entry);
void __glUpdateCullVertexEye(GlContext* ctx);

// The modelview's transposed inverse, refreshed if it is stale.
inline const GlMatrix& modelviewInverse(GlContext* ctx) {
    GlMatrixStackEntry* top = ctx->matrixStacks.modelviewTop;
    if (top->inverseStale) ctx->procs.refreshModelviewInverse(ctx, top);
    return top->inverse;
}

}  // namespace sarne
