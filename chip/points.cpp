// Points, drawn by the line unit: a point of size n is n neighbouring columns, each a vertical line of n pixels.
#include "chip/line_setup.h"
#include "chip/lines.h"
#include "raster/fog.h"

namespace sarne {
namespace {

constexpr int32_t kColumnCharge = 20;  // besides the burst

// An odd size is centred on the pixel that holds the point, an even one on the nearest pixel corner.
PixelRange coveredPixels(float window, int32_t origin, int32_t size) {
    return {surfacePixel(size & 1 ? window : window + 0.5f, origin) - (size >> 1), size};
}

// Fills the attributes' start values; returns the length of the burst.
int32_t __hwSetupPoint(GlContext* ctx, const GlVertex* v, GlHwLineSetup& setup, AttributeGroups groups) {
    GlHwAttributes& attributes = setup.attributes;
    if (groups.texture) setTextureStart(attributes, texelCoords(ctx->hw, v, textureNormaliser(ctx, {&v, 1})));
    attributes.color = packedColor(ctx->hw, shownColor(ctx, v, v));
    if (groups.fog) attributes.fog0 = __hwFloatToInt(fogAmount(__glComputeVertexFogValue(ctx, v)));
    if (groups.depth) attributes.z0 = __hwFloatToInt(engineDepth(ctx, v) * kDepthOne);
    return kLinePositionWords + groups.words();
}

void sendPoint(GlContext* ctx, const GlVertex* v, int32_t size, bool depth) {
    GlHwContext& hw = ctx->hw;
    if (!engineTakesPrimitives(ctx)) return;

    const ScopedFpuControl truncating(kFpuSingleTruncate);
    const PixelRange columns = coveredPixels(v->window.x, hw.vertexOrigin.x, size).visible(0, surfaceRight(ctx));
    const PixelRange rows = coveredPixels(v->window.y, hw.vertexOrigin.y, size).visible(0, surfaceBottom(ctx));
    if (rows.count == 0) return;
    GlHwLineSetup setup{};
    setup.startWord = reg::line::start(rows.first, columns.first);
    setup.errorWord = reg::line::error(size == 1 ? 0 : 1);
    hw.lineCommand = reg::command::kLine | reg::command::coordinate(rows.first + rows.count);

    const AttributeGroups groups(ctx->span.rasterFlags, /*withSlopes=*/false, depth);
    const int32_t words = __hwSetupPoint(ctx, v, setup, groups);
    const LineModes modes{(hw.packetValue & ~reg::mode::kStipple) | reg::mode::kLine | reg::mode::kSolid,
                          hw.batchValue | reg::format::kLine | reg::format::kFlat};

    forEachClipRect<ScissorCost::kCharged>(ctx, [&] {
        for (int32_t column = 0; column < columns.count; ++column) {
            if (!chargeBudget(hw, kWordCharge * words + kColumnCharge)) return false;
            Burst burst = startLine(hw.regs, modes, hw.lineCommand, setup, column);
            putAttributes(burst, setup.attributes, groups, reg::line::kDepthRangeEnd);
        }
        return true;
    });
}

}  // namespace

void __hwPoint(GlContext* ctx, GlVertex* v) { sendPoint(ctx, v, 1, kNoDepth); }
void __hwPointSized(GlContext* ctx, GlVertex* v) { sendPoint(ctx, v, ctx->state.point.aliasedSize, kNoDepth); }
void __hwPointDepth(GlContext* ctx, GlVertex* v) { sendPoint(ctx, v, 1, kDepth); }
void __hwPointSizedDepth(GlContext* ctx, GlVertex* v) { sendPoint(ctx, v, ctx->state.point.aliasedSize, kDepth); }

}  // namespace sarne
