// From the GL state to the plan of a chain.
#include "spanlets/chain_plan.h"

#include <algorithm>

#include "spanlets/chooser.h"

namespace sarne {
namespace {

// A mask that lets something through goes to the generic store, and one that lets nothing through
// drops colour altogether. With colour mask (1, 0, 0, 0) genericStore is set; with (0, 0, 0, 0),
// or an index mask of 0, allMasked is.
void planWriteMask(const GlContext* ctx, ChainPlan& plan) {
    const GlColorBufferState& state = ctx->state.colorBuffer;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    if (state.drawBufferMode == GL_NONE) {
        // The raster flags do not show this, so inline code would draw into a buffer that is not even locked.
        plan.allMasked = plan.chain = true;
    } else if (flags & kRasterWriteMask) {
        const bool writesSome = flags & kRasterRgba
                                    ? std::ranges::any_of(state.colorMask, [](GLboolean on) { return on != 0; })
                                    : state.indexMask != 0;
        (writesSome ? plan.genericStore : plan.allMasked) = true;
        if (!(flags & kRasterDepthTest)) plan.chain = true;  // inline code would have nothing to do
    }
}

void planBlend(const GlContext* ctx, ChainPlan& plan) {
    plan.separateStore = plan.alphaNeeded = true;
    // Inline blending depends on the MMX loop, so a front buffer deeper than 16 bits or an active
    // 32-bit depth test sends blending to the chain.
    if (!__glCheckMmxSpanPath(ctx)) plan.chain = true;

    const GlColorBufferState& state = ctx->state.colorBuffer;
    for (const BlendFactors& factors : kSpecialisedBlends) {
        if (factors.source == state.blendSrc && factors.destination == state.blendDst) {
            plan.storeIndex = kStoreBlend | uint32_t{factors.pair};
            return;
        }
    }
    // No specialised pair matched. The store index no longer matters, because addStore picks a
    // generic store by format alone.
    plan.genericStore = true;
}

void planStore(const GlContext* ctx, ChainPlan& plan) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    if (flags & kRasterLogicOp) {
        // Logic op codes run on from GL_CLEAR, 0x1500, so GL_XOR, 0x1506, gives index 6, and the
        // plain copy below gives 3. The logic op is tested before blending because GL lets it
        // override blending.
        plan.storeIndex = ctx->state.colorBuffer.logicOp - GL_CLEAR;
        plan.separateStore = plan.chain = true;
    } else if (flags & kRasterBlend) {
        planBlend(ctx, plan);
    } else {
        plan.storeIndex = GL_COPY - GL_CLEAR;
    }

    if (plan.alphaNeeded) {
        plan.storeIndex |= kStoreAlpha;
        plan.colorStageIndex |= kColorAlpha;
    }
    // Dithering belongs to whichever routine writes the pixels. This must follow planBlend, which
    // can still turn separateStore on.
    if (flags & kRasterDither) {
        if (plan.separateStore) plan.storeIndex |= kStoreDither;
        if (!plan.separateStore) plan.colorStageIndex |= kDirectDither;
    }
    if (ctx->format.alphaBits > 0) {
        plan.chain = true;
        // A direct store is never asked for alpha: whatever sets alphaNeeded also sets
        // separateStore, and this line requires a stage that fills colour entries.
        if (plan.separateStore || plan.genericStore) plan.colorStageIndex |= kColorAlpha;
    }
}

}  // namespace

ChainPlan planChain(const GlContext* ctx, const FastPathSwitches& switches) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const bool bothBuffers = ctx->bufferAccess.bothBuffers;
    const bool fogPerPixel = (flags & kRasterFragmentFog) && ctx->state.hints.fog == GL_NICEST;

    ChainPlan plan{};
    plan.genericSetup = switches.genericSetup || bothBuffers || fogPerPixel || (flags & kRasterPolygonOffset);
    plan.genericStore = switches.genericStore || bothBuffers || ctx->drawBuffer->spanletFormat == kSpanFormatRgb888;
    plan.separateStore = flags & (kRasterFragmentFog | kRasterAlphaTest);
    plan.alphaNeeded = flags & kRasterAlphaTest;
    if (flags & kRasterColorVaries) plan.colorStageIndex = kColorSmooth;
    // planStore reads the genericStore that planWriteMask may set, so the two cannot be swapped.
    planWriteMask(ctx, plan);
    planStore(ctx, plan);

    // Under GL_REPLACE the generated set-up takes all of the colour to come from the texture.
    if ((flags & kRasterTexture) && plan.alphaNeeded && ctx->textures.currentTexture->envBase == GL_ALPHA &&
        ctx->state.texture.texEnv->mode == GL_REPLACE) {
        // A GL_ALPHA texture replaces only alpha, so the interpolated colour must survive the
        // set-up. This has to come before the chain decision below, which reads genericSetup.
        plan.genericSetup = true;
    }

    // Depth test, smooth colour, dither and blending are absent from this list because inline code
    // can handle them, as long as nothing above has asked for the chain.
    constexpr GlRasterFlags kNeedSpanlets =
        kRasterFragmentFog | kRasterAlphaTest | kRasterStencilTest | kRasterTexture | kRasterPolygonStipple;
    plan.chain = plan.chain || (flags & kNeedSpanlets) || plan.genericSetup || plan.genericStore ||
                 switches.disableInlineCode || !ctx->viewportInsideWindow;
    return plan;
}

}  // namespace sarne
