// Rectangle fills by element size, which all software clears share. Each fills `rows` rows of `count` elements, with
// `skip` bytes between the end of one row and the start of the next, and touches no other byte. The caller holds the
// drawable lock.
#pragma once

#include "context.h"

namespace sarne {

void __glFillRect32(GlContext* ctx, void* destination, int count, int rows, int skip, uint32_t value);
void __glFillRect16(GlContext* ctx, void* destination, int count, int rows, int skip, uint32_t value);
void __glFillRect8(GlContext* ctx, void* destination, int count, int rows, int skip, uint32_t value);

}  // namespace sarne
