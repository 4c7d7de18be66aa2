// The fog stages, which move the colour entries towards the fog colour.
#include "fpu.h"
#include "raster/fog.h"
#include "spanlets/stages.h"
#include "spanlets/tables.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Blends covered colour entries with the fog colour, or adds a share of the fog index to a colour
// index, in place. The entries therefore have to be filled before fogSpan runs. It steps the fog
// value along the chunk, hands it to one of two ways of getting a factor, and calls the next stage
// once the chunk is done.
constexpr float kFixedOne = 65536;

// `fog` is the factor on the scale of a byte, so that table products do all the work.
template <bool rgba>
void fogInterpolated(GlSpan* span, int32_t position, int32_t fog) {
    const GlFogState& state = span->context->state.fog;
    // A factor of 255 leaves the entry free of fog and 0 gives full fog; the clamp keeps 255 -
    // factor within a byte.
    const uint32_t factor = std::clamp(fog >> 16, 0, 255);
    if (!rgba) {
        span->indexes[position] += spanletProduct(state.indexByte, 255 - factor) << 16;
        return;
    }
    uint8_t* entry = span->colors[position];
    for (int c = kRed; c <= kBlue; ++c) entry[c] = mixBytes(factor, entry[c], state.colorBytes[c]);
}

// `fog` is the eye z.
template <bool rgba>
void fogPerPixel(GlSpan* span, int32_t position, int32_t fog) {
    const GlFogState& state = span->context->state.fog;
    const float factor = fogFactorAt(span->context, fog * (1 / kFixedOne) * span->fogUnit);
    if (!rgba) {
        // With a factor of 0.75 and a fog index of 40 this adds 10, in 16.16. Rounding happens on
        // that scale, so the index keeps its fraction.
        span->indexes[position] += roundToInt64((1 - factor) * state.index * kFixedOne);
        return;
    }
    uint8_t* entry = span->colors[position];
    for (int c = kRed; c <= kBlue; ++c) entry[c] = roundToInt(state.colorBytes[c] * (1 - factor) + entry[c] * factor);
}

template <auto fogEntry>
PIXEL_LOOP void SPANLET fogSpan(uint32_t coverage, GlSpan* span) {
    ChunkPosition position;
    Ramp<true> fog(span->fog);
    const auto apply = [&] { fogEntry(span, position.index, fog.value); };
    walkChunk(coverage, apply, position, fog);
    // Fog drops no pixel, so coverage goes on unchanged.
    span->context->procs.spanletAfterFog(coverage, span);
}

constexpr GlSpanlet __glSpanletFogRgbaInterp = fogSpan<fogInterpolated<true>>;
constexpr GlSpanlet __glSpanletFogIndexInterp = fogSpan<fogInterpolated<false>>;
constexpr GlSpanlet __glSpanletFogRgbaPerPixel = fogSpan<fogPerPixel<true>>;
constexpr GlSpanlet __glSpanletFogIndexPerPixel = fogSpan<fogPerPixel<false>>;

}  // namespace

GlSpanlet chooseFogSpanlet(bool rgba, bool perPixel) {
    if (perPixel) return rgba ? __glSpanletFogRgbaPerPixel : __glSpanletFogIndexPerPixel;
    return rgba ? __glSpanletFogRgbaInterp : __glSpanletFogIndexInterp;
}

}  // namespace sarne
