// The two ways to give a box of a surface one pixel value.
#pragma once

#include <algorithm>

#include "context.h"
#include "raster/addressing.h"
#include "raster/fill_rect.h"

namespace sarne {

inline GlClipBox overlap(const GlClipBox& a, const GlClipBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// By the processor, in a locked surface of 1, 2 or 4 bytes per pixel.
inline void fillBox(GlContext* ctx, const GlBuffer& surface, const GlClipBox& box, uint32_t value) {
    if (box.empty()) return;
    const auto fill = surface.bytesPerPixel == 1   ? __glFillRect8
                      : surface.bytesPerPixel == 2 ? __glFillRect16
                                                   : __glFillRect32;
    fill(ctx, reinterpret_cast<void*>(pixelAddress(surface, box.x0, box.y0)), box.width(), box.height(),
         (surface.pitch - box.width()) * surface.bytesPerPixel, value);
}

// By the surface's own `clear`, which locks it and minds the windows above.
inline void fillBySurface(GlContext* ctx, GlBuffer& surface, const GlClipBox& box, uint32_t value) {
    if (box.empty()) return;
    surface.clear(&surface, ctx->drawable, value, box.x0 - kWindowBias, box.y0 - kWindowBias, box.width(),
                  box.height());
}

}  // namespace sarne
