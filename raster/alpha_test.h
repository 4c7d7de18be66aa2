// The alpha test, which is a table of the alpha levels that pass.
#pragma once

#include <algorithm>

#include "context.h"
#include "fpu.h"

namespace sarne {

constexpr int kAlphaTestLevels = 256;

// Leaves a table in `frontBuffer.alphaTestTable` in any case: without memory, one that passes nothing.
void __glBuildAlphaTestTable(GlContext* ctx);
bool hasAlphaTestTable(const GlContext* ctx);
void freeAlphaTestTable(GlContext* ctx);

inline bool passesAlphaTest(const GlContext* ctx, float alpha) {
    const int level = truncToInt(alpha * ctx->drawableInfo.alphaQuantiser);
    return ctx->frontBuffer.alphaTestTable[std::clamp(level, 0, ctx->drawableInfo.alphaTestLevels - 1)];
}

}  // namespace sarne
