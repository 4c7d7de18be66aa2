// Validation for a context that draws into a window: the generic steps, and with them the chip's register words and
// the choice between the hardware and the software road for each kind of primitive.
#pragma once

#include "core/choosers.h"
#include "core/validation.h"

namespace sarne {

// The steps
constexpr GlContextProc __hwValidate = validateState;
bool __hwCheckHardwareSupport(GlContext* ctx);
bool __hwComputeRasterFlags(GlContext* ctx);
constexpr GlContextProc __hwRunChoosers = runChoosers;
constexpr GlContextProc __hwChoose = __hwRunChoosers;

// Choosers that add register words to the generic ones
void __hwChooseTextureProcs(GlContext* ctx);
void __hwChooseDepthTestProc(GlContext* ctx);
void __hwComputeFogColor(GlContext* ctx);
void __hwComputeBlendWord(GlContext* ctx);

// Choosers of the road
void __hwChooseTriangleProcs(GlContext* ctx);
void __hwChooseLineProcs(GlContext* ctx);
void __hwChoosePointProcs(GlContext* ctx);

// Choosers to which the chip has nothing to add
constexpr GlContextProc __hwChooseBufferProcs = __glChooseBufferProcs;
void __hwChooseArrayProcs(GlContext* ctx);
void __hwChooseVertexCacheProcs(GlContext* ctx);

}  // namespace sarne
