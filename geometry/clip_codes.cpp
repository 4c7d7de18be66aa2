// Clip codes and window coordinates. Only a vertex without codes is projected; the clipper projects what it makes of
// the others. NaN fails every test, so it never reaches a rasteriser from here.
#include "geometry/clip_codes.h"

#include "context.h"
#include "geometry/completion.h"
#include "geometry/matrix_math.h"

namespace sarne {
namespace {

// For a positive w. Magnitudes of floats order as their bits do, and the sign bit picks one of the axis's two codes.
uint32_t axisCodeByBits(const float& coordinate, uint32_t wBits, uint32_t highCode) {
    constexpr uint32_t kMagnitude = 0x7FFFFFFF;
    const uint32_t bits = storedBits(coordinate);
    const uint32_t outside = -static_cast<uint32_t>(wBits < (bits & kMagnitude));
    return outside & (highCode >> (bits >> 31));
}

// For any w; with a negative one, a coordinate can lie outside both planes.
uint32_t axisCodes(float coordinate, float w, uint32_t highCode) {
    return (coordinate >= -w ? 0 : highCode >> 1) | (coordinate <= w ? 0 : highCode);
}

uint32_t frustumCodes(const GlCoord& clip) {
    const uint32_t codes = axisCodes(clip.x, clip.w, VERTEX_CLIP_RIGHT) | axisCodes(clip.y, clip.w, VERTEX_CLIP_TOP) |
                           axisCodes(clip.z, clip.w, VERTEX_CLIP_FAR);
    // (0, 0, 0, 0) passes all six tests, but is no point.
    return codes || isProjectable(clip.w) ? codes : kVertexFrustumCodes;
}

uint32_t userPlaneCodes(const GlContext* ctx, const GlCoord& eye) {
    uint32_t codes = 0;
    const GlClipPlane* plane = ctx->state.transform.clipPlanes;
    for (uint32_t enables = ctx->state.enables.clipPlaneEnables, code = VERTEX_CLIP_USER0; enables;
         enables >>= 1, code <<= 1, ++plane) {
        if ((enables & 1) && !(dot4(eye, *plane) >= 0)) codes |= code;
    }
    return codes;
}

void project(const GlContext* ctx, GlVertex* v, float invW) {
    const GlViewportState& viewport = ctx->state.viewport;
    v->window.x = v->clip.x * viewport.xScale * invW + viewport.xCenter;
    v->window.y = v->clip.y * viewport.yScale * invW + viewport.yCenter;
    v->window.z = v->clip.z * viewport.zScale * invW + viewport.zCenter;
}

template <int size>
uint32_t clipProjectUser(GlContext* ctx, GlVertex* v) {
    completeObjectCoords<size>(v);
    v->flags = (v->flags & ~VERTEX_SIZE_MASK) | sizeClassFlags(size) | VERTEX_PROJECTED;
    completeVertex(ctx, v, VERTEX_EYE);

    const float invW = v->invW = reciprocalOrZero(v->clip.w);
    const uint32_t codes = frustumCodes(v->clip) | userPlaneCodes(ctx, v->eye);
    if (!codes) project(ctx, v, invW);
    return codes;
}

}  // namespace

uint32_t __glClipProjectVertex(GlContext* ctx, GlVertex* v) {
    const GlCoord& clip = v->clip;
    v->flags |= VERTEX_PROJECTED;
    if (!isProjectable(clip.w)) return frustumCodes(clip);

    const float invW = v->invW = isExactlyOne(clip.w) ? 1 : 1 / clip.w;
    const uint32_t wBits = storedBits(clip.w);
    const uint32_t codes = axisCodeByBits(clip.x, wBits, VERTEX_CLIP_RIGHT) |
                           axisCodeByBits(clip.y, wBits, VERTEX_CLIP_TOP) |
                           axisCodeByBits(clip.z, wBits, VERTEX_CLIP_FAR);
    if (!codes) project(ctx, v, invW);
    return codes;
}

uint32_t __glClipProjectXY(GlContext* ctx, GlVertex* v) {
    const GlCoord& clip = v->clip;
    v->flags |= VERTEX_PROJECTED;
    v->invW = clip.w;
    const uint32_t codes = axisCodes(clip.x, clip.w, VERTEX_CLIP_RIGHT) | axisCodes(clip.y, clip.w, VERTEX_CLIP_TOP);
    if (!codes) project(ctx, v, 1);
    return codes;
}

uint32_t __glClipProjectUser2(GlContext* ctx, GlVertex* v) { return clipProjectUser<2>(ctx, v); }
uint32_t __glClipProjectUser3(GlContext* ctx, GlVertex* v) { return clipProjectUser<3>(ctx, v); }
uint32_t __glClipProjectUser4(GlContext* ctx, GlVertex* v) { return clipProjectUser<4>(ctx, v); }

}  // namespace sarne
