// The steps that GL commands in every folder share: recording errors, the glBegin/glEnd rule, drawing what the vertex
// cache still holds, and deferred validation. A state command reads:
//
//     GlContext* ctx = currentContext();
//     if (rejectInsideBegin(ctx)) return;
//     if (!isValid(mode)) return __glSetError(GL_INVALID_ENUM);
//     flushVertexCache(ctx);
//     ctx->state.polygon.cullFace = mode;
//     markDirty(ctx, kDirtyPolygon);
#pragma once

#include "context.h"

namespace sarne {

// Records an error in the current context, unless an earlier one is still unreported.
void __glSetError(GLenum error);

// True, with GL_INVALID_OPERATION recorded, between glBegin and glEnd.
[[nodiscard]] inline bool rejectInsideBegin(const GlContext* ctx) {
    if (ctx->beginMode != kInsideBegin) return false;
    __glSetError(GL_INVALID_OPERATION);
    return true;
}

// Draws the primitives that are batched in the vertex cache, if any.
void flushVertexCache(GlContext* ctx);

// Another context that shares the texture names may have changed a texture bound here since this one last looked
// (pixel/texture/textures.h). Drawing commands ask before they look at the begin mode; a change has it need validation.
void __glCatchUpWithTextures(GlContext* ctx);
inline void noticeTextureChanges(GlContext* ctx) {
    const GlTextures& textures = ctx->textures;
    if (textures.boundTextures[kTarget1D]->changes != textures.seenChanges[kTarget1D] ||
        textures.boundTextures[kTarget2D]->changes != textures.seenChanges[kTarget2D]) {
        __glCatchUpWithTextures(ctx);
    }
}

inline void validateIfNeeded(GlContext* ctx) {
    noticeTextureChanges(ctx);
    if (ctx->beginMode != kNeedsValidation) return;
    ctx->procs.validate(ctx);
    ctx->beginMode = kOutsideBegin;
}

// The last step of glEnd. The window or the display may have changed while the primitive was open.
inline void leaveBeginEnd(GlContext* ctx) { ctx->beginMode = ctx->validateDirty ? kNeedsValidation : kOutsideBegin; }

// Whether first <= value <= last, for a run of consecutive enumerants.
constexpr bool inRange(GLenum value, GLenum first, GLenum last) { return value - first <= last - first; }

template <class... Choices>
constexpr bool isOneOf(GLenum value, Choices... choices) {
    return ((value == static_cast<GLenum>(choices)) || ...);
}

constexpr bool isFace(GLenum value) { return isOneOf(value, GL_FRONT, GL_BACK, GL_FRONT_AND_BACK); }

}  // namespace sarne
