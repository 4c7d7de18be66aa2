// The float and 64-bit constants that generated code reads from memory, shared by value. An entry never moves.
#pragma once

#include "codegen_state.h"

namespace sarne {

bool createConstantPools(GlContext* ctx);
void freeConstantPools(GlContext* ctx);

// Both return an absolute memory operand. When a full pool cannot grow they set `og.failed`.
GlOgNode* __glOgFloatConstant(GlContext* ctx, double value);
GlOgNode* __glOgQuadConstant(GlContext* ctx, uint16_t lane0, uint16_t lane1, uint16_t lane2, uint16_t lane3);

}  // namespace sarne
