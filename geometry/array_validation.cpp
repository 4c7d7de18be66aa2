// The choice of what the batched way fetches, and of the routine that does it.
#include <cstdlib>
#include <initializer_list>

#include "codegen/codegen.h"
#include "core/memory.h"
#include "geometry/array_processing.h"
#include "geometry/capture.h"
#include "geometry/run_renderers.h"
#include "geometry/vertex_buffer.h"

namespace sarne {
namespace {

constexpr int kChunkSize = 192;

uint8_t disableGeneratedVertexArrays;

// The `fetch` of an array that has no pointer yet.
void GLAPIENTRY __glNoOpArrayProc(const void*) {}

// The fetchers of attributes that have no array.
template <uint32_t attribs, bool rgba = true>
void copyCurrent(GlContext* ctx, const void*, GlVertex* v) {
    copyCurrentAttribs<attribs, rgba>(ctx, v);
}

constexpr GlFetchElementProc __glCopyCurrentNormal = copyCurrent<kAttribNormal>;
constexpr GlFetchElementProc __glCopyCurrentColor = copyCurrent<kAttribColor>;
constexpr GlFetchElementProc __glCopyCurrentIndex = copyCurrent<kAttribColor, false>;
constexpr GlFetchElementProc __glCopyCurrentTexCoord = copyCurrent<kAttribTexCoord>;
void __glCopyCurrentEdgeFlag(GlContext* ctx, const void*, GlVertex* v) { v->flags |= ctx->state.current.edgeFlag; }

constexpr GlFetchElementProc kCurrentCopiers[kArrayCount] = {
    nullptr,
    __glCopyCurrentNormal,
    __glCopyCurrentColor,
    __glCopyCurrentIndex,
    __glCopyCurrentTexCoord,
    __glCopyCurrentEdgeFlag,
};

void setFlag(uint32_t& flags, uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

// Outlines need edge flags, and feedback reports every attribute: both fetch everything.
void findNeededArrays(GlContext* ctx) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    const GlPolygonState& polygon = ctx->state.polygon;
    if (ctx->renderMode == GL_FEEDBACK || polygon.frontMode != GL_FILL || polygon.backMode != GL_FILL) {
        arrays.processIndex = kProcessEverything;
        arrays.neededMask = ~0u;
        return;
    }
    const uint32_t attribs = arrays.processIndex = neededAttribs(ctx);
    arrays.neededMask = kArrayFields[kVertexArray];
    if (attribs & kAttribNormal) arrays.neededMask |= kArrayFields[kNormalArray];
    if (attribs & kAttribColor) arrays.neededMask |= kArrayFields[kColorArray] | kArrayFields[kIndexArray];
    if (attribs & kAttribTexCoord) arrays.neededMask |= kArrayFields[kTexCoordArray];
}

void chooseFetchers(GlVertexArrayState& arrays) {
    const uint32_t active = arrays.neededMask & arrays.enabledMask;
    bool complete = true;
    for (int i = 0; i < kArrayCount; ++i) {
        arrays.fetchAttrib[i] = active & kArrayFields[i] ? arrays.array[i].fetchAlt : kCurrentCopiers[i];
        if (!arrays.fetchAttrib[i]) complete = false;
    }
    setFlag(arrays.flags, ARRAYS_NO_VERTEX, !complete);
}

// A range that is empty or does not fit is drawn as if it were not locked.
void placeLockedRange(GlContext* ctx) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    const bool resident = (arrays.flags & ARRAYS_LOCKED) && arrays.lockedCount > 0 &&
                          __glSizeArrayVertexBuffer(ctx, arrays.lockedFirst, arrays.lockedCount);
    if (!resident) arrays.base = arrays.buffer;
    setFlag(arrays.flags, ARRAYS_RESIDENT, resident);
    invalidateResidentVertices(ctx);
}

// Stands in `processVertex` until it is first used.
void FASTCALL __glProcessArrayGenerated(GlContext* ctx, int slot, int element, int count) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    static_assert(kVertexRoutineColor == kAttribColor && kVertexRoutineTexCoord == kAttribTexCoord);
    // kProcessEverything has every bit, so it asks for the colour and the texture coordinates; the normal and the edge
    // flags follow from the state.
    const uint32_t options = arrays.processIndex & (kAttribColor | kAttribTexCoord);
    arrays.generatedRoutine = __glOgGenVertexRoutine(ctx, arrays.array[kVertexArray].size, options);
    arrays.processVertex = arrays.generatedRoutine ? arrays.generatedRoutine : tableProcessRoutine(ctx);
    arrays.processVertex(ctx, slot, element, count);
}

}  // namespace

