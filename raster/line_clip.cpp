// Clipping line segments against the user planes and the view volume.
#include <bit>

#include "geometry/completion.h"
#include "geometry/matrix_math.h"
#include "geometry/polygon_clip.h"
#include "geometry/texgen.h"
#include "raster/line.h"

namespace sarne {
namespace {

// A vertex whose colour shows needs what lighting needs too.
uint32_t coloredNeeds(const GlContext* ctx) { return ctx->assembly.provokingNeeds[kFaceFront] | VERTEX_FRONT_COLOR; }

void clipTestLine(GlContext* ctx, GlVertex* a, GlVertex* b, uint32_t firstNeeds) {
    if (((a->flags | b->flags) & kVertexClipCodes) == 0) {
        completeVertex(ctx, a, firstNeeds);
        completeVertex(ctx, b, coloredNeeds(ctx));
        ctx->procs.renderLine(ctx, a, b);
    } else if ((a->flags & b->flags & kVertexClipCodes) == 0) {
        __glClipLineSegment(ctx, a, b);
    }
}

// Moves the outside end to where it is `t` of its way from the inside end.
void cutEnd(GlContext* ctx, GlVertex& outside, const GlVertex& inside, float t, bool withEye) {
    const GlVertex old = outside;
    ctx->procs.clipInterpLine(&outside, &old, &inside, t);
    if (withEye) {
        for (int i = 0; i < 4; ++i) outside.eye[i] = inside.eye[i] + t * (old.eye[i] - inside.eye[i]);
    }
    outside.flags = (inside.flags & ~VERTEX_SIZE_MASK) | kVertexClipCodes;
}

// Cuts the segment at each plane whose bit is set, measuring in eye or clip coordinates. False when nothing is left.
bool cutAtPlanes(GlContext* ctx, GlVertex& a, GlVertex& b, const GlCoord* planes, uint32_t bits,
                 GlCoord GlVertex::*space) {
    for (; bits != 0; bits &= bits - 1) {
        const GlCoord& plane = planes[std::countr_zero(bits)];
        const float da = dot4(plane, a.*space), db = dot4(plane, b.*space);
        if (da < 0 && db < 0) return false;
        if (db < 0) cutEnd(ctx, b, a, da / (da - db), space == &GlVertex::eye);
        if (da < 0) cutEnd(ctx, a, b, db / (db - da), space == &GlVertex::eye);
    }
    return true;
}

void project(const GlContext* ctx, GlVertex& v) {
    const GlViewportState& viewport = ctx->state.viewport;
    v.invW = reciprocalOrZero(v.clip.w);
    v.window = {v.clip.x * v.invW * viewport.xScale + viewport.xCenter,
                v.clip.y * v.invW * viewport.yScale + viewport.yCenter,
                v.clip.z * v.invW * viewport.zScale + viewport.zCenter};
    // An end without clip codes has had its texture coordinates divided already.
    if ((v.flags & kVertexClipCodes) && (ctx->span.rasterFlags & kRasterTexDivided)) {
        scaleProjectedCoords(v.texture, v.invW);
    }
}

}  // namespace

void __glClipTestLineSmooth(GlContext* ctx, GlVertex* a, GlVertex* b) { clipTestLine(ctx, a, b, coloredNeeds(ctx)); }

void __glClipTestLineFlat(GlContext* ctx, GlVertex* a, GlVertex* b) {
    clipTestLine(ctx, a, b, ctx->assembly.vertexNeeds & ~VERTEX_FRONT_COLOR);
}

// It works on copies, because the next segment of a strip needs the second vertex as it was.
void __glClipLineSegment(GlContext* ctx, GlVertex* a, GlVertex* b) {
    const uint32_t needs = ctx->assembly.provokingNeeds[kFaceFront] | VERTEX_PROJECTED;
    completeVertex(ctx, a, needs);
    completeVertex(ctx, b, needs);
    GlVertex from, to;
    copyVertex(&from, a);
    copyVertex(&to, b);

    const uint32_t codes = a->flags | b->flags;
    const uint32_t userPlanes = codes >> kVertexUserPlaneShift & ctx->state.enables.clipPlaneEnables;
    const uint32_t frustumPlanes = (codes & kVertexFrustumCodes) >> kVertexFrustumShift;
    if (!cutAtPlanes(ctx, from, to, ctx->state.transform.clipPlanes, userPlanes, &GlVertex::eye)) return;
    if (!cutAtPlanes(ctx, from, to, __glFrustumClipPlanes, frustumPlanes, &GlVertex::clip)) return;

    // Under flat shading no colour is interpolated, so `to` still has the provoking vertex's.
    project(ctx, from);
    project(ctx, to);
    ctx->procs.renderLine(ctx, &from, &to);
}

}  // namespace sarne
