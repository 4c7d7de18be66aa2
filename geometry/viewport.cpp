// The viewport, depth range, scissor box and user clip planes, and the values that drawing derives from them.
#include "geometry/viewport.h"

#include <algorithm>

#include "core/color_convert.h"
#include "core/command.h"
#include "geometry/array_processing.h"
#include "geometry/matrix_state.h"
#include "icd/buffer_lock.h"

namespace sarne {
namespace {

// Another context's clear can mirror the shared depth buffer, hence the lock.
bool depthRangeIsMirrored(GlContext* ctx) {
    // Without a depth buffer there is nothing to mirror, and the lock is not taken.
    if (!ctx->format.hasDepth) return false;
    ScopedDrawableLock lock(ctx);
    return ctx->depthBuffer.mirrored();
}

// The part of the drawable that the scissor leaves, with y counted from the bottom.
GlClipBox scissoredDrawable(const GlContext* ctx) {
    const int32_t width = ctx->drawableInfo.width, height = ctx->drawableInfo.height;
    if (!ctx->state.enabled(kEnableScissorTest)) return {0, 0, width, height};

    const GlScissorState& scissor = ctx->state.scissor;
    const auto limit = [](int64_t edge, int32_t size) {
        return static_cast<int32_t>(clampFromZero<int64_t>(edge, size));
    };
    // The far edges are summed in 64 bits, since x + width can exceed an int32_t, and are clamped
    // before they are narrowed. On a drawable 640 wide, x = -10 and width = 30 give the edges 0
    // and 20.
    const GlClipBox box = {limit(scissor.x, width), limit(scissor.y, height),
                           limit(int64_t{scissor.x} + scissor.width, width),
                           limit(int64_t{scissor.y} + scissor.height, height)};
    // A scissor wholly outside has both edges clamped to the same value, and every such case
    // yields the same default box.
    return box.x0 < box.x1 && box.y0 < box.y1 ? box : GlClipBox{};
}

// Rows that run top-down count from here. Without the epsilon, y = 0 would fall on the row below the drawable.
float bottomEdge(const GlContext* ctx) { return ctx->drawableInfo.height - ctx->window.epsilon; }

}  // namespace

// Derives the scale and centre that take a normalised coordinate to the window as centre + scale *
// coordinate. With yInverted the y scale is negative: for a drawable and viewport 480 high, y = -1
// lands at 480 - epsilon below the window origin, inside the last row.
void __glApplyViewport(GlContext* ctx) {
    GlViewportState& viewport = ctx->state.viewport;
    const float halfWidth = viewport.width * 0.5f, halfHeight = viewport.height * 0.5f;
    const float middleY = viewport.y + halfHeight;
    viewport.xScale = halfWidth;
    viewport.xCenter = ctx->window.originXf + halfWidth + viewport.x;
    viewport.yScale = ctx->yInverted ? -halfHeight : halfHeight;
    viewport.yCenter = ctx->window.originYf + (ctx->yInverted ? bottomEdge(ctx) - middleY : middleY);
    ctx->procs.updateComposite(ctx, &ctx->matrixStacks.modelviewTop->composite);
}

void __glSetDepthRange(GlContext* ctx, double zNear, double zFar) {
    GlViewportState& viewport = ctx->state.viewport;
    // The state keeps the clamped but unmirrored values, so that __glReapplyDepthRange can feed
    // them back in without mirroring them twice.
    viewport.zNear = zNear = clampFromZero(zNear, 1.0);
    viewport.zFar = zFar = clampFromZero(zFar, 1.0);
    if (depthRangeIsMirrored(ctx)) {
        zNear = 1 - zNear;
        zFar = 1 - zFar;
    }
    // With depthMax = 65535 and the range 0 to 1, scale and centre are both 32767.5, so -1 maps to
    // 0 and 1 to 65535. Mirrored, the scale turns negative and the two ends swap.
    const double halfRange = 0.5 * ctx->colorScale.depthMax;
    viewport.zScale = halfRange * (zFar - zNear);
    viewport.zCenter = halfRange * (zFar + zNear);
    invalidateResidentVertices(ctx);
}

// Recomputes the scale and centre from the stored range, for when the mirroring or depthMax has
// changed but the application's range has not.
void __glReapplyDepthRange(GlContext* ctx) {
    __glSetDepthRange(ctx, ctx->state.viewport.zNear, ctx->state.viewport.zFar);
}

void __glApplyScissor(GlContext* ctx) {
    GlClipBox box = scissoredDrawable(ctx);
    // Flipping swaps the roles of the two y edges: in a drawable 480 high, rows 10 to 110 from the
    // bottom become 370 to 470 from the top.
    if (ctx->yInverted) box = {box.x0, ctx->drawableInfo.height - box.y1, box.x1, ctx->drawableInfo.height - box.y0};
    ctx->drawable->setScissor(ctx->drawable, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);

    // The drawable takes its scissor relative to itself and as a size, whereas clip.box holds
    // edges that include the window origin, as the viewport centre does.
    const int32_t originX = ctx->window.originX, originY = ctx->window.originY;
    ctx->clip.box = {box.x0 + originX, box.y0 + originY, box.x1 + originX, box.y1 + originY};
}

float __glUnmapWindowX(GlContext* ctx, float x) { return x - ctx->window.originXf; }

// Subtracting from bottomEdge is its own inverse, so this undoes the flip of __glApplyViewport
// with the same epsilon.
float __glUnmapWindowY(GlContext* ctx, float y) {
    const float row = y - ctx->window.originYf;
    return ctx->yInverted ? bottomEdge(ctx) - row : row;
}

float unmirrorWindowZ(const GlContext* ctx, float z) {
    return ctx->depthBuffer.mirrored() ? ctx->depthBuffer.maxDepth - z : z;
}

void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Flushed before the state changes, because primitives still in the vertex cache belong to the
    // old viewport.
    flushVertexCache(ctx);
    if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);

    GlViewportState& viewport = ctx->state.viewport;
    viewport.x = x;
    viewport.y = y;
    // Too large a size is reduced silently; only a negative one is an error.
    viewport.width = std::min(width, ctx->limits.maxViewportWidth);
    viewport.height = std::min(height, ctx->limits.maxViewportHeight);
    ctx->procs.viewportChanged(ctx);
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glDepthRange(GLclampd zNear, GLclampd zFar) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    __glSetDepthRange(ctx, zNear, zFar);
    markDirty(ctx, kDirtyGeneral | kDirtyDepth);
}

void GLAPIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);

    GlScissorState& scissor = ctx->state.scissor;
    // A repeated rectangle costs no revalidation.
    if (x == scissor.x && y == scissor.y && width == scissor.width && height == scissor.height) return;
    // Stored before applyScissor runs, since __glApplyScissor reads the rectangle from the state.
    scissor = {x, y, width, height};
    markDirty(ctx, kDirtyScissor);
    ctx->procs.applyScissor(ctx);
    ctx->procs.scissorChanged(ctx);
}

void GLAPIENTRY glClipPlane(GLenum plane, const GLdouble* equation) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    // The subtraction is unsigned, so an enum below GL_CLIP_PLANE0 wraps to a huge index and the
    // one test rejects both ends.
    const GLenum index = plane - GL_CLIP_PLANE0;
    if (index >= static_cast<GLenum>(ctx->limits.maxClipPlanes)) return __glSetError(GL_INVALID_ENUM);

    GlCoord objectPlane;
    std::copy_n(equation, 4, objectPlane.data());
    // The plane is stored in eye space, using the modelview matrix of this moment; later matrix
    // changes do not move it.
    const GlMatrix& inverse = modelviewInverse(ctx);
    inverse.xform4(&ctx->state.transform.clipPlanes[index], &objectPlane, &inverse);
    markDirty(ctx, kDirtyGeneral);
}

}  // namespace sarne
