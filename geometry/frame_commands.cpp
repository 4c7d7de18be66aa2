// glFlush, glFinish and glClear: the commands that order or end rendering, after what the vertex cache holds.
#include "core/command.h"

namespace sarne {
namespace {

// Carries out the commands that finish off or start a frame. Each one refuses to run between Begin
// and End, flushes the vertex cache so that geometry issued earlier is drawn first, and then calls
// a procedure of the context or the clear functions of the selected buffers.
void clearColorBuffers(GlContext* ctx) {
    const GLenum mode = ctx->state.colorBuffer.drawBufferMode;
    if (isOneOf(mode, GL_FRONT, GL_FRONT_AND_BACK)) ctx->frontBuffer.clear(&ctx->frontBuffer);
    if (isOneOf(mode, GL_BACK, GL_FRONT_AND_BACK) && ctx->format.doubleBuffer) ctx->backBuffer.clear(&ctx->backBuffer);
}

}  // namespace

void GLAPIENTRY glFlush() {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    ctx->procs.flush(ctx);
}

void GLAPIENTRY glFinish() {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    ctx->procs.finish(ctx);
}

void GLAPIENTRY glClear(GLbitfield mask) {
    constexpr GLbitfield kAll = GL_COLOR_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    // One unknown bit rejects the whole call, before anything is flushed or cleared.
    if (mask & ~kAll) return __glSetError(GL_INVALID_VALUE);
    // In feedback and selection mode a valid clear does nothing, and is no error.
    if (ctx->renderMode != GL_RENDER) return;

    flushVertexCache(ctx);
    if (mask & GL_COLOR_BUFFER_BIT) clearColorBuffers(ctx);
    // From here on, a bit for a buffer that the pixel format lacks is silently ignored.
    if ((mask & GL_ACCUM_BUFFER_BIT) && ctx->format.hasAccum) ctx->accumBuffer.clear(&ctx->accumBuffer);
    if ((mask & GL_STENCIL_BUFFER_BIT) && ctx->format.hasStencil) ctx->stencilBuffer.clear(&ctx->stencilBuffer);
    if ((mask & GL_DEPTH_BUFFER_BIT) && ctx->format.hasDepth) ctx->depthBuffer.clear(&ctx->depthBuffer);
}

}  // namespace sarne
