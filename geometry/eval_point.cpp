// glEvalCoord. The evaluated position goes through the exec dispatch table, so it takes the road of any other vertex.
#include "geometry/eval_point.h"

#include <utility>

#include "geometry/bezier.h"

namespace sarne {
namespace {

// Turns an evaluator coordinate into a vertex. The glEvalCoord entry points go through evalCoord
// to a procedure of the context; __glEvalMaps1 and __glEvalMaps2 compute the enabled maps into a
// zeroed GlEvaluatedPoint, whose flags say which members are filled. __glReissueEvalPoint then
// makes the attributes current and sends the position to the exec dispatch table, and does the
// same for a point recorded earlier. It leaves the normal and texture coordinate changed, which is
// why __glEvaluateCoord1 and __glEvaluateCoord2 hold a ScopedCurrentAttribs around the call.
constexpr bool isEnabled(uint32_t enables, int map) { return enables & 1u << map; }

// The map with the most components wins; kMapCount when none of the run is enabled.
MapIndex widestEnabled(uint32_t enables, MapIndex narrowest, MapIndex widest) {
    // The search relies on the maps of a run having consecutive values in order of size. With both
    // vertex maps enabled, kMapVertex4 is met first and kMapVertex3 is ignored.
    for (int map = widest; map >= narrowest; --map) {
        if (isEnabled(enables, map)) return static_cast<MapIndex>(map);
    }
    return kMapCount;
}

MapIndex vertexMap(uint32_t enables) { return widestEnabled(enables, kMapVertex3, kMapVertex4); }
// Only for a map that vertexMap found: kMapCount would pass for a three-component vertex.
uint32_t vertexFlag(MapIndex map) { return map == kMapVertex4 ? kEvaluatedVertex4 : kEvaluatedVertex3; }

// Adds the enabled maps to `point`; evaluate(map, out) computes one of them.
template <class Evaluate>
void evaluateEnabled(const GlContext* ctx, uint32_t enables, GlEvaluatedPoint& point, Evaluate evaluate) {
    if (const MapIndex map = ctx->format.colorIndexMode ? kMapIndex : kMapColor4; isEnabled(enables, map)) {
        evaluate(map, point.color.data());
        point.flags |= kEvaluatedColor;
    }
    if (const MapIndex map = widestEnabled(enables, kMapTexCoord1, kMapTexCoord4); map != kMapCount) {
        // Components that a narrower map leaves alone keep these defaults, so a lone s gives (s,
        // 0, 0, 1).
        point.texCoord = {0, 0, 0, 1};
        evaluate(map, point.texCoord.data());
        point.flags |= kEvaluatedTexCoord;
    }
    if (isEnabled(enables, kMapNormal)) {
        evaluate(kMapNormal, point.normal.data());
        point.flags |= kEvaluatedNormal;
    }
    if (const MapIndex map = vertexMap(enables); map != kMapCount) {
        evaluate(map, point.vertex.data());
        // The flag matters as much as the values: after a three-component map w is still the 0
        // that the point began with, and only Vertex3fv, which does not read it, may be given the
        // result.
        point.flags |= vertexFlag(map);
    }
}

void evaluateWithAutoNormal(GlContext* ctx, BasisCache& cache, MapIndex map, float u, float v,
                            GlEvaluatedPoint& point) {
    GlCoord du, dv;
    __glEvalMap2Derivatives(cache, ctx->evaluators.map2[map], u, v, point.vertex.data(), du.data(), dv.data(),
                            ctx->evaluators.points2[map]);
    // Where w varies over the surface, the derivatives of the raw components are not tangents of
    // the projected surface, so they are converted before the cross product.
    if (map == kMapVertex4) __glHomogeneousDerivatives(point.vertex, du, dv);
    __glCrossNormal(ctx, point.normal, du, dv);
    point.flags |= kEvaluatedNormal | vertexFlag(map);
}

// As glColor or glIndex would. Returns the value that it replaced.
GlColor exchangeCurrentColor(GlContext* ctx, const GlColor& color) {
    GlCurrentState& current = ctx->state.current;
    ctx->vertexCache.colorChanged = true;
    // An index travels in the red component both ways, so handing the returned value back to this
    // function restores it.
    if (ctx->format.colorIndexMode) return {std::exchange(current.index, color.r), 0, 0, 0};

    const GlColor previous = std::exchange(current.color, color);
    // The procedure is given only the context, so the new colour has to be in place before the
    // call.
    ctx->procs.colorChanged(ctx);
    return previous;
}

void issueVertex(GlContext* ctx, const GlEvaluatedPoint& point) {
    // At most one of the two flags is set. With neither, no vertex map was enabled: the attributes
    // are still applied, but no vertex is issued.
    if (point.flags & kEvaluatedVertex3) ctx->execDispatch->entries.Vertex3fv(point.vertex.data());
    if (point.flags & kEvaluatedVertex4) ctx->execDispatch->entries.Vertex4fv(point.vertex.data());
}

void evalCoord(float u) {
    GlContext* ctx = currentContext();
    ctx->procs.evalCoord1(ctx, u);
}

void evalCoord(float u, float v) {
    GlContext* ctx = currentContext();
    ctx->procs.evalCoord2(ctx, u, v);
}

}  // namespace

void __glReissueEvalPoint(GlContext* ctx, const GlEvaluatedPoint* point) {
    if (point->flags & kEvaluatedTexCoord) ctx->state.current.texCoord = point->texCoord;
    if (point->flags & kEvaluatedNormal) ctx->state.current.normal = point->normal;
    if (!(point->flags & kEvaluatedColor)) return issueVertex(ctx, *point);

    // ScopedCurrentAttribs does not save current.color, so the colour is put back here, by the
    // same exchange, which also runs procs.colorChanged for the old value.
    const GlColor saved = exchangeCurrentColor(ctx, point->color);
    issueVertex(ctx, *point);
    exchangeCurrentColor(ctx, saved);
}

void __glEvalMaps1(GlContext* ctx, float u) {
    const GlEvaluators& maps = ctx->evaluators;
    // Shared by the maps of this one point; being local, it carries nothing over to another
    // parameter.
    BasisCache cache;
    GlEvaluatedPoint point{};
    evaluateEnabled(ctx, ctx->state.enables.map1Enables, point,
                    [&](MapIndex map, float* out) { __glEvalMap1(cache, maps.map1[map], u, out, maps.points1[map]); });
    __glReissueEvalPoint(ctx, &point);
}

void __glEvalMaps2(GlContext* ctx, GlEvaluatedPoint* record, float u, float v) {
    const GlEvaluators& maps = ctx->evaluators;
    BasisCache cache;
    GlEvaluatedPoint point{};
    uint32_t enables = ctx->state.enables.map2Enables;
    if (ctx->state.enabled(kEnableAutoNormal)) {
        if (const MapIndex map = vertexMap(enables); map != kMapCount) {
            evaluateWithAutoNormal(ctx, cache, map, u, v, point);
        }
        // The position and normal are done, so their bits go; otherwise evaluateEnabled would
        // compute the position again and let the normal map overwrite the automatic normal.
        // Without a vertex map the normal map is dropped all the same, and the current normal
        // stays.
        enables &= ~(1u << kMapNormal | 1u << kMapVertex3 | 1u << kMapVertex4);
    }
    evaluateEnabled(ctx, enables, point, [&](MapIndex map, float* out) {
        __glEvalMap2(cache, maps.map2[map], u, v, out, maps.points2[map]);
    });
    if (record) *record = point;
    __glReissueEvalPoint(ctx, &point);
}

void __glEvaluateCoord1(GlContext* ctx, float u) {
    const ScopedCurrentAttribs keep(ctx);
    __glEvalMaps1(ctx, u);
}

void __glEvaluateCoord2(GlContext* ctx, float u, float v) {
    const ScopedCurrentAttribs keep(ctx);
    __glEvalMaps2(ctx, nullptr, u, v);
}

void GLAPIENTRY glEvalCoord1f(GLfloat u) { evalCoord(u); }
void GLAPIENTRY glEvalCoord1d(GLdouble u) { evalCoord(u); }
void GLAPIENTRY glEvalCoord1fv(const GLfloat* u) { evalCoord(u[0]); }
void GLAPIENTRY glEvalCoord1dv(const GLdouble* u) { evalCoord(u[0]); }
void GLAPIENTRY glEvalCoord2f(GLfloat u, GLfloat v) { evalCoord(u, v); }
void GLAPIENTRY glEvalCoord2d(GLdouble u, GLdouble v) { evalCoord(u, v); }
void GLAPIENTRY glEvalCoord2fv(const GLfloat* uv) { evalCoord(uv[0], uv[1]); }
void GLAPIENTRY glEvalCoord2dv(const GLdouble* uv) { evalCoord(uv[0], uv[1]); }

}  // namespace sarne
