// The one formula that places zoomed pixels. Clipping, the run lengths and the row walks all use it, and each position
// is computed from the start instead of being accumulated, so they agree however long the image is.
#pragma once

#include <algorithm>

#include "fpu.h"
#include "pixel/pixel_span.h"

namespace sarne {

// Rounds down. Far beyond any window the result saturates; NaN gives the low end.
inline int64_t floorSaturated(double value) {
    constexpr int64_t kLimit = int64_t{1} << 40;
    if (!(value > -kLimit)) return -kLimit;
    if (value > kLimit) return kLimit;
    const int64_t nearest = roundToInt64(value);
    return nearest - (nearest > value);
}

// The columns or the rows of a clipped image. Source pixel i covers those from edge(i) up to edge(i + 1), which is
// excluded.
struct ZoomedAxis {
    double start;
    float zoom;
    int32_t first, end;

    int32_t edge(int32_t pixel) const {
        if (pixel == 0) return first;
        const int64_t unclipped = floorSaturated(start + double{zoom} * pixel);
        return static_cast<int32_t>(std::clamp<int64_t>(unclipped, std::min(first, end), std::max(first, end)));
    }
};

inline ZoomedAxis zoomedColumns(const GlPixelSpan* span) {
    return {span->startX, span->zoomX, span->firstColumn, span->endColumn};
}

// Take it before the first row is drawn.
inline ZoomedAxis zoomedRows(const GlPixelSpan* span) {
    return {span->startY, span->zoomY, span->currentRow, span->currentRow + span->rowsLeft * span->yStep};
}

inline bool isDropped(const ZoomedAxis& axis, int32_t pixel) { return axis.edge(pixel) == axis.edge(pixel + 1); }

// Points the renderer at the window rows that one source row covers.
inline void aimAtRow(GlPixelSpan* span, const ZoomedAxis& rows, int32_t row) {
    span->currentRow = rows.edge(row);
    span->rowsLeft = (rows.edge(row + 1) - span->currentRow) * span->yStep;
}

constexpr bool shrinks(float zoom) { return zoom > -1 && zoom < 1; }
constexpr bool magnifies(float zoom) { return zoom < -1 || zoom > 1; }

}  // namespace sarne
