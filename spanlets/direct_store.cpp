// Direct stores: when no stage needs the colour entries, one spanlet computes each pixel and writes it, without reading
// the destination.
#include "spanlets/stages.h"
#include "spanlets/texture_env.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Computes the colour or index of a covered pixel from the fragment, the texel or both, and writes
// it with no further stage after it. walkChunk runs the write and steps the cursors handed to it.
// Shading, texturing and dithering are template arguments, so choosing a routine means reading a
// table: __glWriteSpanTables gives the one for the format, whose index holds the texture code
// above a smooth bit and a dither bit.
constexpr bool kDither = true;

// The set-up has packed the pixel once for the whole triangle.
template <int bytes>
PIXEL_LOOP void SPANLET writeFlatSpan(uint32_t coverage, GlSpan* span) {
    const uint32_t flatPixel = span->flatPixel;
    PixelCursor<bytes> pixel(span, span->colorAddr);
    const auto write = [&] { pixel.store(flatPixel); };
    walkChunk(coverage, write, pixel);
}

// Adds the dither word to a textured byte without letting the channel overflow.
template <uint32_t code>
inline uint32_t ditherTextured(Channel channel, uint32_t byte, uint32_t word) {
    // A 6-bit channel turns the dither word 0x8000, half a unit, into 0x8000 >> 14 = 2. With a
    // byte of 254 the sum is 256, and packing that for green in Rgb565 gives 64 << 5, which sets
    // the lowest bit of red; hence the limit of 255.
    const uint32_t sum = byte + channel.byteOf(word);
    // Modulation and blending stay below the fragment's colour or the environment's, which both leave room.
    if (passesTexelOn(code) && sum > 255) [[unlikely]] {
        return 255;
    }
    return sum;
}

template <class Format, uint32_t code, bool smooth, bool dither = false>
PIXEL_LOOP void SPANLET writeSpan(uint32_t coverage, GlSpan* span) {
    TexelQueue<texelBytes(code)> texels(coverage, span);
    const uint8_t* envColor = span->context->texEnvColorBytes;
    ColorRamp<Format, smooth, dither> fragment(span);
    PixelCursor<Format::kBytes> pixel(span, span->colorAddr);
    DitherCursor<dither> dithering(span);
    const auto write = [&] {
        // The texel and the dither word are taken here because the function given to pack runs
        // three times a pixel. The queue is not among the cursors passed to walkChunk, so taking
        // inside that function would use up three texels for one pixel.
        const uint8_t* texel = texels.take();
        const uint32_t word = dithering.word();
        // In a 5-bit channel an untextured 10.75 plus a dither word of 0.5 is 11.25; byteOf makes
        // that 90, and pack drops three bits to store 11. Without dither 10.75 becomes 86 and is
        // stored as 10.
        pixel.store(Format::pack([&](int c, Channel channel) {
            // An untextured colour still has its whole fraction to dither with.
            if (code == kTexNone) return channel.byteOf(fragment.fixed(c) + word);
            const uint32_t byte = texturedColor<code>(c, fragment.byte(c), texel, envColor);
            return dither ? ditherTextured<code>(channel, byte, word) : byte;
        }));
    };
    walkChunk(coverage, write, pixel, fragment, dithering);
}

template <uint32_t code, bool smooth, bool dither = false>
PIXEL_LOOP void SPANLET writeIndexSpan(uint32_t coverage, GlSpan* span) {
    TexelQueue<code == kTexNone ? 0 : 1> texels(coverage, span);
    Ramp<smooth> fragment(span->red);
    PixelCursor<Ci8::kBytes> pixel(span, span->colorAddr);
    DitherCursor<dither> dithering(span);
    const auto write = [&] {
        // Index and dither word are both 16.16, so the shift comes last: 12.75 plus 0.5 is 13.25
        // and stores 13, while shifting first would lose the fraction that dithering acts on.
        pixel.store(texturedIndex<code>(fragment.value + dithering.word(), texels.take()) >> 16);
    };
    walkChunk(coverage, write, pixel, fragment, dithering);
}

