// The memory of the two attribute stacks.
#pragma once

#include "context.h"

namespace sarne {

[[nodiscard]] bool allocateAttribStacks(GlContext* ctx);
// Accepts a zeroed or half-built state.
void freeAttribStacks(GlContext* ctx);

}  // namespace sarne
