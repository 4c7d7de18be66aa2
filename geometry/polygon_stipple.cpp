/*
 * Packs each four-byte stipple row into one word, first byte highest: 0x80, 0, 0, 1 becomes
 * 0x80000001.
 */
#include "geometry/polygon_stipple.h"

#include "context.h"

namespace sarne {

void __glPackPolygonStipple(GlContext* ctx) {
    for (int y = 0; y < kStippleSize; ++y) {
        const uint8_t* row = ctx->state.polygonStipple.rows[y];
        ctx->stipplePacked[y] = uint32_t{row[0]} << 24 | row[1] << 16 | row[2] << 8 | row[3];
    }
}

}  // namespace sarne