// A direct store computes no alpha, so codes that differ only there share their routines.
constexpr uint32_t colorOnlyCode(uint32_t code) {
    if (textureFunction(code) == kTexNone) return kTexNone;
    // Code 5 becomes 4 and 13 becomes 12. kTexWithAlpha is kept because it tells the size of the
    // texels to step over.
    return textureFunction(code) == kTexBlendIntensity ? (code & kTexWithAlpha) | kTexBlend : code;
}

// The layouts that dither have a routine for every texture code.
template <class Format>
constexpr auto kWriteSpans = spanletTable<kRgbTableSize>([](auto index) -> GlSpanlet {
    constexpr uint32_t kCode = colorOnlyCode(index >> kTextureCodeShift);
    // A replacing texture hides the fragment's colour, so there is nothing to step. Index 6, which
    // is code 1 with the smooth bit, thus gets the same routine as index 4.
    constexpr bool kSteps = (index & kColorSmooth) && textureFunction(kCode) != kTexReplace;
    constexpr bool kDithers = index & kDirectDither;
    if constexpr (kCode >= kTexAlphaReplace) {
        return __glSpanNoop;
    } else if constexpr (kCode == kTexAdd || textureFunction(kCode) > kTexBlend) {
        // kTexAdd is compared with the whole code, because kTexDecalRgba is 10, that is
        // kTexWithAlpha plus 2, and must not be caught with it.
        return nullptr;
    } else if constexpr (kCode == kTexNone && !kSteps && !kDithers) {
        // With dithering, neighbouring pixels may differ even in one colour, so flatPixel serves
        // only the undithered case.
        return writeFlatSpan<Format::kBytes>;
    } else {
        return writeSpan<Format, kCode, kSteps, kDithers>;
    }
});

constexpr auto& __glWriteSpansRgb332 = kWriteSpans<Rgb332>;
constexpr auto& __glWriteSpansRgb555 = kWriteSpans<Rgb555>;
constexpr auto& __glWriteSpansRgb565 = kWriteSpans<Rgb565>;

// 32-bit pixels have only those that can be chosen: none dithers, and only a decal takes the texel's alpha.
constexpr GlSpanlet __glWriteSpanXrgb8888Flat = writeFlatSpan<Xrgb8888::kBytes>;
constexpr GlSpanlet __glWriteSpanXrgb8888Smooth = writeSpan<Xrgb8888, kTexNone, kSmooth>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexReplaceFlat = writeSpan<Xrgb8888, kTexReplace, kFlat>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexReplaceSmooth = __glWriteSpanXrgb8888TexReplaceFlat;
constexpr GlSpanlet __glWriteSpanXrgb8888TexModulateFlat = writeSpan<Xrgb8888, kTexModulate, kFlat>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexModulateSmooth = writeSpan<Xrgb8888, kTexModulate, kSmooth>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexBlendFlat = writeSpan<Xrgb8888, kTexBlend, kFlat>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexBlendSmooth = writeSpan<Xrgb8888, kTexBlend, kSmooth>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexDecalRgbaFlat = writeSpan<Xrgb8888, kTexDecalRgba, kFlat>;
constexpr GlSpanlet __glWriteSpanXrgb8888TexDecalRgbaSmooth = writeSpan<Xrgb8888, kTexDecalRgba, kSmooth>;

