// Building the alpha test's table.
#include "raster/alpha_test.h"

#include "core/command.h"
#include "raster/comparison.h"

namespace sarne {
namespace {

// What stands in while there is no memory for the table.
constexpr uint8_t kPassNothing[kAlphaTestLevels] = {};

// Counts the shared placeholder as no table, so that it is neither freed nor written to. The
// const_cast is therefore applied only to memory that came from the allocator.
uint8_t* ownTable(const GlContext* ctx) {
    const uint8_t* table = ctx->frontBuffer.alphaTestTable;
    return table == kPassNothing ? nullptr : const_cast<uint8_t*>(table);
}

}  // namespace

bool hasAlphaTestTable(const GlContext* ctx) { return ownTable(ctx); }

void freeAlphaTestTable(GlContext* ctx) {
    ctx->allocators.free(ctx, ownTable(ctx));
    ctx->frontBuffer.alphaTestTable = nullptr;
}

void __glBuildAlphaTestTable(GlContext* ctx) {
    uint8_t* table = ownTable(ctx);
    // A table from an earlier build is refilled in place, since its size is the same for every
    // state.
    if (!table) table = static_cast<uint8_t*>(ctx->allocators.alloc(ctx, kAlphaTestLevels));
    ctx->frontBuffer.alphaTestTable = table ? table : kPassNothing;
    if (!table) return __glSetError(GL_OUT_OF_MEMORY);

    const GlColorBufferState& state = ctx->state.colorBuffer;
    // passesAlphaTest multiplies by the same quantiser, so both sides compare as levels: with a
    // combined scale of 255, a reference of 0.5 gives 127.5 and becomes level 127.
    const int reference = truncToInt(state.alphaRef * ctx->frontBuffer.alphaScale * ctx->drawableInfo.alphaQuantiser);
    for (int level = 0; level < kAlphaTestLevels; ++level) table[level] = holds(state.alphaFunc, level, reference);
}

}  // namespace sarne
