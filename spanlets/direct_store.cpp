// Direct stores: when no stage needs the colour entries, one spanlet computes each pixel and writes it, without reading
// the destination.
#include "spanlets/stages.h"
#include "spanlets/texture_env.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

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
    const uint32_t sum = byte + channel.byteOf(word);
    // Modulation and blending stay below the fragment's colour or the environment's, which both leave room.
    if (passesTexelOn(code) && sum > 255) [[unlikely]] {
        return 255;
    }
    return sum;
}

template <class Format, uint32_t code, bool smooth, bool dither>
PIXEL_LOOP void SPANLET writeSpan(uint32_t coverage, GlSpan* span) {
    TexelQueue<texelBytes(code)> texels(coverage, span);
    const uint8_t* envColor = span->context->texEnvColorBytes;
    ColorRamp<Format, smooth, dither> fragment(span);
    PixelCursor<Format::kBytes> pixel(span, span->colorAddr);
    DitherCursor<dither> dithering(span);
    const auto write = [&] {
        const uint8_t* texel = texels.take();
        const uint32_t word = dithering.word();
        pixel.store(Format::pack([&](int c, Channel channel) {
            // An untextured colour still has its whole fraction to dither with.
            if (code == kTexNone) return channel.byteOf(fragment.fixed(c) + word);
            const uint32_t byte = texturedColor<code>(c, fragment.byte(c), texel, envColor);
            return dither ? ditherTextured<code>(channel, byte, word) : byte;
        }));
    };
    walkChunk(coverage, write, pixel, fragment, dithering);
}

template <uint32_t code, bool smooth, bool dither>
PIXEL_LOOP void SPANLET writeIndexSpan(uint32_t coverage, GlSpan* span) {
    TexelQueue<code == kTexNone ? 0 : 1> texels(coverage, span);
    Ramp<smooth> fragment(span->red);
    PixelCursor<Ci8::kBytes> pixel(span, span->colorAddr);
    DitherCursor<dither> dithering(span);
    const auto write = [&] {
        pixel.store(texturedIndex<code>(fragment.value + dithering.word(), texels.take()) >> 16);
    };
    walkChunk(coverage, write, pixel, fragment, dithering);
}

// A direct store computes no alpha, so codes that differ only there share their routines.
constexpr uint32_t colorOnlyCode(uint32_t code) {
    if (textureFunction(code) == kTexNone) return kTexNone;
    return textureFunction(code) == kTexBlendIntensity ? (code & kTexWithAlpha) | kTexBlend : code;
}

template <class Format>
constexpr auto kWriteSpans = spanletTable<64>([](auto index) -> GlSpanlet {
    constexpr uint32_t kCode = colorOnlyCode(index >> kTextureCodeShift);
    constexpr bool kSmooth = (index & kColorSmooth) && textureFunction(kCode) != kTexReplace;
    constexpr bool kDither = (index & kDirectDither) && Format::kDithers;
    if constexpr (kCode >= kTexAlphaReplace) {
        return __glSpanNoop;
    } else if constexpr (kCode == kTexAdd || textureFunction(kCode) > kTexBlend) {
        return nullptr;
    } else if constexpr (kCode == kTexNone && !kSmooth && !kDither) {
        return writeFlatSpan<Format::kBytes>;
    } else {
        return writeSpan<Format, kCode, kSmooth, kDither>;
    }
});

constexpr auto __glWriteSpansCi8 = spanletTable<16>([](auto index) -> GlSpanlet {
    constexpr uint32_t kCode = index >> kTextureCodeShift;
    constexpr bool kSmooth = (index & kColorSmooth) && kCode != kTexReplace;
    constexpr bool kDither = (index & kDirectDither) && kCode != kTexReplace;
    if constexpr (index == 0) {
        return writeFlatSpan<Ci8::kBytes>;
    } else if constexpr (kCode <= kTexAdd) {
        return writeIndexSpan<kCode, kSmooth, kDither>;
    } else {
        return nullptr;
    }
});

constexpr auto& __glWriteSpansRgb332 = kWriteSpans<Rgb332>;
constexpr auto& __glWriteSpansRgb555 = kWriteSpans<Rgb555>;
constexpr auto& __glWriteSpansRgb565 = kWriteSpans<Rgb565>;
constexpr auto& __glWriteSpansXrgb8888 = kWriteSpans<Xrgb8888>;

}  // namespace

constexpr ByFormat<const GlSpanlet*> __glWriteSpanTables = byFormat<const GlSpanlet*>({
    {kSpanFormatCi8, __glWriteSpansCi8.data()},
    {kSpanFormatRgb332, __glWriteSpansRgb332.data()},
    {kSpanFormatRgb555, __glWriteSpansRgb555.data()},
    {kSpanFormatRgb565, __glWriteSpansRgb565.data()},
    {kSpanFormatXrgb8888, __glWriteSpansXrgb8888.data()},
});

}  // namespace sarne
