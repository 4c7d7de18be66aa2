// Builds, selects and frees the look-up tables of the unsigned-byte drawing routes.
#include "pixel/lookup_tables.h"

#include <array>

#include "core/memory.h"
#include "fpu.h"
#include "pixel/transfer_stages.h"

namespace sarne {
namespace {

using Table = float* GlPixelPathState::*;
using ColorTables = std::array<Table, kColorChannels>;

// Three sets of tables, named by pointers to members so that one loop can build, select or free a
// whole set. The position in a set is the channel number that buildColorTables hands to
// `entriesOf`, so red, green, blue, alpha must stay in this order.
constexpr ColorTables kDefaultTables{&GlPixelPathState::defaultRedTable, &GlPixelPathState::defaultGreenTable,
                                     &GlPixelPathState::defaultBlueTable, &GlPixelPathState::defaultAlphaTable};
constexpr ColorTables kTransferTables{&GlPixelPathState::transferRedTable, &GlPixelPathState::transferGreenTable,
                                      &GlPixelPathState::transferBlueTable, &GlPixelPathState::transferAlphaTable};
constexpr ColorTables kIndexToRgbaTables{&GlPixelPathState::indexToRedTable, &GlPixelPathState::indexToGreenTable,
                                         &GlPixelPathState::indexToBlueTable, &GlPixelPathState::indexToAlphaTable};

// Takes the table pointer by reference: an absent table is allocated and stays in the path state,
// a present one is overwritten in place, so a rebuild needs no new memory.
template <class Entry>
bool buildTable(GlContext* ctx, float*& table, Entry entry) {
    if (!table && !allocateArray(ctx, table, kByteValues)) return false;
    for (int byte = 0; byte < kByteValues; ++byte) table[byte] = entry(byte);
    return true;
}

// `entriesOf(channel)` gives the function from a byte to its entry.
template <class EntriesOf>
bool buildColorTables(GlContext* ctx, GlPixelPathState* path, const ColorTables& tables, EntriesOf entriesOf) {
    for (int channel = 0; channel < kColorChannels; ++channel) {
        // Stops at the first failed allocation. Tables made before it remain owned by the path
        // state, and a later attempt reuses them.
        if (!buildTable(ctx, path->*tables[channel], entriesOf(channel))) return false;
    }
    return true;
}

// Copies pointers, not entries. The current tables are thus aliases of one set, and rebuilding
// that set in place shows through them at once.
void useColorTables(GlPixelPathState& path, const ColorTables& tables) {
    path.redTable = path.*tables[kRedChannel];
    path.greenTable = path.*tables[kGreenChannel];
    path.blueTable = path.*tables[kBlueChannel];
    path.alphaTable = path.*tables[kAlphaChannel];
}

// The index that a byte becomes through shift and offset, fraction kept, as the stages make it.
FixedIndex shiftedIndex(const GlContext* ctx, int byte) {
    return IndexArithmetic(ctx->state.pixel.transfer, ctx->format.colorBits)(FixedIndex::whole(byte));
}

}  // namespace

bool __glBuildDefaultPixelTables(GlContext* ctx) {
    GlPixelPathState* path = &ctx->pixelPath;
    // Marks the transfer set as stale, so the next selectColorTables under a colour transfer
    // builds it again.
    path->colorTablesBuilt = false;
    // A byte becomes a fraction first and is then scaled, rounded to float at each step as the colour commands do it,
    // so that glColor3ub's shortcut through these tables gives the very value that its other forms give.
    const auto scaledBytes = [ctx](int channel) {
        // The maximum is captured by value, which lets the returned function outlive this call.
        return [max = channelMaxima(ctx)[channel]](int byte) { return roundToFloat(byte * kInverseByteMax) * max; };
    };
    return buildColorTables(ctx, path, kDefaultTables, scaledBytes) &&
           buildTable(ctx, path->defaultIndexTable, [ctx](int byte) { return byte & bufferIndexMask(ctx); });
}

bool __glBuildColorLookupTables(GlContext* ctx, GlPixelPathState* path) {
    const auto transferredBytes = [ctx](int channel) {
        return [transfer = ChannelTransfer(ctx, channel)](int byte) { return transfer(byte * (1.0 / UINT8_MAX)); };
    };
    // The flag takes the result itself: after a failure the set counts as stale and the next
    // selection tries again.
    path->colorTablesBuilt = buildColorTables(ctx, path, kTransferTables, transferredBytes);
    return path->colorTablesBuilt;
}

bool __glBuildIndexLookupTable(GlContext* ctx, GlPixelPathState* path) {
    const GlPixelState& pixel = ctx->state.pixel;
    path->indexTableBuilt = buildTable(ctx, path->transferIndexTable, [&](int byte) {
        const FixedIndex index = shiftedIndex(ctx, byte);
        // The map receives the index with its fraction. The fraction is dropped only afterwards,
        // and the mask then wraps the result to the width of the index buffer.
        const FixedIndex stored = pixel.transfer.mapColor ? mapIndex(pixel.maps[kMapIToI], index) : index;
        return static_cast<int32_t>(stored.integerPart()) & bufferIndexMask(ctx);
    });
    return path->indexTableBuilt;
}

bool __glBuildIndexToRgbaTables(GlContext* ctx, GlPixelPathState* path) {
    const auto mappedBytes = [&](int channel) {
        // `channel` must be captured by value, since it is a parameter of the outer function and
        // is gone when the inner one runs. Every byte is converted to a whole colour for each
        // channel, and one component of it is kept.
        return [&, channel](int byte) { return indexToColor(ctx, shiftedIndex(ctx, byte))[channel]; };
    };
    path->indexToRgbaBuilt = buildColorTables(ctx, path, kIndexToRgbaTables, mappedBytes);
    return path->indexToRgbaBuilt;
}

// Without a colour transfer the default set is used unchecked, so __glBuildDefaultPixelTables must
// have succeeded before. On failure the current tables stay as they were.
bool selectColorTables(GlContext* ctx) {
    GlPixelPathState& path = ctx->pixelPath;
    if (path.colorTransfer && !path.colorTablesBuilt && !__glBuildColorLookupTables(ctx, &path)) return false;
    useColorTables(path, path.colorTransfer ? kTransferTables : kDefaultTables);
    return true;
}

bool selectIndexTable(GlContext* ctx) {
    GlPixelPathState& path = ctx->pixelPath;
    if (path.indexTransfer && !path.indexTableBuilt && !__glBuildIndexLookupTable(ctx, &path)) return false;
    path.indexTable = path.indexTransfer ? path.transferIndexTable : path.defaultIndexTable;
    return true;
}

// Writes the same four current pointers as selectColorTables, so whichever of the two ran last
// decides what the drawing routes see. There is no default set here, because an index needs its
// maps to become a colour.
bool selectIndexToRgbaTables(GlContext* ctx) {
    GlPixelPathState& path = ctx->pixelPath;
    if (!path.indexToRgbaBuilt && !__glBuildIndexToRgbaTables(ctx, &path)) return false;
    useColorTables(path, kIndexToRgbaTables);
    return true;
}

void freePixelTables(GlContext* ctx) {
    GlPixelPathState& path = ctx->pixelPath;
    for (const ColorTables* tables : {&kDefaultTables, &kTransferTables, &kIndexToRgbaTables}) {
        for (const Table table : *tables) freeAndClear(ctx, path.*table);
    }
    freeAndClear(ctx, path.defaultIndexTable);
    freeAndClear(ctx, path.transferIndexTable);
    // The flags must fall together with the tables; otherwise a selection would take a null table
    // for a finished one.
    path.colorTablesBuilt = path.indexTableBuilt = path.indexToRgbaBuilt = false;
}

}  // namespace sarne
