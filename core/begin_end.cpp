// glBegin and glEnd as primitive assembly has them, and the render mode. Validation puts the vertex cache's glBegin
// and glEnd in their place while the cache is on.
#include "core/command.h"
#include "core/default_procs.h"

namespace sarne {
namespace {

bool hasBufferFor(const GlContext* ctx, GLenum mode) {
    if (mode == GL_FEEDBACK) return ctx->feedback.buffer != nullptr;
    return mode != GL_SELECT || ctx->selection.buffer != nullptr;
}

GLint resultOfRenderMode(const GlContext* ctx) {
    const GlFeedback& feedback = ctx->feedback;
    switch (ctx->renderMode) {
    case GL_FEEDBACK: return feedback.overflow ? -1 : feedback.write - feedback.buffer;
    case GL_SELECT: return ctx->selection.overflow ? -1 : ctx->selection.hitCount;
    default: return 0;
    }
}

void restartFeedback(GlFeedback& feedback) {
    feedback.write = feedback.buffer;
    feedback.overflow = false;
}

void restartSelection(GlSelection& selection) {
    selection.write = selection.buffer;
    selection.nameTop = selection.nameStack;
    selection.overflow = false;
    selection.hitOpen = false;
    selection.hitCount = 0;
    selection.openRecord = nullptr;
}

}  // namespace

void GLAPIENTRY glBegin(GLenum mode) {
    GlContext* ctx = currentContext();
    if (ctx->beginMode == kNeedsValidation) {
        validateIfNeeded(ctx);
        return __glDispatchBegin(mode);  // validation may have put another glBegin into the table
    }
    if (rejectInsideBegin(ctx)) return;
    if (mode > GL_POLYGON) return __glSetError(GL_INVALID_ENUM);
    ctx->beginMode = kInsideBegin;
    ctx->procs.begin[mode](ctx);
}

void GLAPIENTRY glEnd() {
    GlContext* ctx = currentContext();
    if (ctx->beginMode != kInsideBegin) return __glSetError(GL_INVALID_OPERATION);
    ctx->procs.end(ctx);
    leaveBeginEnd(ctx);
}

void __glResetPrimitiveProcs(GlContext* ctx) {
    ctx->procs.vertex = __glNoOpVertexProc;
    ctx->procs.end = __glResetPrimitiveProcs;
}

GLint GLAPIENTRY glRenderMode(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return 0;
    const bool known = inRange(mode, GL_RENDER, GL_SELECT);
    if (!known || !hasBufferFor(ctx, mode)) {
        __glSetError(known ? GL_INVALID_OPERATION : GL_INVALID_ENUM);
        return 0;
    }
    flushVertexCache(ctx);
    const GLint result = resultOfRenderMode(ctx);
    ctx->renderMode = mode;
    markDirty(ctx, kDirtyGeneral);
    if (mode == GL_FEEDBACK) restartFeedback(ctx->feedback);
    if (mode == GL_SELECT) restartSelection(ctx->selection);
    return result;
}

}  // namespace sarne
