// The raster position: a vertex that is transformed, clip-tested and completed like any other, and then kept.
#include <algorithm>
#include <utility>

#include "context.h"
#include "geometry/completion.h"
#include "geometry/selection.h"
#include "pixel/pixel_procs.h"

namespace sarne {
namespace {

// Lighting, texturing or fog may be switched on between here and the image, so nothing is left for later.
constexpr uint32_t kRasterPosNeeds = VERTEX_FRONT_COLOR | VERTEX_TEXCOORD | VERTEX_EYE_NORMAL | VERTEX_EYE;

using CompletionProc = void (*)(GlContext* ctx, GlVertex* v, uint32_t needs);

void captureAttributes(const GlContext* ctx, GlVertex& v) {
    const GlCurrentState& current = ctx->state.current;
    v.normal = xyz(current.normal);
    v.texture = current.texCoord;
    if (ctx->format.rgbaMode) {
        v.frontColor = current.scaledColor;
    } else {
        v.frontColor.r = current.index;
    }
}

// The usual procedures fold fog into the colour and 1/w into the texture coordinates, for the rasterisers. An image
// wants neither.
void completePlainly(GlContext* ctx, GlVertex& v, CompletionProc complete) {
    GlProcs& procs = ctx->procs;
    const GlLightProc light = std::exchange(procs.light, procs.lightInner);
    const GlVertexProc texCoordGen = std::exchange(procs.texCoordGen, procs.texCoordGenCopy);
    complete(ctx, &v, ctx->assembly.vertexNeeds | kRasterPosNeeds);
    procs.light = light;
    procs.texCoordGen = texCoordGen;
}

void setRasterPos(GlContext* ctx, const float* coordinates, int count, CompletionProc complete) {
    GlCurrentState& current = ctx->state.current;
    const GlMatrix& composite = ctx->matrixStacks.modelviewTop->composite;

    // Work on a copy: a position outside the view volume changes nothing but the valid flag.
    GlVertex v;
    copyVertex(&v, &current.rasterPos);
    v.obj = {0, 0, 0, 1};
    std::copy_n(coordinates, count, v.obj.data());
    composite.xform(count)(&v.clip, &v.obj, &composite);
    v.flags = sizeClassFlags(count);
    current.rasterPosValid = !(ctx->procs.clipProject[count - 2](ctx, &v) & VERTEX_REJECT_MASK);
    if (!current.rasterPosValid) return;

    captureAttributes(ctx, v);
    completePlainly(ctx, v, complete);
    copyVertex(&current.rasterPos, &v);
    if (ctx->renderMode == GL_SELECT) __glSelectPoint(ctx, &current.rasterPos);
}

}  // namespace

void __glSetRasterPos2(GlContext* ctx, const float* coordinates) {
    setRasterPos(ctx, coordinates, 2, __glCompleteVertex2);
}

void __glSetRasterPos3(GlContext* ctx, const float* coordinates) {
    setRasterPos(ctx, coordinates, 3, __glCompleteVertex3);
}

void __glSetRasterPos4(GlContext* ctx, const float* coordinates) {
    setRasterPos(ctx, coordinates, 4, __glCompleteVertex4);
}

}  // namespace sarne
