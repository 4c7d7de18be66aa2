// The polygon clipper's scratch vertices, and the box that the rasterisers clip against.
#pragma once

#include "vertex.h"

namespace sarne {

// The scissor box within the drawable, in biased window coordinates; x1 and y1 lie outside.
struct GlClipBox {
    int32_t x0, y0, x1, y1;
};

struct GlClipState {
    GlVertex* scratch;  // two for each plane
    GlVertex* nextFree;
    GlClipBox box;
};

}  // namespace sarne