// Entries follow the index's low bits: the second is flat with dither, and the unlisted fourth,
// smooth with dither, is null too. The decal row starts at 10 << 2 = 40.
constexpr auto __glWriteSpansXrgb8888 = tableByTextureCode<kRgbTableSize>({
    {kTexNone, {__glWriteSpanXrgb8888Flat, nullptr, __glWriteSpanXrgb8888Smooth}},
    {kTexReplace, {__glWriteSpanXrgb8888TexReplaceFlat, nullptr, __glWriteSpanXrgb8888TexReplaceSmooth}},
    {kTexModulate, {__glWriteSpanXrgb8888TexModulateFlat, nullptr, __glWriteSpanXrgb8888TexModulateSmooth}},
    {kTexBlend, {__glWriteSpanXrgb8888TexBlendFlat, nullptr, __glWriteSpanXrgb8888TexBlendSmooth}},
    {kTexDecalRgba, {__glWriteSpanXrgb8888TexDecalRgbaFlat, nullptr, __glWriteSpanXrgb8888TexDecalRgbaSmooth}},
});

// A replaced index is whole, and the same whatever the shading.
constexpr GlSpanlet __glWriteSpanCi8Flat = writeFlatSpan<Ci8::kBytes>;
constexpr GlSpanlet __glWriteSpanCi8FlatDither = writeIndexSpan<kTexNone, kFlat, kDither>;
constexpr GlSpanlet __glWriteSpanCi8Smooth = writeIndexSpan<kTexNone, kSmooth>;
constexpr GlSpanlet __glWriteSpanCi8SmoothDither = writeIndexSpan<kTexNone, kSmooth, kDither>;
constexpr GlSpanlet __glWriteSpanCi8TexReplaceFlat = writeIndexSpan<kTexReplace, kFlat>;
constexpr GlSpanlet __glWriteSpanCi8TexReplaceFlatDither = __glWriteSpanCi8TexReplaceFlat;
constexpr GlSpanlet __glWriteSpanCi8TexReplaceSmooth = __glWriteSpanCi8TexReplaceFlat;
constexpr GlSpanlet __glWriteSpanCi8TexReplaceSmoothDither = __glWriteSpanCi8TexReplaceFlat;
constexpr GlSpanlet __glWriteSpanCi8TexAddFlat = writeIndexSpan<kTexAdd, kFlat>;
constexpr GlSpanlet __glWriteSpanCi8TexAddFlatDither = writeIndexSpan<kTexAdd, kFlat, kDither>;
constexpr GlSpanlet __glWriteSpanCi8TexAddSmooth = writeIndexSpan<kTexAdd, kSmooth>;
constexpr GlSpanlet __glWriteSpanCi8TexAddSmoothDither = writeIndexSpan<kTexAdd, kSmooth, kDither>;

// Sixteen entries hold the codes 0 to 3 and no more: kTexAdd fills 8 to 11, and 12 to 15 stay
// null.
constexpr auto __glWriteSpansCi8 = tableByTextureCode<kIndexTableSize>({
    {kTexNone,
     {__glWriteSpanCi8Flat, __glWriteSpanCi8FlatDither, __glWriteSpanCi8Smooth, __glWriteSpanCi8SmoothDither}},
    {kTexReplace,
     {__glWriteSpanCi8TexReplaceFlat, __glWriteSpanCi8TexReplaceFlatDither, __glWriteSpanCi8TexReplaceSmooth,
      __glWriteSpanCi8TexReplaceSmoothDither}},
    {kTexAdd,
     {__glWriteSpanCi8TexAddFlat, __glWriteSpanCi8TexAddFlatDither, __glWriteSpanCi8TexAddSmooth,
      __glWriteSpanCi8TexAddSmoothDither}},
});

}  // namespace

// A format without a row, such as kSpanFormatRgb888, has a null table here, so the pointer has to
// be tested before it is indexed.
constexpr ByFormat<const GlSpanlet*> __glWriteSpanTables = byFormat<const GlSpanlet*>({
    {kSpanFormatCi8, __glWriteSpansCi8.data()},
    {kSpanFormatRgb332, __glWriteSpansRgb332.data()},
    {kSpanFormatRgb555, __glWriteSpansRgb555.data()},
    {kSpanFormatRgb565, __glWriteSpansRgb565.data()},
    {kSpanFormatXrgb8888, __glWriteSpansXrgb8888.data()},
});

}  // namespace sarne
