// glBegin and glEnd as primitive assembly has them. Validation puts the vertex cache's in their place while the cache
// is on.
#include "core/command.h"
#include "core/default_procs.h"

namespace sarne {

void GLAPIENTRY glBegin(GLenum mode) {
    GlContext* ctx = currentContext();
    noticeTextureChanges(ctx);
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

}  // namespace sarne
