// The choosers for the way of a vertex: matrix commands, entry points, clipping and texture coordinates.
#include "core/choosers.h"
#include "core/default_procs.h"
#include "geometry/array_processing.h"
#include "geometry/cache.h"
#include "geometry/capture.h"
#include "geometry/clip_codes.h"
#include "geometry/completion.h"
#include "geometry/matrix_state.h"
#include "geometry/polygon_clip.h"
#include "geometry/texgen.h"
#include "raster/line.h"

namespace sarne {
namespace {

// Whether every vertex of two coordinates gets w = 1 and a z inside the view volume.
bool keepsFlatGeometryInDepth(const GlMatrix& composite) {
    // For a vertex with z = 0 and w = 1 such a matrix yields m[14] as clip z, whatever x and y
    // are, so one test serves all vertices. An orthographic projection from -1 to 1 gives 0 and
    // passes; one from 1 to 3 gives -2 and fails. The comparison of types relies on the order of
    // the matrix kinds.
    const float z = composite.m[14];
    return composite.type >= kMatrixAffineXY && z >= -1 && z <= 1;
}

void chooseClipProject(GlContext* ctx) {
    auto& slots = ctx->procs.clipProject;
    // User planes take over all three slots, which serve two, three and four coordinates.
    if (ctx->state.enables.clipPlaneEnables) {
        slots[0] = __glClipProjectUser2;
        slots[1] = __glClipProjectUser3;
        slots[2] = __glClipProjectUser4;
        return;
    }
    // Slots 1 and 2 come first because slot 0 falls back to the same procedure.
    slots[1] = slots[2] = ctx->cpuFeatures & kCpu3dNow ? __glClipProjectVertex3DNow : __glClipProjectVertex;
    slots[0] = keepsFlatGeometryInDepth(ctx->matrixStacks.modelviewTop->composite) ? __glClipProjectXY : slots[1];
}

void chooseCompletion(GlContext* ctx) {
    const bool needed = ctx->assembly.provokingNeeds[kFaceFront] != 0;
    auto& slots = ctx->procs.completeVertex;
    // Slots 1 to 3 serve two, three and four coordinates, one further along than in clipProject,
    // whose slot 0 serves two.
    slots[0] = __glNoOpProc1;
    slots[1] = needed ? __glCompleteVertex2 : __glNoOpProc1;
    slots[2] = needed ? __glCompleteVertex3 : __glNoOpProc1;
    slots[3] = needed ? __glCompleteVertex4 : __glNoOpProc1;
}

// Writes these entries straight into the execution table, replacing what the vertex cache may have
// put there.
void installAssemblyEntries(GlContext* ctx) {
    auto& entries = ctx->execDispatch->entries;
    entries.Begin = glBegin;
    entries.End = glEnd;
    entries.Vertex2fv = glVertex2fv;
    entries.Vertex3fv = glVertex3fv;
    entries.Vertex4fv = glVertex4fv;
    ctx->procs.captureAttribs = chooseCaptureProc(ctx);
}

GlVertexProc generationProc(const GlState& state) {
    const uint32_t generated = state.enables.textureEnables & kEnableTexGenAny;
    if (!generated) return __glGenTexCoordsMatrixOnly;
    const GLenum mode = state.texture.texGen[kCoordS].mode;
    // The fast forms need exactly S and T, both in one mode. S alone, S and T in different modes,
    // or S, T and R together all take the general road.
    if (generated != (kEnableTexGenS | kEnableTexGenT) || state.texture.texGen[kCoordT].mode != mode) {
        return __glGenTexCoordsGeneral;
    }
    if (mode == GL_SPHERE_MAP) return __glGenTexCoordsSphereMapST;
    // Whatever mode is left at this point is treated as object linear.
    return mode == GL_EYE_LINEAR ? __glGenTexCoordsEyeLinearST : __glGenTexCoordsObjectLinearST;
}

GlVertexProc wrappedGenerationProc(GlVertexProc generate, GlRasterFlags flags) {
    // The matrix-only case has combined procedures of its own. The other wrappers are not told
    // which generator they wrap; the caller leaves it in texCoordGenInner.
    const bool matrixOnly = generate == __glGenTexCoordsMatrixOnly;
    switch (flags & (kRasterTexDivided | kRasterTexelSpace)) {
    case kRasterTexDivided: return matrixOnly ? __glGenTexCoordsMatrixPerspective : __glGenTexCoordsPerspective;
    case kRasterTexelSpace: return matrixOnly ? __glGenTexCoordsMatrixTexelScaled : __glGenTexCoordsTexelScaled;
    case kRasterTexDivided | kRasterTexelSpace:
        return matrixOnly ? __glGenTexCoordsMatrixTexelScaledPerspective : __glGenTexCoordsTexelScaledPerspective;
    default: return generate;
    }
}

}  // namespace

void __glChooseMatrixModeProcs(GlContext* ctx) {
    struct StackProcs {
        GlContextProc push, pop, loadIdentity;
    };
    static constexpr StackProcs kByMode[] = {
        {__glPushModelviewMatrix, __glPopModelviewMatrix, __glLoadModelviewIdentity},
        {__glPushProjectionMatrix, __glPopProjectionMatrix, __glLoadProjectionIdentity},
        {__glPushTextureMatrix, __glPopTextureMatrix, __glLoadTextureIdentity},
    };
    // The three modes have consecutive values from GL_MODELVIEW, so the rows must keep that order:
    // GL_TEXTURE minus GL_MODELVIEW is 2, the last row. matrixMode must be one of these three.
    const StackProcs& stack = kByMode[ctx->state.transform.matrixMode - GL_MODELVIEW];
    ctx->procs.pushMatrix = stack.push;
    ctx->procs.popMatrix = stack.pop;
    ctx->procs.loadIdentity = stack.loadIdentity;
}

// Also runs after every change of the composite matrix.
void __glChooseVertexProcs(GlContext* ctx) {
    // Clipping and completion are chosen whether or not the cache is on; only the entry points
    // differ.
    chooseClipProject(ctx);
    chooseCompletion(ctx);
    invalidateArrayProcs(ctx);
    if (ctx->vertexCache.enabled) {
        __glInstallVertexCacheProcs(ctx);
    } else {
        installAssemblyEntries(ctx);
    }
}

void __glChooseTexGenProc(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    // The unwrapped generator is stored first, since the next line picks its wrapper from it. That
    // choice also needs current raster flags.
    procs.texCoordGenInner = procs.texCoordGenCopy = generationProc(ctx->state);
    procs.texCoordGen = wrappedGenerationProc(procs.texCoordGenInner, ctx->span.rasterFlags);
}

void __glChooseClipProcs(GlContext* ctx) {
    // The shade model matters only for lines here; triangles have one clipper for both.
    ctx->procs.clipLine = ctx->state.lighting.shadeModel == GL_FLAT ? __glClipTestLineFlat : __glClipTestLineSmooth;
    ctx->procs.clipTriangle = __glClipAndRenderTriangle;
}

}  // namespace sarne
