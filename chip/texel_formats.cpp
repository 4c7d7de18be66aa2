// Converts texels and palettes into the chip's layouts. Components are cut down by truncation.
#include "chip/texel_formats.h"

#include <ddraw.h>

#include <algorithm>
#include <cstring>

#include "context.h"
#include "pixel/packed_layouts.h"

namespace sarne {
namespace {

// Calls average(a, b, c, d) with the positions of the four texels of each block. A direction that is not halved names
// the same texel twice, so one formula serves squares and pairs.
template <class Word, class Average>
void writeHalved(const GlHwTexLevel* level, bool halveX, bool halveY, Average average) {
    // Output texels go out one after another with no gap between rows, so the destination is as
    // tightly packed as the source.
    auto* out = reinterpret_cast<Word*>(level->cpuAddress);
    // A halved direction needs an even size, or its last block reads beyond the row or the level.
    // With width 4 and both directions halved, the blocks are texels 0, 1, 4, 5 and 2, 3, 6, 7.
    // With only x halved, the first block is 0, 1, 0, 1, whose sum over 4 is the mean of the pair.
    const int32_t right = halveX, below = halveY ? level->width : 0;
    for (int32_t y = 0; y < level->height; y += 1 + halveY) {
        for (int32_t at = y * level->width, end = at + level->width; at < end; at += 1 + halveX) {
            *out++ = average(at, at + right, at + below, at + below + right);
        }
    }
}

template <class Layout, ComponentOrder order>
void convertBytes(const GlHwTexLevel* level, bool halveX, bool halveY) {
    using Word = typename Layout::Word;
    const uint8_t* texels = level->texels;
    if (!halveX && !halveY) {
        return packByteRun<Layout, order>(texels, reinterpret_cast<Word*>(level->cpuAddress), level->area);
    }
    writeHalved<Word>(level, halveX, halveY, [texels](auto... at) {
        uint8_t mean[order.count];
        // The sum is taken in int, so four bytes of 255 make 1020 without overflow and return to
        // 255; 255, 255, 255 and 254 give 254. Averaging comes before packing, so the mean is
        // formed from the full eight bits.
        unrolled<order.count>([&](int i) { mean[i] = (texels[at * order.count + i] + ...) / 4; });
        return packBytes<Layout, order>(mean);
    });
}

// The byte count uses the chip's texel size, so this serves only formats whose stored texels are
// as wide as the chip's.
void copyTexels(const GlHwTexLevel* level) {
    std::memcpy(level->cpuAddress, level->texels, level->area * level->texelBytes);
}

template <class Layout>
void convertWords(const GlHwTexLevel* level, bool halveX, bool halveY) {
    using Word = typename Layout::Word;
    // These storage formats already have the chip's layout, so nothing needs converting unless the
    // level shrinks.
    if (!halveX && !halveY) return copyTexels(level);
    writeHalved<Word>(level, halveX, halveY, [texels = reinterpret_cast<const Word*>(level->texels)](auto... at) {
        Word mean = 0;
        // Each field is averaged by itself, since adding whole words would carry from one field
        // into its neighbour. Field values 31, 31, 30 and 30 sum to 122 and give 30.
        unrolled<Layout::kFields>([&](int i) {
            const BitField field = Layout::kField[i];
            mean |= (field.of(texels[at]) + ...) / 4 << field.shift;
        });
        return mean;
    });
}

constexpr GlHwTexelConverter __hwConvertL8To4444 = convertBytes<PackedArgb4444, kOrderLuminance>;
constexpr GlHwTexelConverter __hwConvertL8A8To4444 = convertBytes<PackedArgb4444, kOrderLuminanceAlpha>;
constexpr GlHwTexelConverter __hwConvertA8To4444 = convertBytes<PackedArgb4444, kOrderAlpha>;
constexpr GlHwTexelConverter __hwConvertI8To4444 = convertBytes<PackedArgb4444, kOrderIntensity>;
constexpr GlHwTexelConverter __hwConvertRgb888To8888 = convertBytes<PackedArgb8888, kOrderRgb>;
constexpr GlHwTexelConverter __hwConvertRgba8888 = convertBytes<PackedArgb8888, kOrderRgba>;
constexpr GlHwTexelConverter __hwConvertRgb565 = convertWords<Packed565>;
constexpr GlHwTexelConverter __hwConvertArgb4444 = convertWords<PackedArgb4444>;

// Indices have no mean, so an index texture that would have to be halved stays in software.
void __hwConvertCi8(const GlHwTexLevel* level, bool, bool) { copyTexels(level); }

template <class Layout>
constexpr GlHwTexelFormat colorFormat(GlHwTexelConverter convert, uint32_t code) {
    // The fields must be listed in the order red, green, blue, alpha to match the masks. A
    // five-bit field at bit 11 gives 31 << 11, or 0xF800. A layout of three fields gets an alpha
    // mask of 0, and the bounds test keeps its missing fourth field from being read.
    const auto mask = [](int i) {
        return i < Layout::kFields ? Layout::kField[i].max() << Layout::kField[i].shift : 0;
    };
    return {
        convert,
        code,
        {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 8 * sizeof(typename Layout::Word), mask(0), mask(1), mask(2), mask(3)}};
}

// Each entry's converter and chip code must name the same layout, because the chip decodes by the
// code what the converter wrote.
constexpr struct {
    TexStorageId storage;
    GlHwTexelFormat format;
} kTexelFormats[] = {
    {kStorageL8, colorFormat<PackedArgb4444>(__hwConvertL8To4444, reg::texformat::kArgb4444)},
    {kStorageLa88, colorFormat<PackedArgb4444>(__hwConvertL8A8To4444, reg::texformat::kArgb4444)},
    {kStorageRgb888, colorFormat<PackedArgb8888>(__hwConvertRgb888To8888, reg::texformat::kArgb8888)},
    {kStorageRgb565, colorFormat<Packed565>(__hwConvertRgb565, reg::texformat::kRgb565)},
    {kStorageRgba8888, colorFormat<PackedArgb8888>(__hwConvertRgba8888, reg::texformat::kArgb8888)},
    {kStorageArgb4444, colorFormat<PackedArgb4444>(__hwConvertArgb4444, reg::texformat::kArgb4444)},
    {kStorageA8, colorFormat<PackedArgb4444>(__hwConvertA8To4444, reg::texformat::kArgb4444)},
    {kStorageI8, colorFormat<PackedArgb4444>(__hwConvertI8To4444, reg::texformat::kArgb4444)},
    {kStorageCi8,
     {__hwConvertCi8, reg::texformat::kIndexed8, {sizeof(DDPIXELFORMAT), DDPF_PALETTEINDEXED8, 0, 8, 0, 0, 0, 0}}},
};

using PalettePacker = void (*)(const uint8_t* entries, uint16_t* chipEntries, int32_t count);

// The choice between 5-6-5 and 4-4-4-4 must agree with the paletteAlpha bit set in
// __hwConvertColorTable, which tells the chip how to read the entries.
PalettePacker palettePacker(GLenum baseFormat) {
    switch (baseFormat) {
    case GL_RGB: return packByteRun<Packed565, kOrderRgb>;
    case GL_LUMINANCE: return packByteRun<Packed565, kOrderLuminance>;
    case GL_ALPHA: return packByteRun<PackedArgb4444, kOrderAlpha>;
    case GL_LUMINANCE_ALPHA: return packByteRun<PackedArgb4444, kOrderLuminanceAlpha>;
    case GL_INTENSITY: return packByteRun<PackedArgb4444, kOrderIntensity>;
    default: return packByteRun<PackedArgb4444, kOrderRgba>;
    }
}

}  // namespace

// The result points into a constant table, so callers may keep it and must not free it.
const GlHwTexelFormat* __hwLookupTexelFormat(TexStorageId id) {
    for (const auto& entry : kTexelFormats) {
        if (entry.storage == id) return &entry.format;
    }
    return nullptr;
}

void __hwConvertColorTable(GlContext* ctx, GlTextureObject* obj, int32_t start, int32_t count) {
    GlHwTexture* texture = hwTexture(obj);
    const GlColorTable& palette = obj->palette;
    // Entries travel in pairs, so an odd width rounds up: 3 entries take 2 words, and 256 or more
    // take 128.
    texture->paletteWords = (std::min(palette.width, kChipPaletteEntries) + 1) / 2;
    texture->paletteAlpha = palette.bits.alphaBits || palette.bits.intensityBits ? reg::texformat::kPaletteAlpha : 0;

    // A start of 250 with a count of 20 converts 6 entries; a start of 300 gives -44, and nothing
    // is written.
    const int32_t converted = std::min(count, kChipPaletteEntries - start);
    if (converted > 0) {
        palettePacker(palette.baseFormat)(palette.entries + start * palette.components, texture->chipPalette + start,
                                          converted);
    }
    // This runs even when no entry was converted, because the word count and the alpha bit may
    // have changed.
    resendTextureRegisters(ctx, obj);
}

}  // namespace sarne
