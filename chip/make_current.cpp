// Binding and releasing a context. The first binding is where a context meets the chip and its window, so it is also
// where the GL state, which depends on both, gets its defaults.
#include "chip/make_current.h"

#include "chip/applications.h"
#include "chip/engine.h"
#include "chip/install_procs.h"
#include "chip/texture_manager.h"
#include "core/command.h"
#include "core/context_state.h"
#include "core/dispatch.h"
#include "geometry/viewport.h"
#include "icd/binding.h"
#include "icd/locks.h"

namespace sarne {
namespace {

// This discards the entries that validation patched; the depth bit has them patched again.
void reloadTables(GlContext* ctx) {
    ctx->liveDispatch = gExecDispatch;
    ctx->compileDispatch = gCompileDispatch;
    ctx->execDispatch = &ctx->liveDispatch;
    ctx->beginMode = kNeedsValidation;
    ctx->validateDirty |= kDirtyDepth;
}

void resumeCompilation(GlContext* ctx) {
    ctx->execDispatch = &ctx->savedExecDispatch;
    __glInstallDispatchTable(&ctx->compileDispatch, &ctx->liveDispatch);
}

bool meetEngine(GlContext* ctx) {
    if (!connectEngine(ctx->hw)) return false;
    __hwDetectApplication(ctx);
    prepareEngine(ctx->hw);
    ctx->bindFlags |= kBindEngineReady;
    return true;
}

bool setDefaults(GlContext* ctx) {
    if (!__glInitContextDefaults(ctx)) return false;
    ctx->vendorString = "Quorvex";
    ctx->rendererString = "Sarne 3D";
    ctx->versionString = "1.1.0";

    int32_t x, y, width, height;
    ctx->drawable->getGeometry(ctx->drawable, &x, &y, &width, &height);
    ctx->liveDispatch.entries.Viewport(0, 0, width, height);
    ctx->liveDispatch.entries.Scissor(0, 0, width, height);
    __glScaleDefaultColors(ctx);
    finishFirstBinding(ctx);
    ctx->procs.validate(ctx);
    return true;
}

}  // namespace

bool __hwMakeCurrent(GlContext* ctx) {
    __hwSetCurrentContext(ctx);
    reloadTables(ctx);
    findWin16Lock();
    if (!(ctx->bindFlags & kBindEngineReady) && !meetEngine(ctx)) return false;

    if (!(ctx->bindFlags & kBindProcsReady)) {
        __hwSetupBuffers(ctx);
        __hwInstallProcs(ctx);
    }
    if (!__wglBindContextToDrawable(ctx)) return false;
    installValidation(ctx);
    __glReapplyDepthRange(ctx);

    if (ctx->bindFlags & (kBindProcsReady | kBindSkipDefaults)) {
        ctx->procs.viewportChanged(ctx);
        ctx->procs.scissorChanged(ctx);
    } else if (!setDefaults(ctx)) {
        __wglUnbindContextFromDrawable(ctx);
        return false;
    }
    if (ctx->lists.compiling) resumeCompilation(ctx);
    ctx->bindFlags = kBindEngineReady | kBindProcsReady;
    return true;
}

bool __hwLoseCurrent(GlContext* ctx) {
    if (ctx->beginMode == kInsideBegin) return false;
    __hwEvictCurrentTextures();  // video memory is for those who draw
    __wglUnbindContextFromDrawable(ctx);
    __hwSetCurrentContext(nullptr);
    return true;
}

void __hwEvictCurrentTextures() {
    GlContext* ctx = __hwGetCurrentContext();
    if (GlHwTextureManager* manager = ctx->textures.manager) manager->evictAll(ctx, manager);
}

void __hwFlush(GlContext* ctx) { flushVertexCache(ctx); }

// The engine's work is ordered with everything that can observe it, so there is nothing to wait for.
void __hwFinish(GlContext* ctx) { flushVertexCache(ctx); }

}  // namespace sarne
