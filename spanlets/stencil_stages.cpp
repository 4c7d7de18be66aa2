// The stencil spanlets: the test, the split of its survivors by the depth test's verdict, and the six operations.
#include "context.h"
#include "spanlets/stages.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// The low three bits of a comparison function say whether it accepts "less", "equal" and "greater".
constexpr bool accepts(GLenum function, uint32_t reference, uint32_t stored) {
    const int outcome = (reference >= stored) + (reference > stored);
    return (function - GL_NEVER) >> outcome & 1;
}

// Saturation looks at the whole stored byte, not only at the bits that may be written.
template <GLenum operation>
constexpr uint32_t operate(uint32_t stored, uint32_t reference) {
    switch (operation) {
    case GL_REPLACE: return reference;
    case GL_INCR: return stored == 255 ? stored : stored + 1;
    case GL_DECR: return stored == 0 ? stored : stored - 1;
    case GL_INVERT: return ~stored;
    default: return 0;
    }
}

template <GLenum operation>
PIXEL_LOOP void SPANLET stencilOp(uint32_t coverage, GlSpan* span) {
    const GlStencilState& state = span->context->state.stencil;
    const uint8_t reference = state.reference, writeMask = state.writeMask;
    PixelCursor<1> stencil(span, span->stencilAddr);
    const auto update = [&] {
        const uint32_t stored = stencil.load();
        stencil.store((stored & ~writeMask) | (operate<operation>(stored, reference) & writeMask));
    };
    walkChunk(coverage, update, stencil);
}

constexpr GlSpanlet __glSpanletStencilOpKeep = __glSpanNoop;
constexpr GlSpanlet __glSpanletStencilOpZero = stencilOp<GL_ZERO>;
constexpr GlSpanlet __glSpanletStencilOpReplace = stencilOp<GL_REPLACE>;
constexpr GlSpanlet __glSpanletStencilOpIncr = stencilOp<GL_INCR>;
constexpr GlSpanlet __glSpanletStencilOpDecr = stencilOp<GL_DECR>;
constexpr GlSpanlet __glSpanletStencilOpInvert = stencilOp<GL_INVERT>;

}  // namespace

PIXEL_LOOP void SPANLET __glSpanletStencilTest(uint32_t coverage, GlSpan* span) {
    const GlContext* ctx = span->context;
    const GlStencilState& state = ctx->state.stencil;
    const GLenum function = state.func;
    const uint8_t valueMask = state.valueMask, reference = state.reference & valueMask;

    uint32_t passed = 0;
    ChunkPosition position;
    PixelCursor<1> stencil(span, span->stencilAddr);
    const auto test = [&] {
        if (accepts(function, reference, stencil.load() & valueMask)) passed |= position.bit();
    };
    walkChunk(coverage, test, position, stencil);

    span->stencilPass = passed;
    if (const uint32_t failed = coverage & ~passed) ctx->procs.spanletStencilFail(failed, span);
    if (passed) ctx->procs.spanletAfterStencil(passed, span);
}

// The depth stage calls this one even when nothing passed.
void SPANLET __glSpanletStencilDepthOp(uint32_t coverage, GlSpan* span) {
    const GlProcs& procs = span->context->procs;
    if (const uint32_t failed = span->stencilPass & ~coverage) procs.spanletDepthFail(failed, span);
    if (!coverage) return;
    procs.spanletDepthPass(coverage, span);
    procs.spanletAfterStencilOp(coverage, span);
}

GlSpanlet __glChooseStencilOpSpan(GLenum operation) {
    switch (operation) {
    case GL_KEEP: return __glSpanletStencilOpKeep;
    case GL_ZERO: return __glSpanletStencilOpZero;
    case GL_REPLACE: return __glSpanletStencilOpReplace;
    case GL_INCR: return __glSpanletStencilOpIncr;
    case GL_DECR: return __glSpanletStencilOpDecr;
    case GL_INVERT: return __glSpanletStencilOpInvert;
    default: return nullptr;
    }
}

}  // namespace sarne
