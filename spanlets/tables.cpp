// The shared tables, each computed from its formula at compile time.
#include "spanlets/tables.h"

#include "raster/pixel_packing.h"

namespace sarne {
namespace {

template <class Table, class Formula>
constexpr Table tabulate(Formula entry) {
    Table table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = entry(static_cast<int32_t>(i));
    return table;
}

constexpr DitherRows ditherRows(int32_t direction) {
    return tabulate<DitherRows>([=](int32_t i) {
        // The & 3 wraps negated columns too: -1 & 3 is 3, so the backward rows read columns 0, 3,
        // 2, 1.
        return kDitherMatrix[i / kDitherRowWords][direction * (i % kDitherRowWords) & 3] * 65536 / 16;
    });
}

}  // namespace

constexpr QuarterSquares __glQuarterSquares = tabulate<QuarterSquares>([](int32_t i) {
    const int32_t d = i - kQuarterSquaresCentre;
    return d * d / 255;
});

constexpr DitherRows __glDitherRowsForward = ditherRows(+1);
constexpr DitherRows __glDitherRowsBackward = ditherRows(-1);

// The 64-bit constant keeps the shift by a full 32 defined. The first pixel is the top bit: entry
// 0 is 0 and entry 4 is 0xF0000000.
constexpr ChunkMasks __glSpanChunkMasks = tabulate<ChunkMasks>([](int32_t n) { return ~(0xFFFFFFFFull >> n); });

}  // namespace sarne
