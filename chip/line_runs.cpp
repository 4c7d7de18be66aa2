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

// The pixels drawn, or 0, with nothing sent, when both ends fall on one pixel.
int32_t sendSegment(const GlContext* ctx, LineModes modes, const GlVertex* a, const GlVertex* b) {
    GlHwLineSetup setup;
    if (!__hwSetupLineEndpoints(ctx, setup, a, b)) return 0;
    startLine(ctx->hw.regs, modes, reg::command::kLine | setup.endWord, setup);
    return setup.length;
}

// The colour is the one that the vertices captured: the current colour may have changed while they waited.
template <class SendSegments>
void sendRun(GlContext* ctx, const GlColor& color, int32_t chargePerPass, SendSegments sendSegments) {
    if (!engineTakesPrimitives(ctx)) return;
    makeSoftwarePointsWait(ctx->procs);

    const ScopedFpuControl truncating(kFpuSingleTruncate);
    if (!sendConstantColor(ctx->hw, color)) return;
    const LineModes modes = runModes(ctx);
    forEachClipRect<ScissorCost::kCharged>(
        ctx, [&](int32_t rect) { return chargeBudget(ctx, chargePerPass) && sendSegments(modes, rect); });
}

// A pattern that goes on from segment to segment, starting `position` pixels in on each clip rectangle: the engine
// carries it on by itself from the second segment.
struct RunStipple {
    bool stippled;
    int32_t position;
    int32_t pixels = 0;  // sent on one rectangle

    explicit RunStipple(GlContext* ctx)
        : stippled(ctx->span.rasterFlags & kRasterLineStipple), position(stippled ? stipplePosition(ctx) : 0) {}

    bool start(GlContext* ctx, LineModes modes, int32_t rect) {
        pixels = 0;
        if (stippled) return startStippleAt(ctx, position, modes, rect);
        writeRegister(ctx->hw.regs, reg::kLineStipple, ctx->hw.lineStipple);
        return true;
    }

    void keep(GlContext* ctx) const {
        if (stippled) keepStipplePosition(ctx, position, pixels);
    }
};

// Independent lines start the pattern again, each of them.
void sendLines(GlContext* ctx, int first, int count) {
    const GlVertex* v = ctx->vertexArrays.slot(first);
    sendRun(ctx, v->frontColor, kRunChargePerVertex * count, [&](LineModes modes, int32_t) {
        for (int i = 1; i < count; i += 2) {
            writeRegister(ctx->hw.regs, reg::kLineStipple, ctx->hw.lineStipple);
            sendSegment(ctx, modes, &v[i - 1], &v[i]);
        }
        return true;
    });
}

void sendConnectedRun(GlContext* ctx, int first, int count, bool closed) {
    const GlVertex* v = ctx->vertexArrays.slot(first);
    RunStipple stipple(ctx);
    sendRun(ctx, v->frontColor, kRunChargePerVertex * count, [&](LineModes modes, int32_t rect) {
        if (!stipple.start(ctx, modes, rect)) return false;
        for (int i = 1; i < count; ++i) stipple.pixels += sendSegment(ctx, modes, &v[i - 1], &v[i]);
        if (closed) stipple.pixels += sendSegment(ctx, modes, &v[count - 1], &v[0]);
        return true;
    });
    stipple.keep(ctx);
}

}  // namespace

void __hwFastLineStrip(GlContext* ctx, int first, int count) { sendConnectedRun(ctx, first, count, false); }
void __hwFastLineLoop(GlContext* ctx, int first, int count) { sendConnectedRun(ctx, first, count, true); }
void __hwFastLines(GlContext* ctx, int first, int count) { sendLines(ctx, first, count); }

// One segment of a strip, a loop or an independent line; the caller starts the pattern anew where it must.
void __hwFastLine(GlContext* ctx, GlVertex* a, GlVertex* b) {
    if (!engineTakesPrimitives(ctx)) return;
    const ScopedFpuControl truncating(kFpuSingleTruncate);
    GlHwLineSetup setup;
    if (!__hwSetupLineEndpoints(ctx, setup, a, b)) return;
    RunStipple stipple(ctx);
    sendRun(ctx, *b->color, kSingleLineCharge, [&](LineModes modes, int32_t rect) {
        if (!stipple.start(ctx, modes, rect)) return false;
        startLine(ctx->hw.regs, modes, reg::command::kLine | setup.endWord, setup);
        stipple.pixels = setup.length;
        return true;
    });
    stipple.keep(ctx);
}

}  // namespace sarne