bool __glInitVertexArrays(GlContext* ctx) {
    if (const char* disabled = std::getenv("__GL_DISABLE_OG_VARRAY")) {
        disableGeneratedVertexArrays = std::atoi(disabled);
    }

    GlVertexArrayState& arrays = ctx->vertexArrays;
    for (GlVertexArray& array : arrays.array) array.fetch = __glNoOpArrayProc;
    for (int i = kVertexArray; i < kEdgeFlagArray; ++i) arrays.array[i].type = GL_FLOAT;
    for (ArrayIndex i : {kVertexArray, kColorArray, kTexCoordArray}) arrays.array[i].size = 4;
    installRunRenderers(ctx);
    arrays.chunkSize = kChunkSize;
    arrays.bufferGranule = kVertexBufferGranule;
    return __glSizeArrayVertexBuffer(ctx, 0, kChunkSize + carriedCount(GL_TRIANGLE_STRIP));
}

void __glFreeVertexArrays(GlContext* ctx) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    freeAndClear(ctx, arrays.buffer);
    arrays.base = nullptr;
    arrays.bufferBytes = 0;
    ctx->vertexCache = {};  // it pointed into the buffer
}

// The extension goes by the cull face whether or not GL_CULL_FACE is enabled.
void setUpCullVertexTest(GlContext* ctx) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    arrays.flags &= ~(ARRAYS_CULL_VERTEX | ARRAYS_CULL_POINT);
    if (!ctx->state.enabled(kEnableCullVertex)) return;

    const GlTransformState& transform = ctx->state.transform;
    const GlCoord& viewer = transform.cullObjectPositionLast ? transform.cullObjectPosition : transform.cullEyePosition;
    arrays.flags |= viewer.w != 0 ? ARRAYS_CULL_VERTEX | ARRAYS_CULL_POINT : ARRAYS_CULL_VERTEX;
    arrays.cullFlags[kFaceFront] = ctx->state.polygon.cullFace != GL_BACK ? VERTEX_CULLED : 0;
    arrays.cullFlags[kFaceBack] = ctx->state.polygon.cullFace != GL_FRONT ? VERTEX_CULLED : 0;
}

void selectVertexSize(GlContext* ctx, int coordinates) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    arrays.compositeTransform = ctx->matrixStacks.modelviewTop->composite.xform(coordinates);
    arrays.clipProject = ctx->procs.clipProject[coordinates - 2];
    arrays.completeVertex = ctx->procs.completeVertex[coordinates - 1];
}

void __glValidateVertexArrays(GlContext* ctx) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    setFlag(arrays.flags, ARRAYS_COLOR_MATERIAL,
            ctx->state.enabled(kEnableLighting) && ctx->state.enabled(kEnableColorMaterial));
    setUpCullVertexTest(ctx);
    findNeededArrays(ctx);
    arrays.processRun = __glProcessArrayIndexed;
    arrays.processRunInner = __glRefetchArrayVertices;
    arrays.transformVertex = __glRefetchArrayVertex;
    __glChooseArrayVertexProcs(ctx);
    arrays.lockModes = ~0u;
    arrays.procsOutdated = false;
}

void __glChooseArrayVertexProcs(GlContext* ctx) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    selectVertexSize(ctx, arrays.array[kVertexArray].size);
    arrays.sizeClass = sizeClassFlags(arrays.array[kVertexArray].size);
    chooseFetchers(arrays);
    placeLockedRange(ctx);

    // The generated routine stands in for the general one too: in outlines it fetches the edge flags as well.
    const bool generate = !disableGeneratedVertexArrays && prefersGeneratedVertexRoutines(ctx);
    arrays.processVertex = generate ? __glProcessArrayGenerated : tableProcessRoutine(ctx);
}

}  // namespace sarne
