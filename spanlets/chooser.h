// How the rest of the driver reaches the software fast path.
#pragma once

#include "base.h"

namespace sarne {

struct GlColorBuffer;

// Sets the buffer's `spanletFormat` from the pixel format and the buffer's channel shifts.
void __glClassifySpanFormat(const GlContext* ctx, GlColorBuffer* buffer);

// Installs the triangle render and fill procedures, and the spanlet chain if the state needs one. False, with
// none of them replaced, when the fast path cannot draw into these buffers or its code cannot be generated.
bool __glChooseFastTriangleProcs(GlContext* ctx);

// Whether the generated span loop may use MMX for the current state.
bool __glCheckMmxSpanPath(const GlContext* ctx);

}  // namespace sarne
