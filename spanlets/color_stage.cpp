// Colour stages: they turn the interpolated colour and the texels into the chunk's colour entries, for the alpha test,
// fog and the stores to work on.
#include "spanlets/texture_env.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

template <class Format, uint32_t code, bool smooth, bool withAlpha>
PIXEL_LOOP void SPANLET colorSpan(uint32_t coverage, GlSpan* span) {
    // One texel is taken for each shaded pixel, before its channels are computed, so that all
    // channels share it and the queue keeps step with the walk.
    TexelQueue<texelBytes(code)> texels(coverage, span);
    const uint8_t* envColor = span->context->texEnvColorBytes;
    ColorRamp<Format, smooth> fragment(span);
    ChunkPosition position;
    const auto shade = [&] {
        const uint8_t* texel = texels.take();
        uint8_t* entry = span->colors[position.index];
        const auto setChannel = [&](int c) {
            const uint32_t byte = texturedColor<code>(c, fragment.byte(c), texel, envColor);
            // Only codes that pass the texel on are limited to the channel's ceiling; results of
            // the other codes are stored as they come.
            entry[c] = passesTexelOn(code) ? std::min(byte, Format::channel(c).ceiling()) : byte;
        };
        setChannel(kRed), setChannel(kGreen), setChannel(kBlue);
        // Without alpha the entry's fourth byte is left untouched, so a later stage that reads it
        // needs the variant with alpha.
        if (withAlpha) entry[kAlpha] = texturedAlpha<code>(fragment.byte(kAlpha), texel, envColor);
    };
    walkChunk(coverage, shade, position, fragment);
    span->context->procs.spanletAfterColor(coverage, span);
}

// The colour index travels in the red channel of the span and goes to `indexes` rather than
// `colors`. Untextured code asks for texels of zero bytes, so the same body serves both cases.
template <uint32_t code, bool smooth>
PIXEL_LOOP void SPANLET indexSpan(uint32_t coverage, GlSpan* span) {
    TexelQueue<code == kTexNone ? 0 : 1> texels(coverage, span);
    Ramp<smooth> fragment(span->red);
    ChunkPosition position;
    const auto shade = [&] { span->indexes[position.index] = texturedIndex<code>(fragment.value, texels.take()); };
    walkChunk(coverage, shade, position, fragment);
    span->context->procs.spanletAfterColor(coverage, span);
}

// A code refused here leaves a null entry in the table, and colorStage does not check for one.
// Whoever picks a texture code must therefore stay within this list, and a new code has to be
// added here before it can be chosen.
constexpr bool hasColorStage(uint32_t code, bool withAlpha) {
    switch (code) {
    case kTexNone:
    case kTexReplace:
    case kTexModulate:
    case kTexBlend:
    case kTexWithAlpha | kTexReplace:
    case kTexDecalRgba:
    case kTexWithAlpha | kTexModulate:
    case kTexWithAlpha | kTexBlend: return true;
    // These differ from the ones above in nothing but alpha.
    case kTexWithAlpha | kTexBlendIntensity:
    case kTexAlphaReplace:
    case kTexAlphaModulate: return withAlpha;
    default: return false;
    }
}

// An RGBA texture under replace supplies all four channels. One without alpha leaves alpha to the
// fragment, so kTexReplace still needs its ramp when alpha is wanted, and can do without it
// otherwise.
constexpr bool ignoresFragment(uint32_t code, bool withAlpha) {
    return code == (kTexWithAlpha | kTexReplace) || (code == kTexReplace && !withAlpha);
}

