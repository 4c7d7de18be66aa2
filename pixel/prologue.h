// How every command that moves an image begins.
#pragma once

#include "core/command.h"

namespace sarne {

// Draws what the vertex cache holds and validates, so that the transfer flags and the read buffer are up to date.
// False, with its error, between glBegin and glEnd.
[[nodiscard]] inline bool beginImageCommand(GlContext* ctx) {
    if (rejectInsideBegin(ctx)) return false;
    flushVertexCache(ctx);
    validateIfNeeded(ctx);
    return true;
}

// The same before the processor touches the frame buffer, with which the engine must have finished.
[[nodiscard]] inline bool beginFrameBufferCommand(GlContext* ctx) {
    if (!beginImageCommand(ctx)) return false;
    ctx->procs.flushHw(ctx);
    return true;
}

// Records an error, if there is one, and says whether there was none.
inline bool passes(GLenum error) {
    if (error != GL_NO_ERROR) __glSetError(error);
    return error == GL_NO_ERROR;
}

}  // namespace sarne
