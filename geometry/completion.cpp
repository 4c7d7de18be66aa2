// Vertex completion. The order matters: fog, texture generation and lighting read the eye-space results.
#include "geometry/completion.h"

#include "geometry/matrix_math.h"

namespace sarne {
namespace {

// Under a projective modelview a normal is a plane through its vertex, and transforms as one.
template <int size>
float planeTerm(const GlVertex* v) {
    // The plane holds the vertex when dot3(normal, obj) + d * w is 0. For normal (0, 0, 1) and
    // position (0, 0, 6, 2), d is -6 / 2 = -3.
    const float distance = -dot3(v->normal, v->obj);
    if constexpr (size < 4) return distance;
    return v->obj.w != 0 ? distance / v->obj.w : 0;
}

// Overwrites the object-space normal with the eye-space one, so it must run only once per vertex;
// VERTEX_EYE_NORMAL records that it has.
template <int size>
void transformNormal(GlContext* ctx, GlVertex* v) {
    // The cast below treats the normal and normalW as one GlCoord, which needs them to be
    // adjacent.
    static_assert(offsetof(GlVertex, normalW) == offsetof(GlVertex, normal) + offsetof(GlCoord, w));
    const GlMatrix& inverse = ctx->matrixStacks.modelviewTop->inverse;
    v->normalW = inverse.type == kMatrixGeneral ? planeTerm<size>(v) : 0;
    auto* plane = reinterpret_cast<GlCoord*>(&v->normal);
    inverse.xform3(plane, plane, &inverse);
    if (ctx->state.enabled(kEnableNormalize)) ctx->procs.normalize(v->normal.data(), v->normal.data());
}

template <int size>
inline void complete(GlContext* ctx, GlVertex* v, uint32_t needs) {
    if (!lacksResults(v->flags, needs)) return;
    // Fixed before any step runs, and includes the eye normal that lacksResults ignores.
    const uint32_t missing = needs & ~v->flags;
    if (missing & VERTEX_EYE) {
        const GlMatrix& modelview = ctx->matrixStacks.modelviewTop->matrix;
        modelview.xform(size)(&v->eye, &v->obj, &modelview);
    }
    if (missing & VERTEX_EYE_NORMAL) transformNormal<size>(ctx, v);
    if (missing & VERTEX_FOG) v->fog = ctx->procs.fogVertex(ctx, v);
    if (missing & VERTEX_TEXCOORD) {
        // Object-linear generation uses all four coordinates, so the absent ones need their
        // defaults first.
        completeObjectCoords<size>(v);
        ctx->procs.texCoordGen(ctx, v);
    }
    if (missing & VERTEX_FRONT_COLOR) ctx->procs.light(ctx, kFaceFront, v);
    if (missing & VERTEX_BACK_COLOR) ctx->procs.light(ctx, kFaceBack, v);
    v->flags |= missing;
}

}  // namespace

void __glCompleteVertex2(GlContext* ctx, GlVertex* v, uint32_t needs) { complete<2>(ctx, v, needs); }
void __glCompleteVertex3(GlContext* ctx, GlVertex* v, uint32_t needs) { complete<3>(ctx, v, needs); }
void __glCompleteVertex4(GlContext* ctx, GlVertex* v, uint32_t needs) { complete<4>(ctx, v, needs); }

}  // namespace sarne
