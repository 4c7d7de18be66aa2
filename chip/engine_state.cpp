// Opening the engine for a drawing lock. Other programs use it between two locks, so each lock sends the register words
// that validation prepared; the renderers then add only commands and vertices.
#include "chip/engine.h"
#include "chip/register_access.h"
#include "chip/registers.h"
#include "chip/texture_manager.h"
#include "icd/locks.h"
#include "raster_flags.h"

namespace sarne {
namespace {

constexpr int32_t kPrepareCost = 16;
constexpr int32_t kOpenCost = 2216;

// What the texture registers were last loaded for.
struct SentTexture {
    const GlContext* sender;
    uint32_t uploadStamp;
    bool operator==(const SentTexture&) const = default;
};
SentTexture gSentTexture;

void sendSetup(GlHwContext& hw) {
    if (!waitIdle(hw) || !waitIdle(hw) || !chargeBudget(hw, kPrepareCost)) return;
    writeRegister(hw.regs, reg::kInit, reg::kInitValue);
    if (hw.colorBits == 32) writeRegister(hw.regs, reg::kBlendAlpha, reg::blend::kWriteAlpha);
    hw.setupPending = false;
}

bool engineCanReach(const GlBuffer* buffer) { return buffer && buffer->reachable && buffer->inVideoMemory; }

// Not if the processor will draw every primitive, and not if this lock did not get the engine's buffers.
bool wantsEngine(const GlContext* ctx) {
    const GlHwContext& hw = ctx->hw;
    if (hw.softwareSpans != kSpansHardware) return false;
    if (hw.trianglesInSoftware && hw.linesInSoftware && hw.pointsInSoftware) return false;
    if (!ctx->drawBuffer || !engineCanReach(ctx->drawBuffer->head.surface)) return false;
    return !(ctx->span.rasterFlags & kRasterDepthTest) || engineCanReach(&ctx->drawable->depth);
}

// Brings back a texture that has been evicted since validation. If that fails, validation must choose another road.
bool makeTextureReady(GlContext* ctx) {
    GlTextureObject* texture = ctx->textures.currentTexture;
    if (!texture) return true;
    if (texture->residency == kNotResident) texture->makeReady(ctx, texture);
    if (texture->residency == kResident) return true;
    markDirty(ctx, kDirtyGeneral);
    return false;
}

void sendSurfaces(GlContext* ctx) {
    GlHwContext& hw = ctx->hw;
    const GlBuffer* color = ctx->drawBuffer->head.surface;
    hw.scissorOrigin = {color->xOffset, color->yOffset};
    hw.vertexOrigin = {color->xOffset - kWindowBias, color->yOffset - kWindowBias};
    writeRegister(hw.regs, reg::kDestSurface,
                  reg::surface::destination(color->video.pitch, color->video.offset, color->video.bytesPerPixel));
    if (!(ctx->span.rasterFlags & kRasterDepthTest)) return;

    const GlBuffer* depth = &ctx->drawable->depth;
    writeRegister(hw.regs, reg::kDepthSurface,
                  reg::surface::depth(depth->video.pitch, depth->video.offset, depth->video.bytesPerPixel));
    const bool writesLate = (hw.packetValue & reg::mode::kAlphaTest) && !(hw.depthModeWord & reg::depth::kNoWrite);
    writeRegister(hw.regs, reg::kDepthMode, hw.depthModeWord | (writesLate ? reg::depth::kWriteAfterAlphaTest : 0));
}

void sendFragmentState(const GlContext* ctx) {
    const GlHwContext& hw = ctx->hw;
    if (ctx->span.rasterFlags & kRasterFragmentFog) writeRegister(hw.regs, reg::kFogColor, hw.fogColor);
    if (ctx->span.rasterFlags & kRasterLogicOp) writeRegister(hw.regs, reg::kLogicOp, hw.logicOpWord);
    if ((hw.packetValue & (reg::mode::kAlphaTest | reg::mode::kBlend)) ||
        (hw.blendAlphaWord & reg::blend::kWriteAlpha)) {
        writeRegister(hw.regs, reg::kBlendAlpha, hw.blendAlphaWord);
    }
    if (hw.packetValue & reg::mode::kWriteMask) writeRegister(hw.regs, reg::kWriteMask, hw.writeMaskWord);
}

void sendTexture(const GlHwContext& hw, const GlHwTexture* texture) {
    writeRegister(hw.regs, reg::kTexMode, hw.texModeWord);
    writeRegister(hw.regs, reg::kTexFormat, hw.texFormatWord);
    writeRegister(hw.regs, reg::kTexHeight, hw.texHeightWord);
    for (int32_t level = 0; level < texture->chipLevels; ++level) {
        writeRegister(hw.regs, reg::texLevel(level), texture->chipLevel(level)->videoOffset);
    }
    if (texture->chipFormat != reg::texformat::kIndexed8) return;
    for (int32_t word = 0; word < texture->paletteWords; ++word) {
        writeRegister(hw.regs, reg::kPalette, texture->paletteWord(word));
    }
}

// While a window fills the screen no other program uses the engine, and the texture registers last, unless another
// context of this process overwrites them or moves a shared texture. A change stays noted until it has been sent,
// because validation notices it only once.
void sendTextureState(GlContext* ctx) {
    GlHwContext& hw = ctx->hw;
    if (hw.demoMode) ctx->drawable->fullScreen = false;
    const GlHwTexture* texture = hwTexture(ctx->textures.currentTexture);
    if (!texture) return;
    const SentTexture wanted{ctx, texture->stamp};
    if (ctx->drawable->fullScreen && gSentTexture == wanted && !(hw.stateWord & kHwStateTextureDirty)) return;
    sendTexture(hw, texture);
    gSentTexture = wanted;
    hw.stateWord &= ~kHwStateTextureDirty;
}

}  // namespace

void prepareEngine(GlHwContext& hw) {
    hw.setupPending = true;
    ScopedWin16Lock lock;
    sendSetup(hw);
}

void loadScissor(GlContext* ctx, int32_t rectIndex) {
    const GlHwContext& hw = ctx->hw;
    const GlDrawableBuffers* buffers = ctx->drawable;
    uint32_t first = reg::kClosedScissorFirst;
    uint32_t last = reg::kClosedScissorLast;
    if (rectIndex < buffers->clipCount && !buffers->clipRects[rectIndex].empty()) {
        const GlRect rect = buffers->clipRects[rectIndex].moved(hw.scissorOrigin.x, hw.scissorOrigin.y);
        first = reg::corner(rect.left, rect.top);
        last = reg::corner(rect.right - 1, rect.bottom - 1);
    }
    writeRegister(hw.regs, reg::kScissorFirst, first);
    writeRegister(hw.regs, reg::kScissorLast, last);
}

bool __hwEnterBufferLock(GlContext* ctx) { return ctx->bufferAccess.hwLockDepth++ != 0; }
bool __hwLeaveBufferLock(GlContext* ctx) { return --ctx->bufferAccess.hwLockDepth != 0; }

void __hwBeginDirect(GlContext* ctx) {
    GlHwContext& hw = ctx->hw;
    takeWin16Lock();
    setBusyByte(hw, true);
    if (engineUnavailable(hw)) return;
    if (!wantsEngine(ctx) || !makeTextureReady(ctx)) {
        waitIdle(hw);  // the processor is about to touch the buffers
        return;
    }
    if (hw.setupPending) sendSetup(hw);
    if (!chargeBudget(hw, kOpenCost)) return;

    gHwEngineOpen = true;
    makeSoftwarePointsWait(ctx->procs);
    sendSurfaces(ctx);
    sendFragmentState(ctx);
    sendTextureState(ctx);
    loadScissor(ctx, 0);
    hw.packetValue |= reg::mode::kEngineOpen;
}

void __hwEndDirect(GlContext* ctx) {
    gHwEngineOpen = false;
    setBusyByte(ctx->hw, false);
    releaseWin16Lock();
}

}  // namespace sarne
