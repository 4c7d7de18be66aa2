// The texel fetches: they turn the interpolated coordinates into 16.16 s and t for each covered pixel, choose between
// the two filters, and queue what the sampler returns in `texelBuffer`.
#include <algorithm>
#include <bit>

#include "context.h"
#include "fpu.h"
#include "geometry/matrix_math.h"
#include "spanlets/stages.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Perspective is exact at the ends of a group, and linear in between.
constexpr int kGroupPixels = 16;
constexpr uint32_t kGroupMask = 0xFFFF0000;

// The low 32 bits, which is what a repeating texture wants of a large coordinate.
uint32_t toFixed(float value) { return roundToInt64(value * 65536); }

// log2(rho) = log2(rho^2) / 2 in 16.16, read off the float: the exponent, with the significand as its fraction.
int32_t levelOfDetail(float rhoSquared) {
    constexpr int32_t kExponentBias = 127;
    return (std::bit_cast<int32_t>(roundToFloat(rhoSquared)) >> 8) - (kExponentBias << 15);
}

template <TexelKind kind>
class TexelWriter {
public:
    explicit TexelWriter(GlSpan* span) : texture_(span->context->textures.currentTexture), next_(span->texelBuffer) {}

    // The sampler works in place; what it writes beyond this texel, the next one overwrites. It may skip bytes that the
    // texture lacks.
    void append(GlFixedTexFilter filter, int32_t lod, uint32_t s, uint32_t t) {
        __builtin_memset(next_, 0, kTexelBytes);
        filter(texture_, lod, s, t, next_);
        if (kind == kTexelAlpha) next_[0] = next_[kAlpha];
        next_ += kind == kTexelRgba ? 4 : kind == kTexelRgb ? 3 : 1;
    }

private:
    const GlTextureObject* texture_;
    uint8_t* next_;
};

struct TexturePoint {
    float s, t, rhoSquared;
};

// The values that are linear on the screen, from the end of one group to the end of the next. A texture that clamps
// either axis has its own walker, so that a repeating one pays nothing for the limit.
template <bool withLod, bool clamped>
class PerspectiveWalker {
public:
    explicit PerspectiveWalker(const GlSpan* span)
        : span_(span),
          s_(span->sOverW.current),
          t_(span->tOverW.current),
          q_(span->qOverW.current),
          lod_(withLod ? span->lod.current : 0),
          texture_(clamped ? span->context->textures.currentTexture : nullptr) {}

    TexturePoint point() const {
        const float inverse = reciprocalOrZero(q_);
        const TexturePoint point{s_ * inverse, t_ * inverse, withLod ? lod_ * inverse : 0};
        return clamped ? limited(point) : point;
    }

    // A group may end outside the triangle, beyond the horizon, where a level of detail would be nonsense.
    TexturePoint nextGroupEnd() {
        constexpr int32_t kSmallestDivisorBits = 0x3FFFFF;
        s_ += span_->sOverW.step16;
        t_ += span_->tOverW.step16;
        q_ += span_->qOverW.step16;
        if (!withLod) return point();
        lod_ += span_->lod.step16;
        return std::bit_cast<int32_t>(roundToFloat(q_)) < kSmallestDivisorBits ? TexturePoint{} : point();
    }

private:
    // 16.16 holds coordinates below 32768, and a repeating texture wants only their low bits. A clamped coordinate
    // beyond that range is kept at its edge instead, where the texels are those of any larger one.
    TexturePoint limited(TexturePoint point) const {
        constexpr float kLargest = 32767;
        if (texture_->wrapS != GL_REPEAT) point.s = std::clamp(point.s, -kLargest, kLargest);
        if (texture_->wrapT != GL_REPEAT) point.t = std::clamp(point.t, -kLargest, kLargest);
        return point;
    }

    const GlSpan* span_;
    float s_, t_, q_, lod_;
    const GlTextureObject* texture_;
};

struct RhoRamp {
    float squared, xStep;

    void step() { squared += xStep; }
};

