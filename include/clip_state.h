// The polygon clipper's scratch vertices, and the box that the rasterisers clip against.
#pragma once

#include "vertex.h"

namespace sarne {

// The scissor box within the drawable, in biased window coordinates; x1 and y1 lie outside.
struct GlClipBox {
    int32_t x0, y0, x1, y1;

    int32_t width() const { return x1 - x0; }
    int32_t height() const { return y1 - y0; }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct GlClipState {
    GlVertex* scratch;  // two for each plane
    GlVertex* nextFree;
    GlClipBox box;
};

}  // namespace sarne
