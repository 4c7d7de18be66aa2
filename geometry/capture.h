// Copying the current attributes into a new vertex.
#pragma once

#include "context.h"

namespace sarne {

// The kAttrib bits that the present state wants in each vertex.
uint32_t neededAttribs(const GlContext* ctx);

template <uint32_t attribs, bool rgba>
inline void copyCurrentAttribs(GlContext* ctx, GlVertex* v) {
    const GlCurrentState& current = ctx->state.current;
    if constexpr (attribs & kAttribNormal) v->normal = xyz(current.normal);
    if constexpr ((attribs & kAttribColor) && rgba) v->frontColor = current.scaledColor;
    if constexpr ((attribs & kAttribColor) && !rgba) v->frontColor.r = current.index;
    if constexpr (attribs & kAttribTexCoord) v->texture = current.texCoord;
}

// Primitive assembly's form, which hands the vertex on.
template <uint32_t attribs, bool rgba>
void captureAttribs(GlContext* ctx, GlVertex* v) {
    copyCurrentAttribs<attribs, rgba>(ctx, v);
    ctx->procs.vertex(ctx, v);
}

constexpr GlVertexProc __glCaptureNormal = captureAttribs<kAttribNormal, true>;
constexpr GlVertexProc __glCaptureColor = captureAttribs<kAttribColor, true>;
constexpr GlVertexProc __glCaptureIndex = captureAttribs<kAttribColor, false>;
constexpr GlVertexProc __glCaptureTexCoord = captureAttribs<kAttribTexCoord, true>;
constexpr GlVertexProc __glCaptureNormalTexCoord = captureAttribs<kAttribNormal | kAttribTexCoord, true>;
constexpr GlVertexProc __glCaptureColorTexCoord = captureAttribs<kAttribColor | kAttribTexCoord, true>;
constexpr GlVertexProc __glCaptureIndexTexCoord = captureAttribs<kAttribColor | kAttribTexCoord, false>;
constexpr GlVertexProc __glCaptureNormalColorTexCoord = captureAttribs<kAttribAll, true>;
constexpr GlVertexProc __glCaptureNormalIndexTexCoord = captureAttribs<kAttribAll, false>;

// The member of that family for the present state.
GlVertexProc chooseCaptureProc(const GlContext* ctx);

}  // namespace sarne
