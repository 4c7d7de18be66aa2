// The polygon stipple in the form that the rasterisers read.
#pragma once

#include "base.h"

namespace sarne {

// Fills stipplePacked from the polygon stipple, the leftmost pixel of a row in its word's top bit.
void __glPackPolygonStipple(GlContext* ctx);

}  // namespace sarne
