// Creating a context for the chip.
#pragma once

#include "allocator_table.h"
#include "pixel_format.h"

namespace sarne {

// Null, with nothing left allocated, when memory is short. The first binding completes the context.
GlContext* __hwCreateContext(const GlAllocatorTable* allocators, const GlPixelFormatInfo* format);

}  // namespace sarne
