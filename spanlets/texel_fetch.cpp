// The texel fetches: they turn the interpolated coordinates into 16.16 s and t for each covered pixel, choose between
// the two filters, and queue what the sampler returns in `texelBuffer`.
#include <algorithm>
#include <bit>
#include <type_traits>

#include "context.h"
#include "fpu.h"
#include "geometry/matrix_math.h"
#include "spanlets/stages.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Perspective is exact at the ends of a group, and linear in between, unless the hint asks for the best.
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
    float s, t;
};

// 16.16 holds coordinates below 32768, and a repeating texture wants only their low bits. A clamped coordinate beyond
// that range is kept at its edge instead, where the texels are those of any larger one.
template <bool clamped>
TexturePoint limited(const GlTextureObject* texture, TexturePoint point) {
    constexpr float kLargest = 32767;
    if (clamped && texture->wrapS != GL_REPEAT) point.s = std::clamp(point.s, -kLargest, kLargest);
    if (clamped && texture->wrapT != GL_REPEAT) point.t = std::clamp(point.t, -kLargest, kLargest);
    return point;
}

// s/w, t/w and q/w, which are linear on the screen, stepped by `stride`: `step16` from the end of one group to the end
// of the next, or `xStep` from one pixel to the next. A texture that clamps either axis has walkers of its own, so that
// a repeating one pays nothing for the limit.
template <float GlSpanFloatIter::*stride, bool clamped>
class PerspectiveCoordinates {
public:
    explicit PerspectiveCoordinates(const GlSpan* span)
        : span_(span),
          s_(span->sOverW.current),
          t_(span->tOverW.current),
          q_(span->qOverW.current),
          texture_(clamped ? span->context->textures.currentTexture : nullptr) {}

    TexturePoint point() const {
        const float inverse = reciprocalOrZero(q_);
        return limited<clamped>(texture_, {s_ * inverse, t_ * inverse});
    }

    // A group may end outside the triangle, beyond the horizon, where the coordinates would be nonsense; a fetch that
    // also measures the footprint runs toward 0 there instead.
    TexturePoint pointInFront() const {
        constexpr int32_t kSmallestDivisorBits = 0x3FFFFF;
        return std::bit_cast<int32_t>(roundToFloat(q_)) < kSmallestDivisorBits ? TexturePoint{} : point();
    }

    void step() { s_ += span_->sOverW.*stride, t_ += span_->tOverW.*stride, q_ += span_->qOverW.*stride; }

private:
    const GlSpan* span_;
    float s_, t_, q_;
    const GlTextureObject* texture_;
};

// Rho squared, the squared number of level-0 texels that a pixel spans, at every pixel of a chunk. With S, T and Q the
// interpolated s/w, t/w and q/w and W, H the texture's size, du/dx = W (S_x Q - S Q_x) / Q^2 and likewise in y and for
// v. Those numerators are linear on the screen; the two in x do not change along a row and the two in y change by a
// constant step, so that a pixel costs a division and a few products. Rho is the longer of the two sides of the
// pixel's image in the texture, which never falls below the largest of the four derivatives nor exceeds their sum.
class Footprint {
public:
    explicit Footprint(const GlSpan* span) {
        const GlContext* ctx = span->context;
        const GlTexLevel& base = *ctx->textures.currentTexture->levels[0];
        const bool inTexels = ctx->span.rasterFlags & kRasterTexelSpace;
        const float width = inTexels ? 1 : base.innerWidthF, height = inTexels ? 1 : base.innerHeightF;
        const GlSpanFloatIter &s = span->sOverW, &t = span->tOverW, &q = span->qOverW;
        const float u = s.current * width, v = t.current * height;
        const float ux = s.xStep * width, vx = t.xStep * height, uy = s.yStep * width, vy = t.yStep * height;

        const float alongU = ux * q.current - u * q.xStep, alongV = vx * q.current - v * q.xStep;
        alongRow_ = alongU * alongU + alongV * alongV;
        acrossU_ = uy * q.current - u * q.yStep;
        acrossV_ = vy * q.current - v * q.yStep;
        acrossUStep_ = uy * q.xStep - ux * q.yStep;
        acrossVStep_ = vy * q.xStep - vx * q.yStep;
        q_ = q.current;
        qStep_ = q.xStep;
    }

    float rhoSquared() const {
        const float acrossRow = acrossU_ * acrossU_ + acrossV_ * acrossV_;
        const float inverse = reciprocalOrZero(q_), inverseSquared = inverse * inverse;
        return std::max(alongRow_, acrossRow) * inverseSquared * inverseSquared;
    }
    void step() { acrossU_ += acrossUStep_, acrossV_ += acrossVStep_, q_ += qStep_; }
    void advance(int pixels) {
        acrossU_ += pixels * acrossUStep_, acrossV_ += pixels * acrossVStep_, q_ += pixels * qStep_;
    }

private:
    float alongRow_;
    float acrossU_, acrossV_, acrossUStep_, acrossVStep_;
    float q_, qStep_;
};

// What a fetch that takes no level of detail measures.
struct NoFootprint {
    explicit NoFootprint(const GlSpan*) {}
    void advance(int) {}
};

