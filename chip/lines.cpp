// Lines with all their attributes. A wide line is so many parallel lines, which share one set-up.
#include "chip/lines.h"

#include "chip/line_setup.h"
#include "raster/fog.h"

namespace sarne {
namespace {

// Turns two vertices into one set of start values and slopes, then sends it once per pass on each
// clip rectangle. The position set-up must succeed before the attributes are worked out, since
// their slopes need its inverse length. The entry points differ only in two constants, which
// choose the attribute groups of the burst. The stipple position kept in the context links one
// segment to the next.
constexpr int32_t kPassCharge = 40;  // besides the burst

// Fills the attributes; returns the length of the burst.
int32_t __hwSetupLine(GlContext* ctx, const GlVertex* a, const GlVertex* b, GlHwLineSetup& setup) {
    const GlHwContext& hw = ctx->hw;
    const AttributeGroups groups(ctx);
    GlHwAttributes& attributes = setup.attributes;
    // Change per pixel along the major axis, scaled by `one`: going from 0 to 100 over 50 pixels
    // gives 2 * one.
    const auto slopes = [&](float from, float to, float one, float scale = 1) {
        return GlHwSlopes{0, __hwFloatToInt((to - from) * setup.invLength * scale * one)};
    };

    if (groups.texture) {
        const GlVertex* const ends[] = {a, b};
        const float normaliser = textureNormaliser(ctx, ends);
        const TexelCoords from = texelCoords(hw, a, normaliser), to = texelCoords(hw, b, normaliser);
        setTextureStart(attributes, from);
        attributes.ds = slopes(from.s, to.s, kTexelOne);
        attributes.dt = slopes(from.t, to.t, kTexelOne);
        attributes.dq = slopes(from.q, to.q, kQOne);
    }

    // The second vertex is the provoking one, so a flat line has b's colour even here, but with
    // a's fog where flat fog is needed.
    const GlColor color = shownColor(ctx, a, b);
    attributes.color = packedColor(hw, color);
    if (groups.smooth) {
        const GlColor endColor = shownColor(ctx, b, b);
        for (int i = 0; i < 4; ++i)
            attributes.dColor[i] = slopes(color[i], endColor[i], kColorSlopeOne, hw.channelScale[i]);
    }

    if (groups.fog) {
        const float from = fogAmount(__glComputeVertexFogValue(ctx, a));
        attributes.fog0 = __hwFloatToInt(from);
        attributes.dFog = slopes(from, fogAmount(__glComputeVertexFogValue(ctx, b)), kColorSlopeOne);
    }
    if (groups.depth) {
        attributes.z0 = __hwFloatToInt(engineDepth(ctx, a) * kDepthOne);
        attributes.dz = slopes(engineDepth(ctx, a), engineDepth(ctx, b), kDepthOne);
    }
    return kLinePositionWords + groups.words();
}

void sendLine(GlContext* ctx, const GlVertex* a, const GlVertex* b, bool smooth, bool depth) {
    GlHwContext& hw = ctx->hw;
    if (!engineTakesPrimitives(ctx)) return;
    // Points leave their own end coordinate in this word, so it is reset before the passes OR in
    // this line's end.
    hw.lineCommand = reg::command::kLine;

    const ScopedFpuControl truncating(kFpuSingleTruncate);
    GlHwLineSetup setup{};
    // A line without pixels leaves here, before the stipple position is read or moved.
    if (!__hwSetupLineEndpoints(ctx, setup, a, b)) return;
    const int32_t words = __hwSetupLine(ctx, a, b, setup);
    // The attributes were filled and counted by the context's own groups, so the constants passed
    // in must not ask for a group that those leave out.
    const AttributeGroups groups(ctx->span.rasterFlags, smooth, depth);
    const LineModes modes{lineDrawMode(ctx), hw.batchValue | reg::format::kLine};
    const bool stippled = ctx->span.rasterFlags & kRasterLineStipple;
    const int32_t stipple = stippled ? stipplePosition(ctx) : 0;

    // Every pass starts at the same place in the pattern.
    forEachClipRect<ScissorCost::kCharged>(ctx, [&](int32_t rect) {
        for (int32_t pass = 0; pass < setup.passes; ++pass) {
            if (!chargeBudget(hw, kWordCharge * words + kPassCharge)) return false;
            if (!stippled) {
                writeRegister(hw.regs, reg::kLineStipple, hw.lineStipple);
            } else if (!startStippleAt(ctx, stipple, modes, rect)) {
                return false;
            }
            // The stipple's hidden line may have changed the vertex format, so the modes are
            // written again for each pass. Only the start word differs between passes.
            Burst burst = startLine(hw.regs, modes, hw.lineCommand | setup.endWord, setup, pass);
            putAttributes(burst, setup.attributes, groups, reg::line::kDepthRangeEnd);
        }
        return true;
    });
    // Moves on by the major length once, however many passes there were, even none. With a repeat
    // of 3, 7 pixels from position 0 leave bit 2 with 1 pixel used.
    if (stippled) keepStipplePosition(ctx, stipple, setup.length);
}

constexpr bool kFlat = false, kSmooth = true;

}  // namespace

void __hwLineFlat(GlContext* ctx, GlVertex* a, GlVertex* b) { sendLine(ctx, a, b, kFlat, kNoDepth); }
void __hwLineSmooth(GlContext* ctx, GlVertex* a, GlVertex* b) { sendLine(ctx, a, b, kSmooth, kNoDepth); }
void __hwLineFlatDepth(GlContext* ctx, GlVertex* a, GlVertex* b) { sendLine(ctx, a, b, kFlat, kDepth); }
void __hwLineSmoothDepth(GlContext* ctx, GlVertex* a, GlVertex* b) { sendLine(ctx, a, b, kSmooth, kDepth); }

}  // namespace sarne
