// A context's limits and operations, and its destruction.
#include "chip/create_context.h"

#include "chip/make_current.h"
#include "chip/window_changes.h"
#include "core/context_state.h"
#include "dlist/lists.h"
#include "icd/binding.h"
#include "icd/context_handle.h"
#include "name_space.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// The texture set-up derives the number of targets and the largest size.
constexpr GlLimits kLimits{
    .maxLights = 8,
    .maxClipPlanes = 6,
    .textureTargets = 1,
    .textureEnvs = 1,
    .maxViewportWidth = 2048,
    .maxViewportHeight = 2048,
    .maxTextureSize = 11,
    .maxTextureLevels = 11,
    .subpixelBits = 3,
    .maxListNesting = 64,
    .pointSizeMin = 0.5f,
    .pointSizeMax = 10.0f,
    .pointSizeGranularity = 0.125f,
    .lineWidthMin = 0.5f,
    .lineWidthMax = 10.0f,
    .lineWidthGranularity = 0.125f,
    .maxEvalOrder = 30,
    .maxPixelMapTable = 65536,
    .attribStackDepth = 16,
    .clientAttribStackDepth = 16,
    .nameStackDepth = 128,
    .modelviewStackDepth = 32,
    .projectionStackDepth = 2,
    .textureStackDepth = 10,
};

// This also cleans up after a creation that failed halfway, so it has to cope with a context that
// was never bound. The context itself goes last, because the allocator table that frees it is
// stored inside it.
bool __hwDestroyContext(GlContext* ctx) {
    __wglFreeContextBuffers(ctx);
    __glDestroyContextState(ctx);
    ctx->allocators.free(ctx, ctx);
    return true;
}

// A context that already holds names of its own would lose them, lists and textures alike: it is refused instead.
bool holdsOwnNames(const GlNameSpace* own, const GlNameSpace* giver) { return own && own != giver && own->root; }

// Both name spaces are tested before either is shared, so a refusal leaves the context as it was.
// A context that already shares the giver's names passes the test, and so does one whose own name
// space is still empty.
bool __hwShareLists(GlContext* ctx, GlContext* giver) {
    if (holdsOwnNames(ctx->lists.names, giver->lists.names) ||
        holdsOwnNames(ctx->textures.texNameSpace, giver->textures.texNameSpace)) {
        return false;
    }
    __glShareLists(ctx, giver);
    __glShareTexNames(ctx, giver);
    return true;
}

void __hwOnSwap(GlContext*) {}

void installOps(GlContextOps& ops) {
    ops.destroy = __hwDestroyContext;
    ops.loseCurrent = __hwLoseCurrent;
    ops.makeCurrent = __hwMakeCurrent;
    ops.shareLists = __hwShareLists;
    ops.onSwap = __hwOnSwap;
    ops.validateDrawable = __hwValidateDrawable;
    ops.onWindowDestroyed = __hwOnWindowDestroyed;
}

// The engine takes colours as bytes. Without alpha bits the core keeps alpha as a byte already.
void describeChannels(GlHwContext& hw, const PIXELFORMATDESCRIPTOR& format) {
    // The substitute of 8 alpha bits gives a maximum of 255 and a scale of exactly 1, so alpha
    // that is already a byte passes through unchanged.
    constexpr BYTE kByteBits = 8;
    const BYTE bits[] = {format.cRedBits, format.cGreenBits, format.cBlueBits,
                         format.cAlphaBits ? format.cAlphaBits : kByteBits};
    const BYTE shifts[] = {format.cRedShift, format.cGreenShift, format.cBlueShift, format.cAlphaShift};
    // `protectedBits` in chip/blit.cpp compares this with a surface's pixel size in bits. A fill
    // keeps the masked channels only where the two agree.
    hw.colorBits = format.cColorBits;
    for (int channel = 0; channel < 4; ++channel) {
        // Five bits give a maximum of 31 and a scale of 255 / 31, about 8.23, which takes 31 to
        // 255. A channel without bits has a maximum of 0, and its scale is set to 0 to avoid the
        // division.
        const float maximum = (1 << bits[channel]) - 1;
        hw.channelShift[channel] = shifts[channel];
        hw.channelMax[channel] = maximum;
        hw.channelScale[channel] = maximum != 0 ? 255.0f / maximum : 0.0f;
    }
}

}  // namespace

GlContext* __hwCreateContext(const GlAllocatorTable* allocators, const GlPixelFormatInfo* format) {
    // The zeroed memory matters: whatever is not set below starts as null or zero, also for the
    // destruction after a failed allocation.
    auto* ctx = static_cast<GlContext*>(allocators->calloc(nullptr, 1, sizeof(GlContext)));
    if (!ctx) return nullptr;
    // The table is copied before anything can fail, since `__hwDestroyContext` frees the context
    // through this copy.
    ctx->allocators = *allocators;
    ctx->format = *format;
    ctx->limits = kLimits;
    // The bias lets truncation stand in for floor when window coordinates become pixels, as
    // `storeBits` in chip/direct_bitmap.cpp does.
    ctx->window.biasX = ctx->window.biasY = kWindowBias;
    installListHooks(ctx);
    installOps(ctx->ops);
    if (!__glAllocContextState(ctx)) {
        __hwDestroyContext(ctx);
        return nullptr;
    }
    describeChannels(ctx->hw, allocators->handle->descriptor);
    return ctx;
}

}  // namespace sarne
