// Vertex completion: the work that waits until a visible primitive needs its results.
#pragma once

#include "context.h"

namespace sarne {

// For vertices of 2, 3 and 4 coordinates. Each adds what `needs` asks for and the vertex lacks.
void __glCompleteVertex2(GlContext* ctx, GlVertex* v, uint32_t needs);
void __glCompleteVertex3(GlContext* ctx, GlVertex* v, uint32_t needs);
void __glCompleteVertex4(GlContext* ctx, GlVertex* v, uint32_t needs);

// Gives the coordinates beyond the first `size` their defaults.
template <int size>
inline void completeObjectCoords(GlVertex* v) {
    if constexpr (size < 3) v->obj.z = 0;
    if constexpr (size < 4) v->obj.w = 1;
}

// The eye-space normal serves only colours and texture coordinates. A vertex that generated code has lit in object
// space lacks nothing else, and is left as it is.
constexpr bool lacksResults(uint32_t flags, uint32_t needs) { return needs & ~VERTEX_EYE_NORMAL & ~flags; }

inline void completeVertex(GlContext* ctx, GlVertex* v, uint32_t needs) {
    if (lacksResults(v->flags, needs)) ctx->procs.completeVertex[v->sizeClass()](ctx, v, needs);
}

}  // namespace sarne
