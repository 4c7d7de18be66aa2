// Memory that the processor may execute. Protection goes by pages, so code gets whole pages to itself: no other data
// becomes executable, and no store to a neighbour makes the processor throw away what it has decoded.
#pragma once

#include "codegen_state.h"

namespace sarne {

constexpr uint32_t kPageBytes = 4096;

bool makeExecutable(void* pages, uint32_t bytes);

// A failure leaves the block empty; freeing an empty block does nothing.
bool allocateCodeBlock(GlContext* ctx, GlOgCodeBlock* block, uint32_t bytes);
void freeCodeBlock(GlContext* ctx, GlOgCodeBlock* block);

}  // namespace sarne