// One stretch of pixels along which s and t are linear, with the steps that the span holds.
template <FetchKind fetch, TexelKind texel>
void fetchRun(uint32_t coverage, const GlSpan* span, uint32_t s0, uint32_t t0, float rhoSquared,
              TexelWriter<texel>& out) {
    const GlContext* ctx = span->context;
    const GlFixedTexFilter minify = ctx->procs.texMinFilter;
    Ramp<true> s(s0, span->s.xStep), t(t0, span->t.xStep);
    if constexpr (fetch == kFetchAffine || fetch == kFetchPerspective) {
        const auto sample = [&] { out.append(minify, 0, s.value, t.value); };
        walkChunk(coverage, sample, s, t);
    } else {
        const float crossover = ctx->textures.currentTexture->crossover;
        RhoRamp rho{rhoSquared, span->lodPixelStep};
        const auto sample = [&] {
            if (rho.squared > crossover) {
                out.append(minify, fetch == kFetchMipmap ? levelOfDetail(rho.squared) : 0, s.value, t.value);
            } else {
                out.append(ctx->procs.texMagFilter, 0, s.value, t.value);
            }
        };
        walkChunk(coverage, sample, s, t, rho);
    }
}

template <FetchKind fetch, TexelKind texel, bool clamped = false>
PIXEL_LOOP void SPANLET fetchTexels(uint32_t coverage, GlSpan* span) {
    TexelWriter<texel> out(span);
    if constexpr (fetch == kFetchAffine) {
        fetchRun<fetch>(coverage, span, span->s.current, span->t.current, 0, out);
    } else {
        constexpr bool kWithLod = fetch != kFetchPerspective;
        PerspectiveWalker<kWithLod, clamped> walker(span);
        for (TexturePoint start = walker.point(); coverage != 0; coverage <<= kGroupPixels) {
            const TexturePoint end = walker.nextGroupEnd();
            span->s.xStep = toFixed((end.s - start.s) / kGroupPixels);
            span->t.xStep = toFixed((end.t - start.t) / kGroupPixels);
            if (kWithLod) span->lodPixelStep = (end.rhoSquared - start.rhoSquared) / kGroupPixels;
            fetchRun<fetch>(coverage & kGroupMask, span, toFixed(start.s), toFixed(start.t), start.rhoSquared, out);
            start = end;
        }
    }
}

