// Runs of thin lines in one colour. The colour goes to a register once, and a segment is only its position words.
#include "chip/line_setup.h"
#include "chip/lines.h"

namespace sarne {
namespace {

constexpr int32_t kRunChargePerVertex = 48;
constexpr int32_t kSingleLineCharge = 52;

// A 16-bit surface takes the colour as two of its own pixels, and the alpha apart.
bool sendConstantColor(GlHwContext& hw, const GlColor& color) {
    uint32_t word = packedColor(hw, color);
    if (hw.colorBits == 16) {
        const uint32_t alpha = word >> 24, red = word >> 16 & 0xFF, green = word >> 8 & 0xFF, blue = word & 0xFF;
        if (!chargeBudget(hw, 2 * kWordCharge)) return false;
        writeRegister(hw.regs, reg::kBlendAlpha, hw.blendAlphaWord | reg::blend::kConstantAlpha);
        writeRegister(hw.regs, reg::kAlpha, alpha << 8 | alpha);
        word = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
        word |= word << 16;
    }
    if (!chargeBudget(hw, kWordCharge)) return false;
    writeRegister(hw.regs, reg::kColor, word);
    return true;
}

LineModes runModes(GlContext* ctx) {
    return {(lineDrawMode(ctx) & ~reg::mode::kVertexColor) | reg::mode::kConstantColor,
            (ctx->hw.batchValue & ~reg::format::kColor) | reg::format::kLine};
}

enum class Stipple { kRestarts, kContinues };

// False, with nothing sent, when both ends fall on one pixel.
bool sendSegment(const GlContext* ctx, LineModes modes, const GlVertex* a, const GlVertex* b,
                 Stipple stipple = Stipple::kRestarts) {
    GlHwLineSetup setup;
    if (!__hwSetupLineEndpoints(ctx, setup, a, b)) return false;
    if (stipple == Stipple::kRestarts) writeRegister(ctx->hw.regs, reg::kLineStipple, ctx->hw.lineStipple);
    startLine(ctx->hw.regs, modes, reg::command::kLine | setup.endWord, setup);
    return true;
}

// The colour is the one that the vertices captured: the current colour may have changed while they waited.
template <class SendSegments>
void sendRun(GlContext* ctx, const GlColor& color, int32_t chargePerPass, SendSegments sendSegments) {
    if (!engineTakesPrimitives(ctx)) return;
    makeSoftwarePointsWait(ctx->procs);

    const ScopedFpuControl truncating(kFpuSingleTruncate);
    if (!sendConstantColor(ctx->hw, color)) return;
    const LineModes modes = runModes(ctx);
    forEachClipRect<ScissorCost::kCharged>(ctx,
                                           [&] { return chargeBudget(ctx, chargePerPass) && sendSegments(modes); });
}

void sendVertexRun(GlContext* ctx, int first, int count, GLenum mode) {
    const GlVertex* v = ctx->vertexArrays.slot(first);
    sendRun(ctx, v->frontColor, kRunChargePerVertex * count, [&](LineModes modes) {
        for (int i = 1; i < count; i += mode == GL_LINES ? 2 : 1) sendSegment(ctx, modes, &v[i - 1], &v[i]);
        if (mode == GL_LINE_LOOP) sendSegment(ctx, modes, &v[count - 1], &v[0], Stipple::kContinues);
        return true;
    });
}

}  // namespace

void __hwFastLineStrip(GlContext* ctx, int first, int count) { sendVertexRun(ctx, first, count, GL_LINE_STRIP); }
void __hwFastLineLoop(GlContext* ctx, int first, int count) { sendVertexRun(ctx, first, count, GL_LINE_LOOP); }
void __hwFastLines(GlContext* ctx, int first, int count) { sendVertexRun(ctx, first, count, GL_LINES); }

void __hwFastLine(GlContext* ctx, GlVertex* a, GlVertex* b) {
    sendRun(ctx, *b->color, kSingleLineCharge, [&](LineModes modes) { return sendSegment(ctx, modes, a, b); });
}

}  // namespace sarne
