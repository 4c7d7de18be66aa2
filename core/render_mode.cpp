// glRenderMode: switching between drawing, feedback and selection.
#include "core/command.h"

namespace sarne {
namespace {

// Changes the render mode only once the new mode is known to have the buffer it needs, and reports
// what the old mode gathered. The result is read before anything is rewound, because entering
// feedback or selection resets the very pointers and counters it comes from. Asking for the
// current mode again therefore returns its result and starts it afresh.
bool hasBufferFor(const GlContext* ctx, GLenum mode) {
    if (mode == GL_FEEDBACK) return ctx->feedback.buffer != nullptr;
    return mode != GL_SELECT || ctx->selection.buffer != nullptr;
}

GLint resultOfRenderMode(const GlContext* ctx) {
    const GlFeedback& feedback = ctx->feedback;
    switch (ctx->renderMode) {
    // The distance between the pointers counts the values written, not bytes; an overflow gives -1
    // instead.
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
