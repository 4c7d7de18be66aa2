// The generic span pipeline. Each stage works on the whole span in `ctx->span` and comes in two forms.
//
// A primary stage finds the mask invalid. It returns false if it kept every pixel; otherwise it has written the mask,
// and has set `allRejected` if nothing is left. From then on the masked stages run, which skip dead pixels and return
// true when nothing is left. Stages that compute or store colours always return false.
#pragma once

#include "context.h"

namespace sarne {

// `procs.runSpan`
void __glRunSpanStages(GlContext* ctx);
void __glRunSpanStagesTwoBuffers(GlContext* ctx);

bool __glSpanStageCropToWindow(GlContext* ctx);
bool __glSpanStagePolygonStipple(GlContext* ctx);
bool __glSpanStagePolygonStippleMasked(GlContext* ctx);

bool __glSpanStageStencilTest(GlContext* ctx);
bool __glSpanStageStencilTestMasked(GlContext* ctx);
bool __glSpanStageStencilPass(GlContext* ctx);
bool __glSpanStageStencilPassMasked(GlContext* ctx);
bool __glSpanStageDepthTest(GlContext* ctx);
bool __glSpanStageDepthTestMasked(GlContext* ctx);
bool __glSpanStageDepthTestStencilOps(GlContext* ctx);
bool __glSpanStageDepthTestStencilOpsMasked(GlContext* ctx);
bool __glSpanStageDepthTestOffset(GlContext* ctx);
bool __glSpanStageDepthTestOffsetMasked(GlContext* ctx);
bool __glSpanStageDepthTestOffsetStencilOps(GlContext* ctx);
bool __glSpanStageDepthTestOffsetStencilOpsMasked(GlContext* ctx);

// The rest touch only the colour array, so they serve lines as well. The shade stages stand in both lists.
bool __glSpanStageShadeRgbaSmooth(GlContext* ctx);
bool __glSpanStageShadeRgbaFlat(GlContext* ctx);
bool __glSpanStageShadeIndexSmooth(GlContext* ctx);
bool __glSpanStageShadeIndexFlat(GlContext* ctx);
bool __glSpanStageTexture(GlContext* ctx);
bool __glSpanStageTextureMasked(GlContext* ctx);
bool __glSpanStageFogFactor(GlContext* ctx);
bool __glSpanStageFogFactorMasked(GlContext* ctx);
bool __glSpanStageFogExact(GlContext* ctx);
bool __glSpanStageFogExactMasked(GlContext* ctx);
bool __glSpanStageAlphaTest(GlContext* ctx);
bool __glSpanStageAlphaTestMasked(GlContext* ctx);

}  // namespace sarne
