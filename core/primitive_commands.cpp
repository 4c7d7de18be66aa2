// The commands that say how points, lines and polygons are rasterised, and the hints.
#include <algorithm>

#include "core/command.h"
#include "fpu.h"
#include "pixel/image_layout.h"

namespace sarne {
namespace {

// An aliased size is not held to the supported range. This bound lies far beyond any window and only keeps sums of
// sizes and coordinates from overflowing.
constexpr float kLargestAliasedSize = 1 << 24;

// glLineStipple clamps its factor to 1..256 and raises no error, so 0 is stored as 1 and 1000 as
// 256.
constexpr GLint kLargestStippleRepeat = 256;

// Adding a half before truncating rounds to the nearest whole size: 2.4 gives 2 and 2.5 gives 3.
// Anything below 1 gives 1, so a thin line or small point still covers a pixel.
int32_t roundAliasedSize(float size) { return size < 1 ? 1 : truncToInt(std::min(size, kLargestAliasedSize) + 0.5); }

float snapToRange(float size, float min, float max, float granularity) {
    if (size <= min) return min;
    if (size >= max) return max;
    return min + truncToInt((size - min) / granularity + 0.5) * granularity;
}

constexpr auto __glRoundPointSize = roundAliasedSize;
constexpr auto __glRoundLineWidth = roundAliasedSize;

float __glClampPointSize(const GlContext* ctx, float size) {
    const GlLimits& limits = ctx->limits;
    return snapToRange(size, limits.pointSizeMin, limits.pointSizeMax, limits.pointSizeGranularity);
}

float __glClampLineWidth(const GlContext* ctx, float width) {
    const GlLimits& limits = ctx->limits;
    return snapToRange(width, limits.lineWidthMin, limits.lineWidthMax, limits.lineWidthGranularity);
}

}  // namespace

void GLAPIENTRY glShadeModel(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isOneOf(mode, GL_FLAT, GL_SMOOTH)) return __glSetError(GL_INVALID_ENUM);
    // The flush has to come before the state write, so that vertices still held by the cache are
    // not drawn with the new mode. The other setters here keep the same order.
    flushVertexCache(ctx);
    ctx->state.lighting.shadeModel = mode;
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glPointSize(GLfloat size) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Written as a negation so that NaN, which fails every comparison, is refused together with
    // zero and negative sizes.
    if (!(size > 0)) return __glSetError(GL_INVALID_VALUE);
    flushVertexCache(ctx);
    // The requested size is kept as given beside the two sizes derived from it, the one snapped to
    // the supported range and the whole-numbered one.
    ctx->state.point = {size, __glClampPointSize(ctx, size), __glRoundPointSize(size)};
    markDirty(ctx, kDirtyPoint);
}

void GLAPIENTRY glLineWidth(GLfloat width) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!(width > 0)) return __glSetError(GL_INVALID_VALUE);
    flushVertexCache(ctx);
    GlLineAttribs& line = ctx->state.line;
    line.requestedWidth = width;
    line.smoothWidth = __glClampLineWidth(ctx, width);
    line.aliasedWidth = __glRoundLineWidth(width);
    markDirty(ctx, kDirtyLine);
}

void GLAPIENTRY glLineStipple(GLint factor, GLushort pattern) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    ctx->state.line.stipplePattern = pattern;
    ctx->state.line.stippleRepeat = std::clamp(factor, 1, kLargestStippleRepeat);
    markDirty(ctx, kDirtyLine);
}

void GLAPIENTRY glCullFace(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isFace(mode)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    ctx->state.polygon.cullFace = mode;
    markDirty(ctx, kDirtyPolygon);
}

void GLAPIENTRY glFrontFace(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isOneOf(mode, GL_CW, GL_CCW)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    ctx->state.polygon.frontFace = mode;
    markDirty(ctx, kDirtyPolygon);
}

void GLAPIENTRY glPolygonMode(GLenum face, GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    if (!inRange(mode, GL_POINT, GL_FILL)) return __glSetError(GL_INVALID_ENUM);
    // Polygons drawn as points or lines depend on the point or line choosers too. The bit is set
    // before the face is checked, so an unknown face can cost a validation but changes no mode.
    if (mode != GL_FILL) markDirty(ctx, mode == GL_POINT ? kDirtyPoint : kDirtyLine);
    if (!isFace(face)) return __glSetError(GL_INVALID_ENUM);
    // GL_FRONT_AND_BACK passes both tests and sets both modes; GL_FRONT and GL_BACK each pass one.
    if (face != GL_BACK) ctx->state.polygon.frontMode = mode;
    if (face != GL_FRONT) ctx->state.polygon.backMode = mode;
    markDirty(ctx, kDirtyPolygon);
}

void GLAPIENTRY glPolygonOffset(GLfloat factor, GLfloat units) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    ctx->state.polygon.offsetFactor = factor;
    ctx->state.polygon.offsetUnits = units;
    markDirty(ctx, kDirtyPolygon);
}

void GLAPIENTRY glPolygonStipple(const GLubyte* mask) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    __glUnpackImage2D(ctx, kStippleSize, kStippleSize, GL_COLOR_INDEX, GL_BITMAP, mask, ctx->state.polygonStipple.rows);
    // Packs from the rows just unpacked, so it has to follow them. It is done here because
    // runChoosers repacks only for kDirtyPolygonStipple, and this command marks kDirtyPolygon.
    ctx->procs.packStipple(ctx);
    markDirty(ctx, kDirtyPolygon);
}

void GLAPIENTRY glHint(GLenum target, GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isOneOf(mode, GL_DONT_CARE, GL_FASTEST, GL_NICEST)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    if (!inRange(target, GL_PERSPECTIVE_CORRECTION_HINT, GL_FOG_HINT)) return __glSetError(GL_INVALID_ENUM);

    struct Hint {
        GLenum GlHintState::*value;
        uint32_t dirty;
    };
    // Indexed by the distance from GL_PERSPECTIVE_CORRECTION_HINT, so the rows must keep the order
    // of the GL constants: GL_LINE_SMOOTH_HINT gives 2. The fog hint needs kDirtyGeneral because
    // it decides between vertex and fragment fog, which the vertex needs follow.
    static constexpr Hint kHints[] = {{&GlHintState::perspectiveCorrection, kDirtyGeneral},
                                      {&GlHintState::pointSmooth, kDirtyPoint},
                                      {&GlHintState::lineSmooth, kDirtyLine},
                                      {&GlHintState::polygonSmooth, kDirtyPolygon},
                                      {&GlHintState::fog, kDirtyGeneral}};
    const Hint& hint = kHints[target - GL_PERSPECTIVE_CORRECTION_HINT];
    ctx->state.hints.*hint.value = mode;
    markDirty(ctx, hint.dirty);
}

}  // namespace sarne
