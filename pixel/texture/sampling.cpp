// The floating-point fragment procedures, filters and samplers. Any coordinate, NaN too, gives some texel.
#include "pixel/texture/sampling.h"

#include <algorithm>
#include <bit>

#include "core/color_convert.h"
#include "pixel/texture/texel_blend.h"

namespace sarne {
namespace {

// The bytes that the environment function reads.
uint32_t usedBytes(const GlTextureObject* obj) {
    // The masks match what combineTexel reads for each base format. Luminance and intensity fall
    // to the default, since byte 0 holds all they have.
    switch (obj->envBase) {
    case GL_RGB: return kTexelColorBytes;
    case GL_RGBA: return kTexelAllBytes;
    case GL_ALPHA: return kTexelAlphaByte;
    case GL_LUMINANCE_ALPHA: return kTexelFirstByte | kTexelAlphaByte;
    default: return kTexelFirstByte;
    }
}

// Texel i covers [i, i + 1), on either side of zero; a repeating texture takes i modulo its size. Out of line, the call
// would cost more than the arithmetic.
[[gnu::always_inline]] inline int32_t nearestTexel(float u, GLenum wrap, int32_t size) {
    // The mask needs a power of two as the size. With 8 texels, -0.3 floors to -1 and wraps to 7.
    // After clamping, u is not negative, so truncating equals flooring.
    return wrap == GL_REPEAT ? floorToInt(u) & (size - 1) : truncToInt(clampFromZero<float>(u, size - 1));
}

// Finds the two texels whose centres lie on either side of u, and the fraction between them.
// Centres sit at i + 0.5, hence the half taken off.
TexelPair linearPair(float u, GLenum wrap, int32_t size) {
    const float x = (wrap == GL_REPEAT ? u : clampFromZero<float>(u, size)) - 0.5f;
    const int32_t nearest = roundToInt(x);
    const float excess = x - nearest;
    // Rounding may pick the upper texel, and then the pair starts one lower: u = 3.2 gives x =
    // 2.7, nearest 3 and excess -0.3, so texel 2 with fraction 0.7. The unsigned 1 keeps the
    // subtraction from overflowing as a signed one.
    return excess < 0 ? wrapPair(nearest - 1u, excess + 1, wrap, size) : wrapPair(nearest, excess, wrap, size);
}

using SamplerSlot = GlTexSampler GlTextureObject::*;

// The sampler is read from the object through a member pointer, so one template serves both the
// 1-D and the 2-D samplers.
template <SamplerSlot sampler>
void sampleLevel(const GlTextureObject* obj, int32_t index, float s, float t, uint8_t* texel) {
    // Coordinates scale by the inner size, so 0 to 1 spans the image without its border.
    const GlTexLevel* level = obj->levels[index];
    (obj->*sampler)(obj, level, s * level->innerWidthF, t * level->innerHeightF, texel);
}

// A lambda of exactly n + 0.5 takes level n.
template <SamplerSlot sampler>
void sampleNearestLevel(const GlTextureObject* obj, float lambda, float s, float t, uint8_t* texel) {
    // With this constant, 1.5 becomes 1.99995 and truncates to 1; a full half would give 2.
    constexpr float kJustUnderHalf = 0.49995f;
    sampleLevel<sampler>(obj, std::clamp(truncToInt(lambda + kJustUnderHalf), 0, obj->maxLevel), s, t, texel);
}

// Reads the two levels on either side of lambda and mixes them by its fraction: 1.25 mixes levels
// 1 and 2 with 0.25.
template <SamplerSlot sampler>
void sampleTwoLevels(const GlTextureObject* obj, float lambda, float s, float t, uint8_t* texel) {
    const int32_t level = truncToInt(lambda);
    // Level + 1 must exist, so from the last level on there is a single read. A negative level
    // also goes to the last one.
    if (level < 0 || level >= obj->maxLevel) return sampleLevel<sampler>(obj, obj->maxLevel, s, t, texel);
    // Zeroed because an extractor writes only the bytes that its format defines.
    uint8_t fine[kTexelBytes] = {}, coarse[kTexelBytes] = {};
    sampleLevel<sampler>(obj, level, s, t, fine);
    sampleLevel<sampler>(obj, level + 1, s, t, coarse);
    storeTexelBytes(usedBytes(obj), texel, [&](int i) { return mixTexelBytes(fine[i], coarse[i], lambda - level); });
}

// Half of log2(rho) for rho >= 1, with straight lines between the powers of two. A float 2^n * (1 + m) holds n + m
// as a fixed-point number, above the bits of 1.0.
float levelOfDetail(float rho) {
    // A float has 23 fraction bits; one more halving turns the logarithm of the squared scale into
    // that of the scale.
    constexpr float kHalfFractionBit = 0x1p-24f;
    // For rho = 4 the difference is 2 * 2^23, which gives level 1. For rho = 6 it gives 1.25,
    // where the exact value is about 1.29.
    return (std::bit_cast<int32_t>(roundToFloat(rho)) - std::bit_cast<int32_t>(1.0f)) * kHalfFractionBit;
}

// The common tail of the fragment procedures: the filter fills the texel, then the environment
// function merges it into the colour.
void applyTexture(GlContext* ctx, GlColor* color, GlTexFilter filter, float lambda, float s, float t) {
    const GlTextureObject* obj = ctx->textures.currentTexture;
    // Bytes that the texel's format lacks stay zero.
    uint8_t texel[kTexelBytes] = {};
    filter(obj, texel, lambda, s, t);
    ctx->textures.envProc(ctx, color, texel);
}

constexpr SamplerSlot kNearest = &GlTextureObject::nearestSampler, kLinear = &GlTextureObject::linearSampler;

}  // namespace

// For textures with the same filter both ways, so rho is not looked at and
// __glComputeTriangleRhoNone or its line form is enough.
void __glTextureFragmentOneFilter(GlContext* ctx, GlColor* color, float s, float t, float) {
    applyTexture(ctx, color, ctx->textures.currentTexture->magFilterProc, 0, s, t);
}

// Neither filter here picks levels, so lambda is 0. A rho equal to the crossover, or NaN, fails
// the comparison and takes the magnification filter.
void __glTextureFragmentMinMag(GlContext* ctx, GlColor* color, float s, float t, float rho) {
    const GlTextureObject* obj = ctx->textures.currentTexture;
    applyTexture(ctx, color, rho > obj->crossover ? obj->minFilterProc : obj->magFilterProc, 0, s, t);
}

void __glTextureFragmentMipmap(GlContext* ctx, GlColor* color, float s, float t, float rho) {
    const GlTextureObject* obj = ctx->textures.currentTexture;
    // The level of detail is worked out only for minification, as magnification reads level 0.
    if (rho > obj->crossover) return applyTexture(ctx, color, obj->minFilterProc, levelOfDetail(rho), s, t);
    applyTexture(ctx, color, obj->magFilterProc, 0, s, t);
}

void __glFilterNearest(const GlTextureObject* obj, uint8_t* texel, float, float s, float t) {
    sampleLevel<kNearest>(obj, 0, s, t, texel);
}

void __glFilterLinear(const GlTextureObject* obj, uint8_t* texel, float, float s, float t) {
    sampleLevel<kLinear>(obj, 0, s, t, texel);
}

// The first word of these names is the filter within a level, the last the choice between levels.
void __glFilterNearestMipmapNearest(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t) {
    sampleNearestLevel<kNearest>(obj, lambda, s, t, texel);
}

void __glFilterLinearMipmapNearest(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t) {
    sampleNearestLevel<kLinear>(obj, lambda, s, t, texel);
}

void __glFilterNearestMipmapLinear(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t) {
    sampleTwoLevels<kNearest>(obj, lambda, s, t, texel);
}

// In two dimensions this can read eight texels, four from each level.
void __glFilterLinearMipmapLinear(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t) {
    sampleTwoLevels<kLinear>(obj, lambda, s, t, texel);
}

// A 1-D image is a single row, so v is ignored and the row is 0.
void __glSampleNearest1D(const GlTextureObject* obj, const GlTexLevel* level, float u, float, uint8_t* texel) {
    level->extract(level, obj, 0, nearestTexel(u, obj->wrapS, level->innerWidth), texel);
}

void __glSampleNearest2D(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel) {
    // The extractors take the row before the column, so v comes first.
    level->extract(level, obj, nearestTexel(v, obj->wrapT, level->innerHeight),
                   nearestTexel(u, obj->wrapS, level->innerWidth), texel);
}

void __glSampleLinear1D(const GlTextureObject* obj, const GlTexLevel* level, float u, float, uint8_t* texel) {
    blendRow(obj, level, linearPair(u, obj->wrapS, level->innerWidth), usedBytes(obj), texel);
}

// Four texels are blended, and each axis wraps by its own mode.
void __glSampleLinear2D(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel) {
    blendSquare(obj, level, linearPair(u, obj->wrapS, level->innerWidth), linearPair(v, obj->wrapT, level->innerHeight),
                usedBytes(obj), texel);
}

}  // namespace sarne
