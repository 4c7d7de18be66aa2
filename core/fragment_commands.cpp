// The commands that set up the per-fragment operations and the buffers they write: tests, blending, masks, clear
// values and the draw buffer.
#include <algorithm>

#include "core/color_convert.h"
#include "core/command.h"

namespace sarne {
namespace {

// Validates and stores the state of the fragment tests, blending, write masks and clear values. A
// command refuses to run inside glBegin, checks enumerants before it stores them, and flushes the
// vertex cache first where batched primitives depend on the old value. Alpha and stencil settings
// also flag the table that is built from them, through markTableDirty. Stencil and index values
// are fitted to the width of their buffer as they are stored, so the state holds what the buffer
// can represent.
constexpr GLenum kLastAuxBuffer = 0x4FF;

bool isCompareFunc(GLenum func) { return inRange(func, GL_NEVER, GL_ALWAYS); }

bool isSourceFactor(GLenum factor) {
    // The range starts above the two source-colour factors, so GL_SRC_COLOR is refused as a
    // source. It does take in the destination colours and GL_SRC_ALPHA_SATURATE.
    return isOneOf(factor, GL_ZERO, GL_ONE) || inRange(factor, GL_SRC_ALPHA, GL_SRC_ALPHA_SATURATE);
}

bool isDestinationFactor(GLenum factor) {
    // This range begins with the source colours and ends before GL_DST_COLOR, so the destination
    // colours and GL_SRC_ALPHA_SATURATE are refused here.
    return isOneOf(factor, GL_ZERO, GL_ONE) || inRange(factor, GL_SRC_COLOR, GL_ONE_MINUS_DST_ALPHA);
}

// GL_KEEP, GL_REPLACE, GL_INCR and GL_DECR are consecutive, while GL_ZERO and GL_INVERT lie
// elsewhere and are tested by name.
bool isStencilOp(GLenum op) { return isOneOf(op, GL_ZERO, GL_INVERT) || inRange(op, GL_KEEP, GL_DECR); }

// Serves both as the largest value and as a mask of the valid bits: 8 bits give 255. Without
// stencil bits it is 0, which turns every reference and mask into 0.
GLint stencilMax(const GlContext* ctx) { return (1 << ctx->format.stencilBits) - 1; }

// Negative values are limited to -1 and the others to 1, so -1.5 becomes -1 and -0.25 stays.
float clampSigned(float value) { return value < 0 ? std::max(value, -1.0f) : clampFromZero(value, 1.0f); }

void markTableDirty(GlContext* ctx, uint32_t table) {
    // Table bits accumulate, so several changes before a validation are all remembered.
    ctx->tableDirty |= table;
    markDirty(ctx, kDirtyGeneral);
}

// Finds the buffers that a name stands for, or returns the error. No format has right or auxiliary buffers.
GLenum resolveDrawBuffer(GLenum request, bool doubleBuffered, GLenum* resolved) {
    if (request == GL_NONE) {
        *resolved = GL_NONE;
    } else if (isOneOf(request, GL_FRONT, GL_FRONT_LEFT)) {
        *resolved = GL_FRONT;
    } else if (isOneOf(request, GL_LEFT, GL_FRONT_AND_BACK)) {
        *resolved = doubleBuffered ? GL_FRONT_AND_BACK : GL_FRONT;
    } else if (isOneOf(request, GL_BACK, GL_BACK_LEFT) && doubleBuffered) {
        *resolved = GL_BACK;
    } else {
        // A real buffer name that this format cannot serve, such as GL_BACK without double
        // buffering, is an invalid operation; any other number is an invalid enumerant.
        // `*resolved` is left untouched in both cases.
        return inRange(request, GL_FRONT_LEFT, kLastAuxBuffer) ? GL_INVALID_OPERATION : GL_INVALID_ENUM;
    }
    return GL_NO_ERROR;
}

}  // namespace

void GLAPIENTRY glAlphaFunc(GLenum func, GLclampf ref) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isCompareFunc(func)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    GlColorBufferState& state = ctx->state.colorBuffer;
    ref = clampFromZero(ref, 1.0f);
    // Compared after the clamp, so a reference of 2.0 following 1.0 counts as a repeat and does
    // not mark the table again.
    if (func == state.alphaFunc && ref == state.alphaRef) return;
    state.alphaFunc = func;
    state.alphaRef = ref;
    markTableDirty(ctx, kTableAlphaTest);
}

