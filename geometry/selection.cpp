// Selection mode. Whatever survives clipping and culling is a hit; the hits between two changes of the name stack make
// one record: the number of names, the least and the greatest depth, and the names.
#include "geometry/selection.h"

#include <algorithm>

#include "core/color_convert.h"
#include "core/command.h"
#include "fpu.h"
#include "geometry/facing.h"
#include "geometry/viewport.h"

namespace sarne {
namespace {

GLuint hitDepth(const GlContext* ctx, float windowZ) {
    // Clipping can leave z a rounding error outside its range, which must not wrap around to the other end.
    const float maxDepth = ctx->depthBuffer.maxDepth;
    const float z = clampFromZero(unmirrorWindowZ(ctx, windowZ), maxDepth);

    // Window z runs up to the depth maximum, with a depth buffer of any size or without one, and a hit record takes
    // that range to the whole of the unsigned integers.
    return truncToInt64(z / maxDepth * ctx->constants.uintMax);
}

// A record that does not fit is cut off after its last fitting value.
bool append(GlSelection& selection, GLuint value) {
    if (selection.write - selection.buffer >= selection.size) selection.overflow = true;
    if (!selection.overflow) *selection.write++ = value;
    return !selection.overflow;
}

void openRecord(GlSelection& selection, GLuint depth) {
    selection.hitOpen = true;
    if (!append(selection, selection.nameTop - selection.nameStack)) return;
    ++selection.hitCount;
    selection.openRecord = selection.write;
    append(selection, depth);
    append(selection, depth);
    for (const GLuint* name = selection.nameStack; name != selection.nameTop; ++name) append(selection, *name);
}

void __glRecordSelectHit(GlContext* ctx, float z) {
    GlSelection& selection = ctx->selection;
    if (selection.overflow) return;
    const GLuint depth = hitDepth(ctx, z);
    if (!selection.hitOpen) return openRecord(selection, depth);

    GLuint* range = selection.openRecord;
    range[0] = std::min(range[0], depth);
    range[1] = std::max(range[1], depth);
}

bool isCulled(const GlContext* ctx, const GlVertex* v0, const GlVertex* v1, const GlVertex* v2) {
    if (!ctx->state.enabled(kEnableCullFace)) return false;
    const GlPolygonState& polygon = ctx->state.polygon;
    const bool positiveIsFront = ctx->yInverted != (polygon.frontFace == GL_CCW);
    const bool front = (signedArea(v0, v1, v2) >= 0) == positiveIsFront;
    return isOneOf(polygon.cullFace, GL_FRONT_AND_BACK, front ? GL_FRONT : GL_BACK);
}

// Runs a name-stack command, which returns its error. Outside selection mode they are all ignored.
template <class Change>
void changeNames(Change change) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx) || ctx->renderMode != GL_SELECT) return;
    GlSelection& selection = ctx->selection;
    if (const GLenum error = change(selection, selection.nameTop - selection.nameStack)) return __glSetError(error);
    selection.hitOpen = false;
}

}  // namespace

void __glSelectPoint(GlContext* ctx, GlVertex* v) { __glRecordSelectHit(ctx, v->window.z); }

void __glSelectLine(GlContext* ctx, GlVertex* v0, GlVertex* v1) {
    __glRecordSelectHit(ctx, v0->window.z);
    __glRecordSelectHit(ctx, v1->window.z);
}

void __glSelectTriangle(GlContext* ctx, GlVertex* v0, GlVertex* v1, GlVertex* v2) {
    if (isCulled(ctx, v0, v1, v2)) return;
    __glRecordSelectHit(ctx, v0->window.z);
    __glRecordSelectHit(ctx, v1->window.z);
    __glRecordSelectHit(ctx, v2->window.z);
}

void GLAPIENTRY glSelectBuffer(GLsizei size, GLuint* buffer) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (size < 0) return __glSetError(GL_INVALID_VALUE);
    if (ctx->renderMode == GL_SELECT) return __glSetError(GL_INVALID_OPERATION);
    GlSelection& selection = ctx->selection;
    selection.overflow = false;
    selection.buffer = selection.write = buffer;
    selection.size = size;
}

void GLAPIENTRY glInitNames() {
    changeNames([](GlSelection& selection, int32_t) {
        selection.nameTop = selection.nameStack;
        return GL_NO_ERROR;
    });
}

void GLAPIENTRY glLoadName(GLuint name) {
    changeNames([=](GlSelection& selection, int32_t depth) {
        if (depth == 0) return GL_INVALID_OPERATION;
        selection.nameTop[-1] = name;
        return GL_NO_ERROR;
    });
}

void GLAPIENTRY glPushName(GLuint name) {
    changeNames([=](GlSelection& selection, int32_t depth) {
        if (depth >= currentContext()->limits.nameStackDepth) return GL_STACK_OVERFLOW;
        *selection.nameTop++ = name;
        return GL_NO_ERROR;
    });
}

void GLAPIENTRY glPopName() {
    changeNames([](GlSelection& selection, int32_t depth) {
        if (depth == 0) return GL_STACK_UNDERFLOW;
        --selection.nameTop;
        return GL_NO_ERROR;
    });
}

}  // namespace sarne
