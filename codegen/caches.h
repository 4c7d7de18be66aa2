// The caches of generated routines, one for each generator, kept in order of last use. Returning to a state that was
// seen before costs a key comparison.
#pragma once

#include "codegen/assembler.h"
#include "context.h"

namespace sarne {

// Builds the five caches and the scratch block from `codeCacheSizes`. After a failure, free what was built.
bool __glOgCreateCaches(GlContext* ctx);
void __glOgFreeCaches(GlContext* ctx);

bool __glOgInitCache(GlContext* ctx, GlOgCache* cache, uint32_t entryCount, uint32_t codeBytes);
void __glOgFreeCache(GlContext* ctx, GlOgCache* cache);

void __glOgFlushCache(GlOgCache* cache);
void __glOgFlushSetupCaches(GlContext* ctx);

// True on a hit. On a miss the least recently used entry now carries the keys, and the caller must generate into it.
// `key1` is never all ones; `data` may be null.
bool __glOgLookupCache(GlOgCache* cache, uint32_t key1, uint32_t key2, GlOgSpanLayout** data, uint8_t** code);

// Ends the generation that followed a miss. When it failed, the entry is emptied and the result is false.
bool commitCacheEntry(GlOgCache* cache, const Assembler& a);

constexpr uint32_t kScratchBytes = 2048;
constexpr uint32_t kScratchAlignment = 8;

// The scratch block as one generator's record of working storage. No two kinds of generated routine use it at once.
template <class Work>
Work& scratchAs(GlContext* ctx) {
    static_assert(sizeof(Work) + kScratchAlignment <= kScratchBytes);
    return *reinterpret_cast<Work*>((addressOf(ctx->og.setupScratch) + kScratchAlignment - 1) & -kScratchAlignment);
}

}  // namespace sarne
