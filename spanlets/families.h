// The tables of the spanlets that depend on the pixel format, and the meaning of their indexes. Each family is one
// template, and its tables are computed at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "procs.h"
#include "span.h"

namespace sarne {

// The index of a store table.
enum : uint32_t {
    kStoreOperation = 0xF,  // the logic operation minus GL_CLEAR, or with kStoreBlend a BlendPair
    kStoreDither = 0x10,
    kStoreBlend = 0x20,  // always together with kStoreAlpha
    kStoreAlpha = 0x40,  // the colour entries carry alpha
    kRgbStoreTableSize = 128,
    kIndexStoreTableSize = 32,
};

// The blend factors that have stores of their own, numbered 4 x source + destination.
enum BlendPair : uint32_t {
    kBlendSrcAlphaZero = 0,
    kBlendSrcAlphaOne = 1,
    kBlendSrcAlphaOneMinusSrcAlpha = 3,
    kBlendOneMinusSrcAlphaSrcAlpha = 6,
    kBlendSrcAlphaSaturateOne = 9,
};

struct BlendFactors {
    BlendPair pair;
    GLenum source, destination;
};

inline constexpr BlendFactors kSpecialisedBlends[] = {
    {kBlendSrcAlphaZero, GL_SRC_ALPHA, GL_ZERO},
    {kBlendSrcAlphaOne, GL_SRC_ALPHA, GL_ONE},
    {kBlendSrcAlphaOneMinusSrcAlpha, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {kBlendOneMinusSrcAlphaSrcAlpha, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
    {kBlendSrcAlphaSaturateOne, GL_SRC_ALPHA_SATURATE, GL_ONE},
};

// The index of a colour-stage or a direct-store table. The lowest bit means one thing in each.
enum : uint32_t {
    kColorAlpha = 0x1,    // a colour stage also computes alpha
    kDirectDither = 0x1,  // a direct store dithers
    kColorSmooth = 0x2,
    kTextureCodeShift = 2,
    kRgbTableSize = 64,
    kIndexTableSize = 16,
};

constexpr bool kFlat = false, kSmooth = true;

enum TextureCode : uint32_t {
    kTexNone = 0,
    kTexReplace = 1,
    kTexAdd = 2,  // colour indexes only
    kTexModulate = 3,
    kTexBlend = 4,
    kTexBlendIntensity = 5,
    kTexWithAlpha = 8,  // added to one of the above: texels have four bytes
    kTexDecalRgba = 10,
    kTexAlphaReplace = 14,  // alpha textures: texels have one byte
    kTexAlphaModulate = 15,
};

template <class Entry>
using ByFormat = std::array<Entry, kSpanFormatCount>;  // null for a format without such spanlets

extern const ByFormat<const GlSpanlet*> __glColorSpanTables;  // fragment colour into the colour entries
extern const ByFormat<const GlSpanlet*> __glStoreSpanTables;  // colour entries into the buffer
extern const ByFormat<const GlSpanlet*> __glWriteSpanTables;  // both at once
extern const ByFormat<GlSpanlet> __glGenericStoreSpans;       // a store for any state

// The table of pick(index), which gets its index as a compile-time constant.
template <uint32_t size, class Pick>
constexpr std::array<GlSpanlet, size> spanletTable(Pick pick) {
    return [&]<uint32_t... index>(std::integer_sequence<uint32_t, index...>) {
        return std::array<GlSpanlet, size>{pick(std::integral_constant<uint32_t, index>())...};
    }
    (std::make_integer_sequence<uint32_t, size>());
}

// The four entries of one texture code, in the order of the index's two low bits.
struct TextureCodeEntries {
    TextureCode code;
    GlSpanlet entries[1 << kTextureCodeShift];
};

// A table whose members are listed. The codes left out are null.
template <uint32_t size>
constexpr std::array<GlSpanlet, size> tableByTextureCode(std::initializer_list<TextureCodeEntries> rows) {
    std::array<GlSpanlet, size> table{};
    for (const auto& [code, entries] : rows) std::ranges::copy(entries, &table[code << kTextureCodeShift]);
    return table;
}

template <class Entry>
constexpr ByFormat<Entry> byFormat(std::initializer_list<std::pair<GlSpanletFormat, Entry>> entries) {
    ByFormat<Entry> table{};
    for (const auto& [format, entry] : entries) table[format] = entry;
    return table;
}

}  // namespace sarne
