// The generic line pipeline. A line is a span that is not horizontal: pixel i of the line uses entry i of the span
// arrays, and the stages keep the conventions of span_stages.h.
#pragma once

#include "context.h"

namespace sarne {

// `procs.runLine`. The short one is for exactly three stages and no hook.
void __glRunLineStages(GlContext* ctx);
void __glRunLineStagesShort(GlContext* ctx);

// `procs.lineHook`
void __glLineStageWiden(GlContext* ctx);
void __glLineStageWidenMasked(GlContext* ctx);
void __glLineStageStoreBothBuffers(GlContext* ctx);
void __glLineStageStoreBothBuffersMasked(GlContext* ctx);

bool __glLineStageStipple(GlContext* ctx);
bool __glLineStageCropToWindow(GlContext* ctx);
bool __glLineStageCropToWindowMasked(GlContext* ctx);

// A line measures its texture's level of detail along its length; the other colour stages are the span stages.
bool __glLineStageTexture(GlContext* ctx);
bool __glLineStageTextureMasked(GlContext* ctx);

bool __glLineStageStencilTest(GlContext* ctx);
bool __glLineStageStencilTestMasked(GlContext* ctx);
bool __glLineStageStencilPass(GlContext* ctx);
bool __glLineStageStencilPassMasked(GlContext* ctx);
bool __glLineStageDepthTest(GlContext* ctx);
bool __glLineStageDepthTestMasked(GlContext* ctx);
bool __glLineStageDepthTestStencilOps(GlContext* ctx);
bool __glLineStageDepthTestStencilOpsMasked(GlContext* ctx);

bool __glLineStageStoreGeneric(GlContext* ctx);
bool __glLineStageStoreGenericMasked(GlContext* ctx);

// The direct stores overwrite whole pixels of the back buffer. They are only for a draw buffer whose `keepMask` is 0,
// which rules out GL_NONE, and only without blending and logic operation.
bool __glLineStageStoreIndex8Flat(GlContext* ctx);
bool __glLineStageStoreIndex8FlatMasked(GlContext* ctx);
bool __glLineStageStoreIndex8(GlContext* ctx);
bool __glLineStageStoreIndex8Masked(GlContext* ctx);
bool __glLineStageStoreIndex8FlatDither(GlContext* ctx);
bool __glLineStageStoreIndex8FlatDitherMasked(GlContext* ctx);
bool __glLineStageStoreIndex8Dither(GlContext* ctx);
bool __glLineStageStoreIndex8DitherMasked(GlContext* ctx);
bool __glLineStageStore16Flat(GlContext* ctx);
bool __glLineStageStore16FlatMasked(GlContext* ctx);
bool __glLineStageStore16(GlContext* ctx);
bool __glLineStageStore16Masked(GlContext* ctx);
bool __glLineStageStore16Dither(GlContext* ctx);
bool __glLineStageStore16DitherMasked(GlContext* ctx);

}  // namespace sarne
