// Error recording, and the flush that precedes a change of state.
#include "core/command.h"

#include <cstdio>
#include <cstdlib>

#include "geometry/cache.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

FILE* standardError() {
#ifdef _WIN32
    return &_iob[2];  // the toolchain's `stderr` calls a function that Windows 98's runtime lacks
#else
    return stderr;
#endif
}

}  // namespace

void __glSetError(GLenum error) {
    if (std::getenv("GLERRORABORT")) {
        std::fputs("__glSetError(): GLERRORABORT set, aborting.\n", standardError());
        std::abort();
    }
    GlContext* ctx = currentContext();
    if (ctx->pendingError == GL_NO_ERROR) ctx->pendingError = error;
}

GLenum GLAPIENTRY glGetError() {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return GL_NO_ERROR;
    // Validation does without a table that it cannot allocate. An application that hears of that will try again.
    if (ctx->pendingError == GL_OUT_OF_MEMORY) {
        flushVertexCache(ctx);
        markDirty(ctx, kDirtyGeneral | kDirtyLighting);
    }
    const GLenum error = ctx->pendingError;
    ctx->pendingError = GL_NO_ERROR;
    return error;
}

void __glCatchUpWithTextures(GlContext* ctx) {
    const bool behind1D = catchUpWithBoundTexture(ctx, kTarget1D);
    if (catchUpWithBoundTexture(ctx, kTarget2D) || behind1D) markDirty(ctx, kDirtyGeneral);
}

void flushVertexCache(GlContext* ctx) {
    if (ctx->vertexCache.flags & kCachePending) drawPendingPrimitives(ctx);
}

}  // namespace sarne
