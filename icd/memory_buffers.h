// Buffers in plain system memory.
#pragma once

#include "drawable.h"

namespace sarne {

// Aligned to 16 bytes, with padded rows: the accumulation buffer, and the fallback of a surface.
void __wglInitMemoryBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel);

// Exactly the client area: a window's stencil buffer.
void __wglInitPackedMemoryBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel);

}  // namespace sarne
