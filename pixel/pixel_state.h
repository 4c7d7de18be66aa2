// The life of the pixel store, transfer and map state, and what is derived from it.
#pragma once

#include "base.h"

namespace sarne {

// Sets the defaults, the read buffer among them, once the colour buffer is known. False without memory.
bool __glSetUpPixelState(GlContext* ctx);

// Accepts a zeroed or half-built state.
void __glFreePixelState(GlContext* ctx);

// The places where a back end with pixel state of its own would make and free it.
inline void __glInitPixelExtras(GlContext*) {}
inline void __glFreePixelExtras(GlContext*) {}

// Gives a map its default, one entry of 0. False without memory, which leaves the map as it was.
bool __glResetPixelMap(GlContext* ctx, GLenum map);

// Derives the four transfer flags and `missingComponents`, and marks stale look-up tables; for the pixel chooser.
void updatePixelTransferState(GlContext* ctx);

}  // namespace sarne