constexpr GlSpanlet __glFetchTexelsAffineAlpha = fetchTexels<kFetchAffine, kTexelAlpha>;
constexpr GlSpanlet __glFetchTexelsAffineIndex = fetchTexels<kFetchAffine, kTexelIndex>;
constexpr GlSpanlet __glFetchTexelsAffineRgb = fetchTexels<kFetchAffine, kTexelRgb>;
constexpr GlSpanlet __glFetchTexelsAffineRgba = fetchTexels<kFetchAffine, kTexelRgba>;
constexpr GlSpanlet __glFetchTexelsPerspectiveAlpha = fetchTexels<kFetchPerspective, kTexelAlpha>;
constexpr GlSpanlet __glFetchTexelsPerspectiveIndex = fetchTexels<kFetchPerspective, kTexelIndex>;
constexpr GlSpanlet __glFetchTexelsPerspectiveRgb = fetchTexels<kFetchPerspective, kTexelRgb>;
constexpr GlSpanlet __glFetchTexelsPerspectiveRgba = fetchTexels<kFetchPerspective, kTexelRgba>;
constexpr GlSpanlet __glFetchTexelsMinMagAlpha = fetchTexels<kFetchMinMag, kTexelAlpha>;
constexpr GlSpanlet __glFetchTexelsMinMagIndex = fetchTexels<kFetchMinMag, kTexelIndex>;
constexpr GlSpanlet __glFetchTexelsMinMagRgb = fetchTexels<kFetchMinMag, kTexelRgb>;
constexpr GlSpanlet __glFetchTexelsMinMagRgba = fetchTexels<kFetchMinMag, kTexelRgba>;
constexpr GlSpanlet __glFetchTexelsMipmapAlpha = fetchTexels<kFetchMipmap, kTexelAlpha>;
constexpr GlSpanlet __glFetchTexelsMipmapIndex = fetchTexels<kFetchMipmap, kTexelIndex>;
constexpr GlSpanlet __glFetchTexelsMipmapRgb = fetchTexels<kFetchMipmap, kTexelRgb>;
constexpr GlSpanlet __glFetchTexelsMipmapRgba = fetchTexels<kFetchMipmap, kTexelRgba>;
constexpr GlSpanlet __glFetchTexelsPerspectiveClampedAlpha = fetchTexels<kFetchPerspective, kTexelAlpha, true>;
constexpr GlSpanlet __glFetchTexelsPerspectiveClampedIndex = fetchTexels<kFetchPerspective, kTexelIndex, true>;
constexpr GlSpanlet __glFetchTexelsPerspectiveClampedRgb = fetchTexels<kFetchPerspective, kTexelRgb, true>;
constexpr GlSpanlet __glFetchTexelsPerspectiveClampedRgba = fetchTexels<kFetchPerspective, kTexelRgba, true>;
constexpr GlSpanlet __glFetchTexelsMinMagClampedAlpha = fetchTexels<kFetchMinMag, kTexelAlpha, true>;
constexpr GlSpanlet __glFetchTexelsMinMagClampedIndex = fetchTexels<kFetchMinMag, kTexelIndex, true>;
constexpr GlSpanlet __glFetchTexelsMinMagClampedRgb = fetchTexels<kFetchMinMag, kTexelRgb, true>;
constexpr GlSpanlet __glFetchTexelsMinMagClampedRgba = fetchTexels<kFetchMinMag, kTexelRgba, true>;
constexpr GlSpanlet __glFetchTexelsMipmapClampedAlpha = fetchTexels<kFetchMipmap, kTexelAlpha, true>;
constexpr GlSpanlet __glFetchTexelsMipmapClampedIndex = fetchTexels<kFetchMipmap, kTexelIndex, true>;
constexpr GlSpanlet __glFetchTexelsMipmapClampedRgb = fetchTexels<kFetchMipmap, kTexelRgb, true>;
constexpr GlSpanlet __glFetchTexelsMipmapClampedRgba = fetchTexels<kFetchMipmap, kTexelRgba, true>;

// By whether the texture clamps an axis; affine fetches take the coordinates as the set-up made them.
constexpr GlSpanlet kFetches[2][4][4] = {
    {
        {__glFetchTexelsAffineAlpha, __glFetchTexelsAffineIndex, __glFetchTexelsAffineRgb, __glFetchTexelsAffineRgba},
        {__glFetchTexelsPerspectiveAlpha, __glFetchTexelsPerspectiveIndex, __glFetchTexelsPerspectiveRgb,
         __glFetchTexelsPerspectiveRgba},
        {__glFetchTexelsMinMagAlpha, __glFetchTexelsMinMagIndex, __glFetchTexelsMinMagRgb, __glFetchTexelsMinMagRgba},
        {__glFetchTexelsMipmapAlpha, __glFetchTexelsMipmapIndex, __glFetchTexelsMipmapRgb, __glFetchTexelsMipmapRgba},
    },
    {
        {__glFetchTexelsAffineAlpha, __glFetchTexelsAffineIndex, __glFetchTexelsAffineRgb, __glFetchTexelsAffineRgba},
        {__glFetchTexelsPerspectiveClampedAlpha, __glFetchTexelsPerspectiveClampedIndex,
         __glFetchTexelsPerspectiveClampedRgb, __glFetchTexelsPerspectiveClampedRgba},
        {__glFetchTexelsMinMagClampedAlpha, __glFetchTexelsMinMagClampedIndex, __glFetchTexelsMinMagClampedRgb,
         __glFetchTexelsMinMagClampedRgba},
        {__glFetchTexelsMipmapClampedAlpha, __glFetchTexelsMipmapClampedIndex, __glFetchTexelsMipmapClampedRgb,
         __glFetchTexelsMipmapClampedRgba},
    },
};

}  // namespace

GlSpanlet chooseTexelFetch(FetchKind fetch, TexelKind texel, bool clamped) { return kFetches[clamped][fetch][texel]; }

}  // namespace sarne
