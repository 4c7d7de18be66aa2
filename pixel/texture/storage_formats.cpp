// The table of texel layouts and the extractors that read one texel of each back as bytes.
#include "pixel/texture/storage_formats.h"

#include <array>

#include "core/command.h"
#include "fpu.h"
#include "pixel/packed_layouts.h"
#include "pixel/pixel_span.h"

namespace sarne {
namespace {

// Truncates, so 0.5 becomes 127. The colour must lie within 0 to 1 to fit a byte.
uint8_t borderByte(const GlTextureObject* obj, int channel) {
    return static_cast<uint8_t>(truncToInt(obj->borderColor[channel] * 255.0));
}

// A kind of texel has a size, and decodes a stored texel or the border colour into the bytes that it defines.
template <ComponentOrder order>
struct ByteTexels {
    static constexpr int kBytes = order.count;

    // Channels that the order lacks are left untouched, so the caller must clear the texel first.
    // Several channels may read the same stored byte.
    static void decode(const GlTextureObject*, const uint8_t* stored, uint8_t* texel) {
        unrolled<kTexelBytes>([&](int channel) {
            if (order.position[channel] != kAbsent) texel[channel] = stored[order.position[channel]];
        });
    }

    // Where channels share a byte, as under luminance, red gives it.
    static void decodeBorder(const GlTextureObject* obj, uint8_t* texel) {
        uint8_t stored[kBytes] = {};
        // Counting down makes red the last to write a shared byte: a luminance border of (1, 0.5,
        // 0) stores 0, then 127, then 255.
        for (int channel = kTexelBytes - 1; channel >= 0; --channel) {
            if (order.position[channel] != kAbsent) stored[order.position[channel]] = borderByte(obj, channel);
        }
        // Going through the stored form makes the border define the same bytes as a real texel.
        decode(obj, stored, texel);
    }
};

// value * 255 / maximum, for each field of a layout.
template <class Layout>
constexpr auto kWidenedFields = [] {
    // Room for fields of up to six bits; a wider one would index past the table and fail to
    // compile.
    constexpr int kLargestField = 63;
    std::array<std::array<uint8_t, kLargestField + 1>, Layout::kFields> table{};
    for (int channel = 0; channel < Layout::kFields; ++channel) {
        const uint32_t max = Layout::kField[channel].max();
        // The division truncates: in a five-bit field 16 gives 131, while 31 gives exactly 255.
        for (uint32_t value = 0; value <= max; ++value) table[channel][value] = value * 255 / max;
    }
    return table;
}();

// Texels packed into one word, whose fields are listed by channel. A layout of three fields leaves
// the alpha byte alone.
template <class Layout>
struct WordTexels {
    static constexpr int kBytes = sizeof(typename Layout::Word);

    static void decode(const GlTextureObject*, const uint8_t* stored, uint8_t* texel) {
        const uint32_t word = *reinterpret_cast<const typename Layout::Word*>(stored);
        unrolled<Layout::kFields>(
            [&](int channel) { texel[channel] = kWidenedFields<Layout>[channel][Layout::kField[channel].of(word)]; });
    }

    // The border skips the packed form and keeps eight bits: 0.5 gives 127, which no five-bit
    // field widens to.
    static void decodeBorder(const GlTextureObject* obj, uint8_t* texel) {
        for (int channel = 0; channel < Layout::kFields; ++channel) texel[channel] = borderByte(obj, channel);
    }
};

// Turns an index into the bytes of a palette entry, whose components are stored one byte each. The
// palette's base format, not the texture's, decides which bytes are written.
void lookUpPalette(const GlTextureObject* obj, uint32_t index, uint8_t* texel) {
    const GlColorTable& palette = obj->palette;
    // Without entries the texel stays as it was. The test must come first, because a width of 0
    // would make the mask below let every index through.
    if (palette.width == 0) return;
    // The mask needs a power of two as the width and wraps larger indices: with 16 entries, index
    // 19 reads entry 3.
    const uint8_t* entry = palette.entries + (index & (palette.width - 1)) * palette.components;
    switch (palette.baseFormat) {
    case GL_RGB: return ByteTexels<kOrderRgb>::decode(obj, entry, texel);
    case GL_RGBA: return ByteTexels<kOrderRgba>::decode(obj, entry, texel);
    case GL_ALPHA: return ByteTexels<kOrderAlpha>::decode(obj, entry, texel);
    case GL_LUMINANCE: return ByteTexels<kOrderLuminance>::decode(obj, entry, texel);
    case GL_LUMINANCE_ALPHA: return ByteTexels<kOrderLuminanceAlpha>::decode(obj, entry, texel);
    case GL_INTENSITY: return ByteTexels<kOrderIntensity>::decode(obj, entry, texel);
    }
}

// The palette is consulted at each fetch, so a new palette shows without the texels being stored
// again.
template <class Index>
struct IndexTexels {
    static constexpr int kBytes = sizeof(Index);

