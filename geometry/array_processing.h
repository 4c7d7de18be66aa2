// The batched way of drawing arrays: its validation, and the routines that fill the slots of the vertex buffer.
#pragma once

#include "context.h"
#include "geometry/matrix_math.h"

namespace sarne {

// `processIndex` when every attribute is needed, edge flags included.
constexpr int kProcessEverything = -1;

// False when the vertex buffer cannot be allocated.
bool __glInitVertexArrays(GlContext* ctx);
void __glFreeVertexArrays(GlContext* ctx);

void __glValidateVertexArrays(GlContext* ctx);
void __glChooseArrayVertexProcs(GlContext* ctx);

// Derives the cull-vertex bits of `flags`, and `cullFlags`, from the state.
void setUpCullVertexTest(GlContext* ctx);

// Points compositeTransform, clipProject and completeVertex at the procedures for this many coordinates.
void selectVertexSize(GlContext* ctx, int coordinates);

// The table's routine for the arrays in use, as opposed to a generated one.
GlProcessVertexProc tableProcessRoutine(const GlContext* ctx);

// The procedures for processRun, processRunInner and transformVertex.
void __glProcessArrayIndexed(GlContext* ctx, int slot, int position, int count, const uint32_t* indices);
void __glRefetchArrayVertices(GlContext* ctx, int slot, int element, int count);
void __glRefetchArrayVertex(GlContext* ctx, GlVertex* v, int element);

// The 3DNow! kernels are faster than generated x87 code, which also leaves out what feedback and selection report.
inline bool prefersGeneratedVertexRoutines(const GlContext* ctx) {
    return !(ctx->cpuFeatures & kCpu3dNow) && ctx->renderMode == GL_RENDER;
}

// Sets VERTEX_CULLED by the side of the viewer that the normal points to. The test is made in object space, so a
// vertex whose normal has left it has had its test.
inline void applyCullVertexTest(const GlContext* ctx, GlVertex* v) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    if (!(arrays.flags & ARRAYS_CULL_VERTEX) || (v->flags & VERTEX_EYE_NORMAL)) return;
    GlVector3 toViewer = xyz(ctx->cullVertexObjectEye);
    if (arrays.flags & ARRAYS_CULL_POINT) {
        toViewer = {toViewer.x - v->obj.x, toViewer.y - v->obj.y, toViewer.z - v->obj.z};
    }
    v->flags |= arrays.cullFlags[dot3(v->normal, toViewer) > 0 ? 0 : 1];
}

// For vertices that are in their slots already, as the vertex cache's are; the element is ignored.
void FASTCALL __glProcessArrayVertices(GlContext* ctx, int slot, int element, int count);
void __glTransformArrayVertex(GlContext* ctx, GlVertex* v, int element);

// For a change that alters what processing makes of a vertex: a resident locked range must be processed again.
inline void invalidateResidentVertices(GlContext* ctx) { ctx->vertexArrays.flags |= ARRAYS_STALE; }

// For the vertex chooser. Matrices change too often to follow each time, so the next batched draw catches up.
inline void invalidateArrayProcs(GlContext* ctx) { ctx->vertexArrays.procsOutdated = true; }

}  // namespace sarne
