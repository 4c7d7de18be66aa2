// The engine's 2-D operations, on locked surfaces in video memory. Rectangles count from each buffer's
// `base`. None of them waits for its work to be done, and none does anything while the engine is unavailable.
#pragma once

#include "drawable.h"

namespace sarne {

// The destination's lock holds the 16-bit lock, so this takes none of its own.
void __hwBlit(const GlBuffer* destination, const GlBuffer* source, const GlRect& to, const GlRect& from);

// A fill of a colour surface of the calling thread's context keeps the bits that its colour mask protects; any other
// fill writes every bit.
void __hwFill(const GlBuffer* buffer, const GlRect& rect, uint32_t value);
void __hwFill2(const GlBuffer* bufferA, const GlRect& rectA, uint32_t valueA, const GlBuffer* bufferB,
               const GlRect& rectB, uint32_t valueB);

}  // namespace sarne