    static void decode(const GlTextureObject* obj, const uint8_t* stored, uint8_t* texel) {
        lookUpPalette(obj, *reinterpret_cast<const Index*>(stored), texel);
    }
    static void decodeBorder(const GlTextureObject* obj, uint8_t* texel) {
        // Red, scaled to 0 to 255, serves as the index, for 16-bit textures too. With 16 entries,
        // a red of 1.0 gives 255 and reads entry 15.
        lookUpPalette(obj, borderByte(obj, 0), texel);
    }
};

// For levels without a stored border. The linear samplers may ask for a neighbour just outside the
// image, which takes the border colour.
template <class Texels>
void extractPlain(const GlTexLevel* level, const GlTextureObject* obj, int32_t row, int32_t column, uint8_t* texel) {
    const auto outside = [](uint32_t position, uint32_t size) { return position >= size; };  // negative ones too
    if (outside(row, level->innerHeight) || outside(column, level->innerWidth)) return Texels::decodeBorder(obj, texel);
    // The shift works as the row stride because a plain level's width is a power of two and equals
    // its inner width. With 8 two-byte texels a row, row 2 and column 3 lie at byte 38.
    Texels::decode(obj, level->texels + ((row << level->log2Width) + column) * Texels::kBytes, texel);
}

// Row and column -1 are the border's own texels, hence the added ones. Nothing is range-checked,
// so positions must stay within -1 and the inner size. With a width of 10, the first inner texel
// is number 11.
template <class Texels>
void extractBordered(const GlTexLevel* level, const GlTextureObject* obj, int32_t row, int32_t column, uint8_t* texel) {
    Texels::decode(obj, level->texels + ((row + 1) * level->width + column + 1) * Texels::kBytes, texel);
}

// The texel size comes from the same type as the extractors, so the two cannot disagree.
template <class Texels>
constexpr GlTexStorageFormat sampled(TexStorageId id, GlComponentBits bits, GLenum format, GLenum type,
                                     int32_t alignment) {
    return {id, bits, 8 * Texels::kBytes, format, type, alignment, extractPlain<Texels>, extractBordered<Texels>};
}

// The rows without extractors are ones that no internal format is given.
constexpr GlTexStorageFormat kStorageFormats[kStorageFormatCount] = {
    sampled<ByteTexels<kOrderLuminance>>(kStorageL8, {0, 0, 0, 0, 8, 0}, GL_RED, GL_UNSIGNED_BYTE, 1),
    sampled<ByteTexels<kOrderLuminanceAlpha>>(kStorageLa88, {0, 0, 0, 8, 8, 0}, kFormatTwo, GL_UNSIGNED_BYTE, 1),
    sampled<ByteTexels<kOrderRgb>>(kStorageRgb888, {8, 8, 8, 0, 0, 0}, GL_RGB, GL_UNSIGNED_BYTE, 1),
    {kStorageRgb332, {3, 3, 2, 0, 0, 0}, 8, GL_RGB, GL_UNSIGNED_BYTE_3_3_2_EXT, 1, nullptr, nullptr},
    {kStorageRgb555, {5, 5, 5, 0, 0, 0}, 16, GL_RGB, kTypeRgb555, 2, nullptr, nullptr},
    sampled<WordTexels<Packed565>>(kStorageRgb565, {5, 6, 5, 0, 0, 0}, GL_RGB, kTypeRgb565, 2),
    sampled<ByteTexels<kOrderRgba>>(kStorageRgba8888, {8, 8, 8, 8, 0, 0}, GL_RGBA, GL_UNSIGNED_BYTE, 1),
    {kStorageRgba4444, {4, 4, 4, 4, 0, 0}, 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, nullptr, nullptr},
    sampled<WordTexels<PackedArgb4444>>(kStorageArgb4444, {4, 4, 4, 4, 0, 0}, GL_RGBA, kTypeArgb4444, 2),
    {kStorageRgba5551, {5, 5, 5, 1, 0, 0}, 16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT, 1, nullptr, nullptr},
    {kStorageArgb1555, {5, 5, 5, 1, 0, 0}, 16, GL_RGBA, kTypeArgb1555, 2, nullptr, nullptr},
    sampled<ByteTexels<kOrderAlpha>>(kStorageA8, {0, 0, 0, 8, 0, 0}, GL_ALPHA, GL_UNSIGNED_BYTE, 1),
    sampled<ByteTexels<kOrderIntensity>>(kStorageI8, {0, 0, 0, 0, 0, 8}, GL_RED, GL_UNSIGNED_BYTE, 1),
    sampled<IndexTexels<uint8_t>>(kStorageCi8, {}, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, 1),
    sampled<IndexTexels<uint16_t>>(kStorageCi16, {}, GL_COLOR_INDEX, GL_UNSIGNED_SHORT, 2),
};

// A base format is also known by the number of its components and by a run of sized formats.
struct FormatFamily {
    GLenum baseFormat;
    // The older way to ask for a format, by its number of components, or a second name; alpha and
    // intensity have none and repeat their base format.
    GLenum alias;
    // Both ends belong to the run, so a single format can be given as its own first and last.
    GLenum firstSized, lastSized;
    TexStorageId storage;
};

// The first matching row wins. GL_RGB has two rows because GL_R3_G3_B2 lies outside the run of its
// other sizes. The storage does not follow the requested precision: GL_RGB16 gets 565 as GL_RGB4
// does.
constexpr FormatFamily kFormatFamilies[] = {
    {GL_LUMINANCE, 1, GL_LUMINANCE4, GL_LUMINANCE16, kStorageL8},
    {GL_LUMINANCE_ALPHA, 2, GL_LUMINANCE4_ALPHA4, GL_LUMINANCE16_ALPHA16, kStorageLa88},
    {GL_RGB, 3, GL_RGB4, GL_RGB16, kStorageRgb565},
    {GL_RGB, 3, GL_R3_G3_B2, GL_R3_G3_B2, kStorageRgb565},
    {GL_RGBA, 4, GL_RGBA2, GL_RGBA16, kStorageArgb4444},
    {GL_ALPHA, GL_ALPHA, GL_ALPHA4, GL_ALPHA16, kStorageA8},
    {GL_INTENSITY, GL_INTENSITY, GL_INTENSITY4, GL_INTENSITY16, kStorageI8},
    {GL_COLOR_INDEX, GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX1_EXT, GL_COLOR_INDEX8_EXT, kStorageCi8},
    {GL_COLOR_INDEX, GL_COLOR_INDEX16_EXT, GL_COLOR_INDEX12_EXT, GL_COLOR_INDEX16_EXT, kStorageCi16},
};

}  // namespace

// The id is the row number, so the table must keep the order of the enumeration, and an id is not
// range-checked.
const GlTexStorageFormat* texStorageFormat(TexStorageId id) { return &kStorageFormats[id]; }

// For example, 3 matches by alias and gives GL_RGB with 565 storage. When null is returned, the
// base format has not been written.
const GlTexStorageFormat* __glLookupTexStorageFormat(GLint internalFormat, GLenum* baseFormat) {
    // Without this test the first index row would match on its base format and quietly choose
    // eight bits.
    if (internalFormat == GL_COLOR_INDEX) return nullptr;  // an index format must give its size
    for (const FormatFamily& family : kFormatFamilies) {
        if (isOneOf(internalFormat, family.baseFormat, family.alias) ||
            inRange(internalFormat, family.firstSized, family.lastSized)) {
            *baseFormat = family.baseFormat;
            return texStorageFormat(family.storage);
        }
    }
    return nullptr;
}

}  // namespace sarne
