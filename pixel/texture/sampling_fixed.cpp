// The fixed-point filters and samplers. They scale by shifting and blend levels by table, so nothing divides.
#include "pixel/texture/sampling_fixed.h"

#include <algorithm>

#include "pixel/texture/texel_blend.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

constexpr int kFractionBits = 16;
constexpr int32_t kOne = 1 << kFractionBits, kHalf = kOne / 2;

// From a coordinate to texels. A repeating one may overflow; a clamped one is limited to the texture first.
uint32_t toTexels(int32_t coordinate, GLenum wrap, int32_t log2Size) {
    return static_cast<uint32_t>(wrap == GL_REPEAT ? coordinate : std::clamp(coordinate, 0, kOne)) << log2Size;
}

int32_t nearestTexel(uint32_t u, GLenum wrap, int32_t size) {
    const int32_t texel = u >> kFractionBits;
    return wrap == GL_REPEAT ? texel & (size - 1) : std::min(texel, size - 1);
}

TexelPair linearPair(uint32_t u, GLenum wrap, int32_t size) {
    const int32_t x = u - kHalf;
    return wrapPair(x >> kFractionBits, (x & (kOne - 1)) * (1.0f / (kOne - 1)), wrap, size);
}

[[gnu::always_inline]] inline void __glSampleNearestFixed(const GlTextureObject* obj, const GlTexLevel* level,
                                                          uint32_t u, uint32_t v, uint8_t* texel) {
    level->extract(level, obj, nearestTexel(v, obj->wrapT, level->innerHeight),
                   nearestTexel(u, obj->wrapS, level->innerWidth), texel);
}

void __glSampleLinearFixed(const GlTextureObject* obj, const GlTexLevel* level, uint32_t u, uint32_t v,
                           uint8_t* texel) {
    const TexelPair x = linearPair(u, obj->wrapS, level->innerWidth);
    // A 1-D texture has no border above or below.
    if (obj->dims == 1) return blendRow(obj, level, x, kTexelAllBytes, texel);
    blendSquare(obj, level, x, linearPair(v, obj->wrapT, level->innerHeight), kTexelAllBytes, texel);
}

template <auto sample>
[[gnu::always_inline]] inline void sampleLevel(const GlTextureObject* obj, uint32_t index, int32_t s, int32_t t,
                                               uint8_t* texel) {
    const GlTexLevel* level = obj->levels[index];
    sample(obj, level, toTexels(s, obj->wrapS, level->log2Width), toTexels(t, obj->wrapT, level->log2Height), texel);
}

// A negative level of detail counts as one beyond the last level.
template <auto sample>
void sampleNearestLevel(const GlTextureObject* obj, uint32_t lod, int32_t s, int32_t t, uint8_t* texel) {
    sampleLevel<sample>(obj, std::min<uint32_t>((lod + kHalf) >> kFractionBits, obj->maxLevel), s, t, texel);
}

template <auto sample>
void sampleTwoLevels(const GlTextureObject* obj, uint32_t lod, int32_t s, int32_t t, uint8_t* texel) {
    const int32_t coarseLevel = (lod + kOne) >> kFractionBits;
    if (coarseLevel == 0 || coarseLevel > obj->maxLevel) {
        return sampleLevel<sample>(obj, std::min(coarseLevel, obj->maxLevel), s, t, texel);
    }
    uint8_t fine[kTexelBytes] = {}, coarse[kTexelBytes] = {};
    sampleLevel<sample>(obj, coarseLevel - 1, s, t, fine);
    sampleLevel<sample>(obj, coarseLevel, s, t, coarse);
    const uint8_t weight = lod >> (kFractionBits - 8);  // the top byte of the fraction
    for (int i = 0; i < kTexelBytes; ++i) texel[i] = mixBytes(weight, coarse[i], fine[i]);
}

// Kept out of line, so that the repeating case does not pay for its registers.
[[gnu::noipa]] void FASTCALL sampleNearestClamped(const GlTextureObject* obj, int32_t, int32_t s, int32_t t,
                                                  uint8_t* texel) {
    sampleLevel<__glSampleNearestFixed>(obj, 0, s, t, texel);
}

}  // namespace

void FASTCALL __glFilterNearestFixed(const GlTextureObject* obj, int32_t, int32_t s, int32_t t, uint8_t* texel) {
    if (obj->wrapS != GL_REPEAT || obj->wrapT != GL_REPEAT) return sampleNearestClamped(obj, 0, s, t, texel);

    // The commonest state of all gets a short cut: repeating keeps just the fraction of a coordinate.
    const GlTexLevel* level = obj->levels[0];
    const auto texelAt = [](uint16_t fraction, int32_t log2Size) { return fraction << log2Size >> kFractionBits; };
    level->extract(level, obj, texelAt(t, level->log2Height), texelAt(s, level->log2Width), texel);
}

void FASTCALL __glFilterLinearFixed(const GlTextureObject* obj, int32_t, int32_t s, int32_t t, uint8_t* texel) {
    sampleLevel<__glSampleLinearFixed>(obj, 0, s, t, texel);
}

void FASTCALL __glFilterNearestMipmapNearestFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                  uint8_t* texel) {
    sampleNearestLevel<__glSampleNearestFixed>(obj, lod, s, t, texel);
}

void FASTCALL __glFilterLinearMipmapNearestFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                 uint8_t* texel) {
    sampleNearestLevel<__glSampleLinearFixed>(obj, lod, s, t, texel);
}

void FASTCALL __glFilterNearestMipmapLinearFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                 uint8_t* texel) {
    sampleTwoLevels<__glSampleNearestFixed>(obj, lod, s, t, texel);
}

void FASTCALL __glFilterLinearMipmapLinearFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                uint8_t* texel) {
    sampleTwoLevels<__glSampleLinearFixed>(obj, lod, s, t, texel);
}

}  // namespace sarne