// The two samplers, read once for a stretch of pixels: a sampler might change any memory as far as the compiler knows.
template <FetchKind fetch, TexelKind texel>
class Samplers {
public:
    explicit Samplers(const GlContext* ctx)
        : minify_(ctx->procs.texMinFilter),
          magnify_(ctx->procs.texMagFilter),
          crossover_(ctx->textures.currentTexture->crossover) {}

    void sample(uint32_t s, uint32_t t, TexelWriter<texel>& out) const { out.append(minify_, 0, s, t); }

    // The minification filter where rho squared exceeds the crossover, at the level of detail that it gives when the
    // filter is a mipmap filter; the magnification filter elsewhere.
    void sample(float rhoSquared, uint32_t s, uint32_t t, TexelWriter<texel>& out) const {
        if (rhoSquared > crossover_) {
            out.append(minify_, fetch == kFetchMipmap ? levelOfDetail(rhoSquared) : 0, s, t);
        } else {
            out.append(magnify_, 0, s, t);
        }
    }

private:
    GlFixedTexFilter minify_, magnify_;
    float crossover_;
};

// One stretch of pixels along which s and t are linear, with the steps that the span holds.
template <FetchKind fetch, TexelKind texel, class Measure>
void fetchRun(uint32_t coverage, const GlSpan* span, uint32_t s0, uint32_t t0, Measure footprint,
              TexelWriter<texel>& out) {
    const Samplers<fetch, texel> samplers(span->context);
    Ramp<true> s(s0, span->s.xStep), t(t0, span->t.xStep);
    if constexpr (fetch == kFetchAffine || fetch == kFetchPerspective) {
        const auto sample = [&] { samplers.sample(s.value, t.value, out); };
        walkChunk(coverage, sample, s, t);
    } else {
        const auto sample = [&] { samplers.sample(footprint.rhoSquared(), s.value, t.value, out); };
        walkChunk(coverage, sample, s, t, footprint);
    }
}

// The whole chunk with the division at every pixel.
template <FetchKind fetch, TexelKind texel, bool clamped>
void fetchExactly(uint32_t coverage, const GlSpan* span, TexelWriter<texel>& out) {
    const Samplers<fetch, texel> samplers(span->context);
    PerspectiveCoordinates<&GlSpanFloatIter::xStep, clamped> coordinates(span);
    if constexpr (fetch == kFetchPerspective) {
        const auto sample = [&] {
            const TexturePoint point = coordinates.point();
            samplers.sample(toFixed(point.s), toFixed(point.t), out);
        };
        walkChunk(coverage, sample, coordinates);
    } else {
        Footprint footprint(span);
        const auto sample = [&] {
            const TexturePoint point = coordinates.point();
            samplers.sample(footprint.rhoSquared(), toFixed(point.s), toFixed(point.t), out);
        };
        walkChunk(coverage, sample, coordinates, footprint);
    }
}

template <FetchKind fetch, TexelKind texel, bool clamped = false, bool exact = false>
PIXEL_LOOP void SPANLET fetchTexels(uint32_t coverage, GlSpan* span) {
    TexelWriter<texel> out(span);
    constexpr bool kMeasured = fetch == kFetchMinMag || fetch == kFetchMipmap;
    using Measure = std::conditional_t<kMeasured, Footprint, NoFootprint>;
    if constexpr (fetch == kFetchAffine) {
        fetchRun<fetch>(coverage, span, span->s.current, span->t.current, NoFootprint(span), out);
    } else if constexpr (exact) {
        fetchExactly<fetch, texel, clamped>(coverage, span, out);
    } else {
        PerspectiveCoordinates<&GlSpanFloatIter::step16, clamped> groupEnds(span);
        Measure footprint(span);
        for (TexturePoint start = groupEnds.point(); coverage != 0; coverage <<= kGroupPixels) {
            groupEnds.step();
            const TexturePoint end = kMeasured ? groupEnds.pointInFront() : groupEnds.point();
            span->s.xStep = toFixed((end.s - start.s) / kGroupPixels);
            span->t.xStep = toFixed((end.t - start.t) / kGroupPixels);
            fetchRun<fetch>(coverage & kGroupMask, span, toFixed(start.s), toFixed(start.t), footprint, out);
            footprint.advance(kGroupPixels);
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

// Under the best perspective each pixel has its own division. These members have no names of their own.
template <FetchKind fetch, bool clamped>
constexpr GlSpanlet kExactFetches[4] = {
    fetchTexels<fetch, kTexelAlpha, clamped, true>,
    fetchTexels<fetch, kTexelIndex, clamped, true>,
    fetchTexels<fetch, kTexelRgb, clamped, true>,
    fetchTexels<fetch, kTexelRgba, clamped, true>,
};

template <bool clamped>
GlSpanlet exactFetch(FetchKind fetch, TexelKind texel) {
    switch (fetch) {
    case kFetchPerspective: return kExactFetches<kFetchPerspective, clamped>[texel];
    case kFetchMinMag: return kExactFetches<kFetchMinMag, clamped>[texel];
    case kFetchMipmap: return kExactFetches<kFetchMipmap, clamped>[texel];
    default: return kFetches[clamped][fetch][texel];
    }
}

}  // namespace

GlSpanlet chooseTexelFetch(FetchKind fetch, TexelKind texel, bool clamped, bool exact) {
    if (exact) return clamped ? exactFetch<true>(fetch, texel) : exactFetch<false>(fetch, texel);
    return kFetches[clamped][fetch][texel];
}

}  // namespace sarne