void GLAPIENTRY glStencilFunc(GLenum func, GLint ref, GLuint mask) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isCompareFunc(func)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    GlStencilState& state = ctx->state.stencil;
    state.func = func;
    // The reference is clamped but the mask loses its high bits: with 8 stencil bits, 300 becomes
    // 255 as a reference and 44 as a mask.
    state.reference = clampFromZero(ref, stencilMax(ctx));
    state.valueMask = mask & stencilMax(ctx);
    markTableDirty(ctx, kTableStencilTest);
}

void GLAPIENTRY glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // All three are checked before any is stored, so one bad operation leaves the other two
    // unchanged.
    if (!isStencilOp(fail) || !isStencilOp(zfail) || !isStencilOp(zpass)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    GlStencilState& state = ctx->state.stencil;
    state.failOp = fail;
    state.depthFailOp = zfail;
    state.depthPassOp = zpass;
    markTableDirty(ctx, kTableStencilOps);
}

void GLAPIENTRY glDepthFunc(GLenum func) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    if (!isCompareFunc(func)) return __glSetError(GL_INVALID_ENUM);
    ctx->state.depth.func = func;
    markDirty(ctx, kDirtyDepth);
}

void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isSourceFactor(sfactor) || !isDestinationFactor(dfactor)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    ctx->state.colorBuffer.blendSrc = sfactor;
    ctx->state.colorBuffer.blendDst = dfactor;
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glLogicOp(GLenum opcode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!inRange(opcode, GL_CLEAR, GL_SET)) return __glSetError(GL_INVALID_ENUM);
    flushVertexCache(ctx);
    ctx->state.colorBuffer.logicOp = opcode;
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glDrawBuffer(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    GlColorBufferState& state = ctx->state.colorBuffer;
    // The resolved name goes straight into the state, which works because a failed lookup writes
    // nothing. GL_NO_ERROR is 0, so only a real error enters the branch.
    if (GLenum error = resolveDrawBuffer(mode, ctx->format.doubleBuffer, &state.drawBufferMode)) {
        return __glSetError(error);
    }
    // The name is kept as given beside the resolved one: GL_LEFT with double buffering stays
    // GL_LEFT here, while drawBufferMode holds GL_FRONT_AND_BACK.
    state.drawBufferRequest = mode;
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    const GLboolean mask[] = {red, green, blue, alpha};
    // The bytes are copied as given, in the order red, green, blue, alpha, and not reduced to 0 or
    // 1.
    std::ranges::copy(mask, ctx->state.colorBuffer.colorMask);
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glIndexMask(GLuint mask) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    // The red maximum limits indices too, here and in glClearIndex.
    ctx->state.colorBuffer.indexMask = mask & ctx->frontBuffer.redMax;
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glDepthMask(GLboolean flag) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    ctx->state.depth.writeMask = flag;
    markDirty(ctx, kDirtyDepth);
}

void GLAPIENTRY glStencilMask(GLuint mask) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    ctx->state.stencil.writeMask = mask & stencilMax(ctx);
    markTableDirty(ctx, kTableStencilTest);
}

// Batched primitives do not depend on the clear values, so these commands leave the vertex cache alone.

void GLAPIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GLfloat color[] = {red, green, blue, alpha};
    __glClampColorUnit(ctx, &ctx->state.colorBuffer.clearColor, color);
}

void GLAPIENTRY glClearIndex(GLfloat c) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    constexpr int kSteps = 16;  // four fractional bits survive, for dithering
    // The mask covers the index and its four fractional bits. With a maximum of 255 it is 4095, so
    // 300.3 becomes 4804 sixteenths, is masked to 708 and ends as 44.25.
    const int64_t mask = int64_t{ctx->frontBuffer.redMax} * kSteps + (kSteps - 1);
    ctx->state.colorBuffer.clearIndex = static_cast<float>(truncToInt64(c * kSteps) & mask) / kSteps;
}

void GLAPIENTRY glClearDepth(GLclampd depth) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The limit is a double like the argument, so the depth is clamped without first being rounded
    // to float.
    ctx->state.depth.clearValue = clampFromZero(depth, 1.0);
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glClearStencil(GLint s) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Masked and not clamped, unlike the reference of glStencilFunc: -1 with 8 stencil bits
    // becomes 255.
    ctx->state.stencil.clearValue = s & stencilMax(ctx);
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glClearAccum(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Accumulation values are signed, so these keep the range from -1 to 1 where the clear colour
    // is limited to that from 0 to 1.
    ctx->state.accum.clearValue = {clampSigned(red), clampSigned(green), clampSigned(blue), clampSigned(alpha)};
    markDirty(ctx, kDirtyGeneral);
}

}  // namespace sarne
