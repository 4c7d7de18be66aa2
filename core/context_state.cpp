// Allocating and freeing a context's state. Everything whose size follows from a limit is allocated here, once, so
// that commands need no memory of their own.
#include "core/context_state.h"

#include "codegen/codegen.h"
#include "core/attrib_groups.h"
#include "core/attrib_stacks.h"
#include "core/default_procs.h"
#include "core/dispatch.h"
#include "core/memory.h"
#include "dlist/lists.h"
#include "geometry/array_processing.h"
#include "geometry/eval_maps.h"
#include "geometry/matrix_state.h"
#include "geometry/shininess.h"
#include "pixel/pixel_state.h"
#include "pixel/texture/textures.h"
#include "raster/alpha_test.h"

namespace sarne {
namespace {

// Creates and destroys the memory behind a context. Creation first sets plain values and default
// procedures, then runs a chain of allocations that ends at the first failure and leaves what it
// has obtained in place. Destruction therefore has to accept a context that was only partly built.
// It releases the tables that the light sources refer to before it frees the array of sources.
void deriveWindowBias(GlWindowConstants& window) {
    window.originX = window.biasX;
    window.originY = window.biasY;
    window.originXf = window.biasXf = window.biasX;
    window.originYf = window.biasYf = window.biasY;
}

void installCoreOperations(GlContext* ctx) {
    ctx->ops.copyAttribs = __glCopyAttribGroups;
    ctx->ops.getDispatchTable = __glGetContextDispatchTable;
    // These slots get a procedure that does nothing instead of null, so they can be called without
    // a test.
    ctx->ops.spareA = ctx->ops.spareB = __glNoOpProc;
    ctx->procs.chooseColorMaterial = ctx->procs.colorChanged = __glNoOpProc;
}

// The lights and their derived sources are parallel arrays, so both have maxLights entries. The
// span buffers are sized by fixed constants and not by the limits.
bool allocateStateArrays(GlContext* ctx) {
    const GlLimits& limits = ctx->limits;
    return allocateArray(ctx, ctx->state.lighting.lights, limits.maxLights) &&
           allocateArray(ctx, ctx->lighting.sources, limits.maxLights) && allocateAttribStacks(ctx) &&
           allocateArray(ctx, ctx->selection.nameStack, limits.nameStackDepth) &&
           allocateArray(ctx, ctx->span.colors, kMaxSpanPixels) &&
           allocateArray(ctx, ctx->span.fetchedColors, kMaxSpanPixels) &&
           allocateArray(ctx, ctx->span.mask, kSpanMaskWords);
}

// Allocated apart from the other arrays, but freed together with them in freeStateArrays.
bool __glAllocClipPlanes(GlContext* ctx) {
    return allocateArray(ctx, ctx->state.transform.clipPlanes, ctx->limits.maxClipPlanes);
}

void freeStateArrays(GlContext* ctx) {
    freeAttribStacks(ctx);
    freeAndClear(ctx, ctx->state.lighting.lights);
    freeAndClear(ctx, ctx->lighting.sources);
    freeAndClear(ctx, ctx->selection.nameStack);
    freeAndClear(ctx, ctx->state.transform.clipPlanes);
    freeAndClear(ctx, ctx->span.colors);
    freeAndClear(ctx, ctx->span.fetchedColors);
    freeAndClear(ctx, ctx->span.mask);
}

void releaseShininessTables(GlContext* ctx) {
    GlLighting& lighting = ctx->lighting;
    // The sources are null when creation failed before reaching them, and then there are no spot
    // tables to release.
    for (int i = 0; lighting.sources && i < ctx->limits.maxLights; ++i) {
        __glReleaseShininessTable(ctx, lighting.sources[i].spotTable);
    }
    // The material terms lie in the context itself, so they need no such test.
    __glReleaseShininessTable(ctx, lighting.frontTerms.specularTable);
    __glReleaseShininessTable(ctx, lighting.backTerms.specularTable);
}

}  // namespace

bool __glAllocContextState(GlContext* ctx) {
    deriveWindowBias(ctx->window);
    ctx->constants.half = 0.5f;
    ctx->constants.one = 1.0f;
    installCoreOperations(ctx);
    // Unlike the other defaults, the enables do not wait for a drawable, so DrvCopyContext can always use them.
    ctx->state.enables.enables = kEnableDither;
    return allocateStateArrays(ctx) && __glInitTextures(ctx) && __glAllocClipPlanes(ctx) && createCodeGenerator(ctx) &&
           __glInitListState(ctx);
}

// Runs after failed defaults and again at destruction, so the same context can pass through here
// more than once.
void freeDefaultsMemory(GlContext* ctx) {
    freeTransformState(ctx);
    __glFreePixelExtras(ctx);
    __glFreeEvaluators(ctx);
    __glFreePixelState(ctx);
    __glFreeVertexArrays(ctx);
    __glFreeShininessCache(ctx);
    freeSavedAttribs(ctx, ctx->attribStack.initial);
}

bool __glDestroyContextState(GlContext* ctx) {
    destroyCodeGenerator(ctx);
    // Must precede freeStateArrays, which frees the sources holding the table pointers, and
    // freeDefaultsMemory, which frees the shininess cache.
    releaseShininessTables(ctx);
    freeStateArrays(ctx);
    freeAlphaTestTable(ctx);
    freeDefaultsMemory(ctx);
    __glReleaseListState(ctx);
    __glFreeTextures(ctx);
    return true;
}

}  // namespace sarne
