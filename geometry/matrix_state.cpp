// The three matrix stacks. Every change of the modelview or projection brings the composite up to date at once, so
// that a vertex needs one transform. Each projection gets a serial number, which lets a modelview pop tell whether
// the composite that it uncovers still holds.
#include "geometry/matrix_state.h"

#include "core/command.h"
#include "core/memory.h"
#include "geometry/array_processing.h"
#include "geometry/matrix_math.h"
#include "geometry/polygon_clip.h"
#include "geometry/transforms.h"
#include "geometry/viewport.h"

namespace sarne {
namespace {

void multiplyComposite(GlContext* ctx) {
    GlMatrixStackEntry* modelview = ctx->matrixStacks.modelviewTop;
    const GlMatrixStackEntry* projection = ctx->matrixStacks.projectionTop;
    // Records which projection went into the composite, for updateCompositeAfterPop to compare.
    modelview->projectionSerial = projection->projectionSerial;
    ctx->procs.multiplyMatrix(&modelview->composite, &modelview->matrix, &projection->matrix);
}

void updateComposite(GlContext* ctx) { ctx->procs.updateComposite(ctx, &ctx->matrixStacks.modelviewTop->composite); }

void rebuildComposite(GlContext* ctx) {
    multiplyComposite(ctx);
    updateComposite(ctx);
}

// Serves both stacks. Equal serials mean that the uncovered composite was made with the projection
// now on top, so the multiplication is saved. The type, transforms and vertex procedures are
// chosen again in either case, since they followed the entry just popped.
void updateCompositeAfterPop(GlContext* ctx) {
    const GlMatrixStacks& stacks = ctx->matrixStacks;
    if (stacks.modelviewTop->projectionSerial != stacks.projectionTop->projectionSerial) multiplyComposite(ctx);
    updateComposite(ctx);
}

// No projection has serial 0 afterwards, so every stored composite counts as out of date.
void __glRenumberProjectionSerials(GlContext* ctx) {
    GlMatrixStacks& stacks = ctx->matrixStacks;
    for (int i = 0; i < ctx->limits.modelviewStackDepth; ++i) stacks.modelviewBase[i].projectionSerial = 0;
    for (int i = 0; i < ctx->limits.projectionStackDepth; ++i) stacks.projectionBase[i].projectionSerial = i + 1;
    // With a depth of 4 the projections get 1 to 4 and the counter 5. projectionChanged increments
    // before it assigns, so the next new serial is 6.
    stacks.nextProjectionSerial = ctx->limits.projectionStackDepth + 1;
}

// The caller sees to the composite.
void modelviewChanged(GlContext* ctx) {
    GlMatrixStackEntry* top = ctx->matrixStacks.modelviewTop;
    ctx->procs.chooseMatrixTransform(ctx, &top->matrix);
    // The inverse is computed only when modelviewInverse asks for it, so a run of changes costs no
    // inversions.
    top->inverseStale = true;
    markDirty(ctx, kDirtyModelview);
}

void projectionChanged(GlContext* ctx) {
    GlMatrixStacks& stacks = ctx->matrixStacks;
    ctx->procs.chooseMatrixTransform(ctx, &stacks.projectionTop->matrix);
    // Modelview entries further down keep the old serial, which is how a later pop finds that
    // their composites need multiplying again.
    stacks.projectionTop->projectionSerial = ++stacks.nextProjectionSerial;
    // The counter has wrapped round to 0, the value kept for outdated composites. Renumbering must
    // come before the rebuild, which copies the top projection's serial into the modelview entry.
    if (stacks.nextProjectionSerial == 0) __glRenumberProjectionSerials(ctx);
    rebuildComposite(ctx);
}

void textureMatrixChanged(GlContext* ctx) {
    ctx->procs.chooseMatrixTransform(ctx, &ctx->matrixStacks.textureTop->matrix);
    // The texture matrix has no part in the composite, so nothing is multiplied here.
    invalidateResidentVertices(ctx);
}

GlMatrix* currentMatrix(const GlContext* ctx) {
    switch (ctx->state.transform.matrixMode) {
    case GL_MODELVIEW: return &ctx->matrixStacks.modelviewTop->matrix;
    case GL_PROJECTION: return &ctx->matrixStacks.projectionTop->matrix;
    // Any mode other than modelview and projection counts as texture, here and in
    // currentMatrixChanged, which must agree on the stack.
    default: return &ctx->matrixStacks.textureTop->matrix;
    }
}

void currentMatrixChanged(GlContext* ctx) {
    switch (ctx->state.transform.matrixMode) {
    case GL_MODELVIEW: return modelviewChanged(ctx);
    case GL_PROJECTION: return projectionChanged(ctx);
    default: return textureMatrixChanged(ctx);
    }
}

// The identity is its own inverse.
void resetModelview(GlContext* ctx) {
    GlMatrixStackEntry* top = ctx->matrixStacks.modelviewTop;
    ctx->procs.identityMatrix(&top->matrix);
    modelviewChanged(ctx);
    ctx->procs.identityMatrix(&top->inverse);
    ctx->procs.chooseInverseTransform(ctx, &top->inverse);
    // Must follow modelviewChanged, which marks the inverse stale. The composite is still the old
    // one at this point.
    top->inverseStale = false;
}

// Both record the error when they refuse.
bool raiseTop(GlMatrixStackEntry*& top, const GlMatrixStackEntry* base, int depth) {
    // The depth counts entries, the bottom one included, so a stack of depth 32 takes 31 pushes.
    // The new top is not filled in here; that is left to the push.
    if (top == base + depth - 1) {
        __glSetError(GL_STACK_OVERFLOW);
        return false;
    }
    ++top;
    return true;
}

bool lowerTop(GlMatrixStackEntry*& top, const GlMatrixStackEntry* base) {
    if (top == base) {
        __glSetError(GL_STACK_UNDERFLOW);
        return false;
    }
    --top;
    return true;
}

bool allocateStacks(GlContext* ctx) {
    GlMatrixStacks& stacks = ctx->matrixStacks;
    const GlLimits& limits = ctx->limits;
    if (!allocateArray(ctx, stacks.modelviewBase, limits.modelviewStackDepth) ||
        !allocateArray(ctx, stacks.projectionBase, limits.projectionStackDepth) ||
        !allocateArray(ctx, stacks.textureBase, limits.textureStackDepth)) {
        return false;
    }
    stacks.modelviewTop = stacks.modelviewBase;
    stacks.projectionTop = stacks.projectionBase;
    stacks.textureTop = stacks.textureBase;
    return true;
}

bool allocateClipScratch(GlContext* ctx) {
    // clipToPlane gives up on a third crossing, so each plane makes two new vertices at most. Six
    // user planes and the six of the view volume need 24.
    const int count = 2 * (kFrustumPlaneCount + ctx->limits.maxClipPlanes);
    GlVertex*& scratch = ctx->clip.scratch;
    if (!allocateArray(ctx, scratch, count)) return false;
    for (GlVertex* v = scratch; v != scratch + count; ++v) {
        v->flags = sizeClassFlags(4);
        // The pointer leads into the vertex itself, so a scratch vertex that is copied or moved
        // needs it set again.
        v->color = &v->frontColor;
    }
    return true;
}

}  // namespace

bool __glSetUpTransformState(GlContext* ctx) {
    // The stacks must exist before the loads below, which write through their tops.
    if (!allocateStacks(ctx) || !allocateClipScratch(ctx)) return false;

    GlTransformState& transform = ctx->state.transform;
    transform.matrixMode = GL_MODELVIEW;
    // With w = 0 the default eye is a direction, not a point.
    transform.cullEyePosition = transform.cullObjectPosition = {0, 0, 1, 0};
    transform.cullObjectPositionLast = GL_FALSE;
    ctx->state.current.normal.z = 1;

    // The modelview comes first because loading the projection multiplies the composite out of
    // both matrices.
    resetModelview(ctx);
    __glLoadProjectionIdentity(ctx);
    __glLoadTextureIdentity(ctx);
    __glSetDepthRange(ctx, 0, 1);
    return true;
}

void freeTransformState(GlContext* ctx) {
    freeAndClear(ctx, ctx->matrixStacks.modelviewBase);
    freeAndClear(ctx, ctx->matrixStacks.projectionBase);
    freeAndClear(ctx, ctx->matrixStacks.textureBase);
    freeAndClear(ctx, ctx->clip.scratch);
    // Clears the tops too, which would otherwise point into freed memory.
    ctx->matrixStacks = {};
}

void __glPushModelviewMatrix(GlContext* ctx) {
    GlMatrixStackEntry*& top = ctx->matrixStacks.modelviewTop;
    // The whole entry is copied, with composite, serial, inverse and stale flag, so a push needs
    // no recomputation.
    if (raiseTop(top, ctx->matrixStacks.modelviewBase, ctx->limits.modelviewStackDepth)) top[0] = top[-1];
}

void __glPopModelviewMatrix(GlContext* ctx) {
    // On underflow nothing but the error changes. Otherwise the uncovered entry still has its own
    // inverse and stale flag, and only its composite can be out of date.
    if (!lowerTop(ctx->matrixStacks.modelviewTop, ctx->matrixStacks.modelviewBase)) return;
    updateCompositeAfterPop(ctx);
    markDirty(ctx, kDirtyModelview);
}

void __glLoadModelviewIdentity(GlContext* ctx) {
    resetModelview(ctx);
    rebuildComposite(ctx);
}

void __glPushProjectionMatrix(GlContext* ctx) {
    GlMatrixStackEntry*& top = ctx->matrixStacks.projectionTop;
    if (!raiseTop(top, ctx->matrixStacks.projectionBase, ctx->limits.projectionStackDepth)) return;
    top[0].matrix = top[-1].matrix;
    // The same matrix keeps the same serial, so a push and pop with no change between them cost no
    // multiplication. The composite and inverse live in the modelview entries and are not copied.
    top[0].projectionSerial = top[-1].projectionSerial;
}

void __glPopProjectionMatrix(GlContext* ctx) {
    if (lowerTop(ctx->matrixStacks.projectionTop, ctx->matrixStacks.projectionBase)) updateCompositeAfterPop(ctx);
}

void __glLoadProjectionIdentity(GlContext* ctx) {
    ctx->procs.identityMatrix(&ctx->matrixStacks.projectionTop->matrix);
    projectionChanged(ctx);
}

void __glPushTextureMatrix(GlContext* ctx) {
    GlMatrixStackEntry*& top = ctx->matrixStacks.textureTop;
    if (raiseTop(top, ctx->matrixStacks.textureBase, ctx->limits.textureStackDepth)) top[0].matrix = top[-1].matrix;
}

void __glPopTextureMatrix(GlContext* ctx) {
    // A push leaves the top matrix's values as they were and needs no such step; a pop can uncover
    // different ones.
    if (lowerTop(ctx->matrixStacks.textureTop, ctx->matrixStacks.textureBase)) invalidateResidentVertices(ctx);
}

void __glLoadTextureIdentity(GlContext* ctx) {
    ctx->procs.identityMatrix(&ctx->matrixStacks.textureTop->matrix);
    textureMatrixChanged(ctx);
}

void __glLoadCurrentMatrix(GlContext* ctx, const GlMatrix* matrix) {
    ctx->procs.copyMatrix(currentMatrix(ctx), matrix);
    currentMatrixChanged(ctx);
    // projectionChanged has already rebuilt the composite, while modelviewChanged leaves that to
    // its caller.
    if (ctx->state.transform.matrixMode == GL_MODELVIEW) rebuildComposite(ctx);
}

void __glModifyCurrentMatrix(GlContext* ctx, GlMatrixOperation operation, const void* operand) {
    // The operation must multiply its operand in on the side applied first, or the shortcut for
    // the composite below would not hold. It also runs twice in modelview mode, so it must not
    // depend on being called once.
    operation(ctx, currentMatrix(ctx), operand);
    currentMatrixChanged(ctx);
    if (ctx->state.transform.matrixMode != GL_MODELVIEW) return;

    // P (M X) = (P M) X, so the composite takes the same cheap operation.
    operation(ctx, &ctx->matrixStacks.modelviewTop->composite, operand);
    // Derives the composite's type from the two factors again, whatever type the operation left in
    // it.
    updateComposite(ctx);
}

void __glUpdateCompositeMatrix(GlContext* ctx, GlMatrix* composite) {
    const GlMatrixStacks& stacks = ctx->matrixStacks;
    // The multiplication sets values only. An identity modelview under a general projection, for
    // example, makes the composite general.
    __glCombineMatrixTypes(composite, &stacks.modelviewTop->matrix, &stacks.projectionTop->matrix);
    ctx->procs.chooseMatrixTransform(ctx, composite);
    ctx->procs.chooseVertex(ctx);
}

void __glRefreshModelviewInverse(GlContext* ctx, GlMatrixStackEntry* entry) {
    ctx->procs.invertMatrix(&entry->inverse, &entry->matrix);
    ctx->procs.chooseInverseTransform(ctx, &entry->inverse);
    // Cleared even if the matrix was singular, so the inversion is not tried again until the
    // modelview changes.
    entry->inverseStale = false;
}

void __glUpdateCullVertexEye(GlContext* ctx) {
    if (!ctx->state.enabled(kEnableCullVertex)) return;
    const GlTransformState& transform = ctx->state.transform;
    GlCoord& viewer = ctx->cullVertexObjectEye;
    if (transform.cullObjectPositionLast) {
        viewer = transform.cullObjectPosition;
    } else if (transform.cullEyePosition.w != 0) {
        // A viewer at a point needs the real inverse. modelviewInverse holds it transposed, and
        // the transposed transform undoes that.
        __glXformTransposed4(&viewer, &transform.cullEyePosition, &modelviewInverse(ctx));
    } else {
        // The transpose stands in for the inverse, as it does exactly for a rotation.
        __glXformTransposed4(&viewer, &transform.cullEyePosition, &ctx->matrixStacks.modelviewTop->matrix);
        // The transpose has the translation in its bottom row: a translation of (0, 0, -5) and the
        // direction (0, 0, 1, 0) give w = -5. A direction must keep w = 0.
        viewer.w = 0;
    }
}

}  // namespace sarne
