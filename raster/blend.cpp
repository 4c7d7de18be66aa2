// Blending, in floats and colour-buffer units. The factors are chosen once, at validation; the four commonest pairs
// have a procedure of their own, and every other is put together from a source and a destination procedure.
#include "raster/blend.h"

#include <algorithm>

#include "core/color_convert.h"
#include "core/command.h"
#include "raster/shading.h"

namespace sarne {
namespace {

// Combines a fragment's colour with the pixel already in the buffer. The chooser fills slots in
// `ctx->procs`; a fragment then enters through `blendFragment`, which reads the destination if the
// factors call for it, and goes on to `blendPixel`. That slot holds either a fused pair or a
// general procedure, which runs `blendSrcFactor` to assign the result and then `blendDstFactor` to
// add to it through `blendAdd`. Colours stay in buffer units throughout, and a sum is limited only
// where the two factors could push it past a channel's maximum.
constexpr int kAlpha = 3;

// One channel of a blend factor, from 0 to 1. The colours are pointers because a destination that no factor reads is
// not fetched.
template <GLenum factor>
float factorOf(const GlContext* ctx, const GlColor* source, const GlColor* destination, int channel) {
    // Colours carry the buffer's scale, so a channel must be brought back to 0..1 before it can
    // serve as a factor: at a scale of 255, a channel of 51 gives 0.2.
    const GlColor& toUnit = ctx->frontBuffer.inverseScale;
    const auto unit = [&](const GlColor* color, int c) { return (*color)[c] * toUnit[c]; };
    switch (factor) {
    case GL_SRC_COLOR: return unit(source, channel);
    case GL_ONE_MINUS_SRC_COLOR: return 1 - unit(source, channel);
    case GL_DST_COLOR: return unit(destination, channel);
    case GL_ONE_MINUS_DST_COLOR: return 1 - unit(destination, channel);
    case GL_SRC_ALPHA: return unit(source, kAlpha);
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - unit(source, kAlpha);
    case GL_DST_ALPHA: return unit(destination, kAlpha);
    case GL_ONE_MINUS_DST_ALPHA: return 1 - unit(destination, kAlpha);
    case GL_SRC_ALPHA_SATURATE:
        // The source gets no more weight than the destination alpha leaves room for: with a source
        // alpha of 0.75 over a destination alpha of 0.5, the colour factor is min(0.75, 0.5) =
        // 0.5.
        return channel == kAlpha ? 1 : std::min(unit(source, kAlpha), 1 - unit(destination, kAlpha));
    // GL_ONE ends up here. GL_ZERO never does, because `weighted` returns before it asks for a
    // factor.
    default: return 1;
    }
}

// The source or the destination colour times a factor.
template <GLenum factor>
[[gnu::always_inline]] inline GlColor weighted(const GlContext* ctx, const GlColor* color, const GlColor* source,
                                               const GlColor* destination) {
    // Must come before any use of `color`: for a zero destination factor that pointer is the
    // destination, which is null when the pixel was not fetched.
    if (factor == GL_ZERO) return {};
    const auto channel = [=](int c) { return (*color)[c] * factorOf<factor>(ctx, source, destination, c); };
    return {channel(0), channel(1), channel(2), channel(3)};
}

// Adds without a limit. Clamping is left to the blendPixel procedure, which knows whether the pair
// needs it.
void __glAddBlendColors(GlContext*, const GlColor* color, GlColor* sum) { addTerms(*sum, *color); }

// No factor is negative, so only the top needs a limit.
void limitToMaxima(const GlContext* ctx, GlColor* color) {
    const GlColor maxima = channelMaxima(ctx);
    for (int c = 0; c < kTermCount; ++c) (*color)[c] = std::min((*color)[c], maxima[c]);
}

// Assigns the result instead of adding to it, so it has to run before the destination half.
template <GLenum factor>
void weightSource(GlContext* ctx, const GlColor* source, const GlColor* destination, GlColor* result) {
    *result = weighted<factor>(ctx, source, source, destination);
}

// Expects the weighted source in `result` already and adds the destination's share to it.
template <GLenum factor>
void weightDest(GlContext* ctx, const GlColor* source, const GlColor* destination, GlColor* result) {
    const GlColor term = weighted<factor>(ctx, destination, source, destination);
    ctx->procs.blendAdd(ctx, &term, result);
}

// Whether the two terms can add up to more than a channel holds.
constexpr bool canOverflow(GLenum src, GLenum dst) {
    const auto isPair = [=](GLenum a, GLenum b) { return (src == a && dst == b) || (src == b && dst == a); };
    // Either a factor is zero, or the weights keep the sum within 1. With GL_ONE_MINUS_DST_COLOR
    // as source factor the sum is at most s(1 - d) + d, which cannot pass 1 for s and d up to 1;
    // GL_ONE_MINUS_SRC_COLOR as destination factor is the mirror case. Complementary alphas make a
    // weighted mean, in either order. GL_SRC_ALPHA with GL_ONE is different: 0.5 * 1 + 0.8 = 1.3.
    return !(src == GL_ZERO || dst == GL_ZERO || src == GL_ONE_MINUS_DST_COLOR || dst == GL_ONE_MINUS_SRC_COLOR ||
             isPair(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) || isPair(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA));
}

// Does both halves in one call. The factors are template arguments, so the two conditions below
// are settled for each pair at compile time. The destination may be null if `dst` is GL_ZERO and
// `src` does not read it.
template <GLenum src, GLenum dst>
void blendPair(GlContext* ctx, const GlColor* source, const GlColor* destination, GlColor* result) {
    GlColor sum = weighted<src>(ctx, source, source, destination);
    if (dst != GL_ZERO) addTerms(sum, weighted<dst>(ctx, destination, source, destination));
    if (canOverflow(src, dst)) limitToMaxima(ctx, &sum);
    *result = sum;
}

// The order is fixed: the first call overwrites the result and the second adds to it. The source
// must stay intact until the second has run, since destination factors may read it.
void __glBlendPixelUnclamped(GlContext* ctx, const GlColor* source, const GlColor* destination, GlColor* result) {
    ctx->procs.blendSrcFactor(ctx, source, destination, result);
    ctx->procs.blendDstFactor(ctx, source, destination, result);
}

// One limit after both terms is enough, as neither is negative: 0.9 + 0.6 makes 1.5 and is cut to
// 1, in units of the channel maximum.
void __glBlendPixelClamped(GlContext* ctx, const GlColor* source, const GlColor* destination, GlColor* result) {
    __glBlendPixelUnclamped(ctx, source, destination, result);
    limitToMaxima(ctx, result);
}

void __glBlendFragmentWithDest(GlContext* ctx, GlColorBuffer* buffer, const GlFragment* fragment, GlColor* result) {
    GlColor destination;
    buffer->readPixel(buffer, fragment->x, fragment->y, &destination);
    ctx->procs.blendPixel(ctx, &fragment->color, &destination, result);
}

// Passes null for the destination, so it may be installed only for factors that `readsDestination`
// rejects.
void __glBlendFragmentNoDest(GlContext* ctx, GlColorBuffer*, const GlFragment* fragment, GlColor* result) {
    ctx->procs.blendPixel(ctx, &fragment->color, nullptr, result);
}

constexpr auto __glSkipBlendPixel = noOp<GlBlendProc>;
constexpr auto __glBlendPixelSrcAlphaZero = blendPair<GL_SRC_ALPHA, GL_ZERO>;
constexpr auto __glBlendPixelSrcAlphaOne = blendPair<GL_SRC_ALPHA, GL_ONE>;
constexpr auto __glBlendPixelSrcAlphaOneMinusSrcAlpha = blendPair<GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA>;
constexpr auto __glBlendPixelOneMinusSrcAlphaSrcAlpha = blendPair<GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA>;

constexpr auto __glWeightSourceZero = weightSource<GL_ZERO>;
constexpr auto __glWeightSourceOne = weightSource<GL_ONE>;
constexpr auto __glWeightSourceDstColor = weightSource<GL_DST_COLOR>;
constexpr auto __glWeightSourceOneMinusDstColor = weightSource<GL_ONE_MINUS_DST_COLOR>;
constexpr auto __glWeightSourceSrcAlpha = weightSource<GL_SRC_ALPHA>;
constexpr auto __glWeightSourceOneMinusSrcAlpha = weightSource<GL_ONE_MINUS_SRC_ALPHA>;
constexpr auto __glWeightSourceDstAlpha = weightSource<GL_DST_ALPHA>;
constexpr auto __glWeightSourceOneMinusDstAlpha = weightSource<GL_ONE_MINUS_DST_ALPHA>;
constexpr auto __glWeightSourceSrcAlphaSaturate = weightSource<GL_SRC_ALPHA_SATURATE>;

constexpr auto __glWeightDestZero = weightDest<GL_ZERO>;
constexpr auto __glWeightDestOne = weightDest<GL_ONE>;
constexpr auto __glWeightDestSrcColor = weightDest<GL_SRC_COLOR>;
constexpr auto __glWeightDestOneMinusSrcColor = weightDest<GL_ONE_MINUS_SRC_COLOR>;
constexpr auto __glWeightDestSrcAlpha = weightDest<GL_SRC_ALPHA>;
constexpr auto __glWeightDestOneMinusSrcAlpha = weightDest<GL_ONE_MINUS_SRC_ALPHA>;
constexpr auto __glWeightDestDstAlpha = weightDest<GL_DST_ALPHA>;
constexpr auto __glWeightDestOneMinusDstAlpha = weightDest<GL_ONE_MINUS_DST_ALPHA>;

// GL_ZERO takes the default, and so would a factor without a case here, such as GL_SRC_COLOR.
GlBlendProc sourceProc(GLenum factor) {
    switch (factor) {
    case GL_ONE: return __glWeightSourceOne;
    case GL_DST_COLOR: return __glWeightSourceDstColor;
    case GL_ONE_MINUS_DST_COLOR: return __glWeightSourceOneMinusDstColor;
    case GL_SRC_ALPHA: return __glWeightSourceSrcAlpha;
    case GL_ONE_MINUS_SRC_ALPHA: return __glWeightSourceOneMinusSrcAlpha;
    case GL_DST_ALPHA: return __glWeightSourceDstAlpha;
    case GL_ONE_MINUS_DST_ALPHA: return __glWeightSourceOneMinusDstAlpha;
    case GL_SRC_ALPHA_SATURATE: return __glWeightSourceSrcAlphaSaturate;
    default: return __glWeightSourceZero;
    }
}

// GL_DST_COLOR and GL_SRC_ALPHA_SATURATE have no case as destination factors and would weigh the
// destination with zero.
GlBlendProc destinationProc(GLenum factor) {
    switch (factor) {
    case GL_ONE: return __glWeightDestOne;
    case GL_SRC_COLOR: return __glWeightDestSrcColor;
    case GL_ONE_MINUS_SRC_COLOR: return __glWeightDestOneMinusSrcColor;
    case GL_SRC_ALPHA: return __glWeightDestSrcAlpha;
    case GL_ONE_MINUS_SRC_ALPHA: return __glWeightDestOneMinusSrcAlpha;
    case GL_DST_ALPHA: return __glWeightDestDstAlpha;
    case GL_ONE_MINUS_DST_ALPHA: return __glWeightDestOneMinusDstAlpha;
    default: return __glWeightDestZero;
    }
}

// Null for a pair without a procedure of its own.
GlBlendProc pairProc(GLenum src, GLenum dst) {
    if (src == GL_SRC_ALPHA && dst == GL_ZERO) return __glBlendPixelSrcAlphaZero;
    if (src == GL_SRC_ALPHA && dst == GL_ONE) return __glBlendPixelSrcAlphaOne;
    if (src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA) return __glBlendPixelSrcAlphaOneMinusSrcAlpha;
    if (src == GL_ONE_MINUS_SRC_ALPHA && dst == GL_SRC_ALPHA) return __glBlendPixelOneMinusSrcAlphaSrcAlpha;
    return nullptr;
}

// Any destination factor but GL_ZERO multiplies the destination colour itself, so the pixel is
// needed even for GL_ONE. GL_ONE with GL_ZERO needs no read, while GL_DST_COLOR with GL_ZERO does,
// through its source factor. A new factor that looks at the destination must be added to this
// list, or it will be handed a null pointer.
bool readsDestination(GLenum src, GLenum dst) {
    return dst != GL_ZERO || isOneOf(src, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_ALPHA_SATURATE);
}

}  // namespace

// Has to run again whenever the factors or the blend enable change, since the slots keep the
// choice. In colour-index mode they are left as they were.
void __glChooseBlendFactorProcs(GlContext* ctx) {
    if (!ctx->format.rgbaMode) return;
    GlProcs& procs = ctx->procs;
    const GLenum src = ctx->state.colorBuffer.blendSrc, dst = ctx->state.colorBuffer.blendDst;
    procs.blendFragment = readsDestination(src, dst) ? __glBlendFragmentWithDest : __glBlendFragmentNoDest;
    procs.blendAdd = __glAddBlendColors;
    // Null here means that blending is on and the pair has no fused procedure. Otherwise the slot
    // is complete, and the two factor slots may keep old values because nothing in these
    // procedures calls them.
    procs.blendPixel = ctx->state.enabled(kEnableBlend) ? pairProc(src, dst) : __glSkipBlendPixel;
    if (procs.blendPixel) return;

    // Uses the same rule as the fused pairs, so a pair is clamped alike whichever way it is
    // carried out.
    procs.blendPixel = canOverflow(src, dst) ? __glBlendPixelClamped : __glBlendPixelUnclamped;
    procs.blendSrcFactor = sourceProc(src);
    procs.blendDstFactor = destinationProc(dst);
}

}  // namespace sarne