template <class Format>
constexpr auto kColorSpans = spanletTable<kRgbTableSize>([](auto index) -> GlSpanlet {
    // The index is taken apart as the chooser put it together: the texture code above
    // kTextureCodeShift, the smooth and alpha bits below.
    constexpr uint32_t kCode = index >> kTextureCodeShift;
    constexpr bool kWithAlpha = index & kColorAlpha;
    // Smooth shading is dropped where the fragment is ignored, so the smooth and flat entries of
    // such a code share one instance and no ramp is stepped for nothing.
    constexpr bool kSteps = (index & kColorSmooth) && !ignoresFragment(kCode, kWithAlpha);
    if constexpr (hasColorStage(kCode, kWithAlpha)) return colorSpan<Format, kCode, kSteps, kWithAlpha>;
    return nullptr;
});

// An index has no alpha, and a replaced one no shading.
constexpr GlSpanlet __glColorSpanCi8Flat = indexSpan<kTexNone, kFlat>;
constexpr GlSpanlet __glColorSpanCi8FlatAlpha = __glColorSpanCi8Flat;
constexpr GlSpanlet __glColorSpanCi8Smooth = indexSpan<kTexNone, kSmooth>;
constexpr GlSpanlet __glColorSpanCi8SmoothAlpha = __glColorSpanCi8Smooth;
constexpr GlSpanlet __glColorSpanCi8TexReplaceFlat = indexSpan<kTexReplace, kFlat>;
constexpr GlSpanlet __glColorSpanCi8TexReplaceFlatAlpha = __glColorSpanCi8TexReplaceFlat;
constexpr GlSpanlet __glColorSpanCi8TexReplaceSmooth = __glColorSpanCi8TexReplaceFlat;
constexpr GlSpanlet __glColorSpanCi8TexReplaceSmoothAlpha = __glColorSpanCi8TexReplaceFlat;
constexpr GlSpanlet __glColorSpanCi8TexAddFlat = indexSpan<kTexAdd, kFlat>;
constexpr GlSpanlet __glColorSpanCi8TexAddFlatAlpha = __glColorSpanCi8TexAddFlat;
constexpr GlSpanlet __glColorSpanCi8TexAddSmooth = indexSpan<kTexAdd, kSmooth>;
constexpr GlSpanlet __glColorSpanCi8TexAddSmoothAlpha = __glColorSpanCi8TexAddSmooth;

// Each row is ordered flat, flat with alpha, smooth, smooth with alpha. Only none, replace and add
// have entries, so these are the texture codes an index buffer can use.
constexpr auto kIndexSpans = tableByTextureCode<kIndexTableSize>({
    {kTexNone, {__glColorSpanCi8Flat, __glColorSpanCi8FlatAlpha, __glColorSpanCi8Smooth, __glColorSpanCi8SmoothAlpha}},
    {kTexReplace,
     {__glColorSpanCi8TexReplaceFlat, __glColorSpanCi8TexReplaceFlatAlpha, __glColorSpanCi8TexReplaceSmooth,
      __glColorSpanCi8TexReplaceSmoothAlpha}},
    {kTexAdd,
     {__glColorSpanCi8TexAddFlat, __glColorSpanCi8TexAddFlatAlpha, __glColorSpanCi8TexAddSmooth,
      __glColorSpanCi8TexAddSmoothAlpha}},
});

}  // namespace

// The rows match the formats that supportsBuffers accepts, and the two must change together.
// RGB888 shares the XRGB8888 stages because colour entries hold separate channel bytes, and both
// formats have eight bits for each channel; how the pixel is packed concerns only the store.
constexpr ByFormat<const GlSpanlet*> __glColorSpanTables = byFormat<const GlSpanlet*>({
    {kSpanFormatCi8, kIndexSpans.data()},
    {kSpanFormatRgb332, kColorSpans<Rgb332>.data()},
    {kSpanFormatRgb555, kColorSpans<Rgb555>.data()},
    {kSpanFormatRgb565, kColorSpans<Rgb565>.data()},
    {kSpanFormatRgb888, kColorSpans<Xrgb8888>.data()},
    {kSpanFormatXrgb8888, kColorSpans<Xrgb8888>.data()},
});

}  // namespace sarne
