// Each cache is a list of entries from the most to the least recently used one, with the empty ones at the end.
#include "codegen/caches.h"

#include <cstdlib>

#include "codegen/code_memory.h"

namespace sarne {
namespace {

constexpr uint32_t kEmptyKey = 0xFFFFFFFF;

// __GL_DISABLE_OG_CACHE: every lookup misses.
bool gCachesDisabled;

// The entry with these keys, else the first empty one, else the last one; it becomes the most recently used.
GlOgCacheEntry* takeEntry(GlOgCache* cache, uint32_t key1, uint32_t key2) {
    GlOgCacheEntry** link = &cache->mru;
    while ((*link)->next && (*link)->key1 != kEmptyKey && ((*link)->key1 != key1 || (*link)->key2 != key2))
        link = &(*link)->next;
    GlOgCacheEntry* entry = *link;
    *link = entry->next;
    entry->next = cache->mru;
    cache->mru = entry;
    return entry;
}

}  // namespace

bool __glOgInitCache(GlContext* ctx, GlOgCache* cache, uint32_t entryCount, uint32_t codeBytes) {
    if (const char* value = getenv("__GL_DISABLE_OG_CACHE")) gCachesDisabled = atoi(value) != 0;

    cache->entries = static_cast<GlOgCacheEntry*>(ctx->allocators.calloc(ctx, entryCount, sizeof(GlOgCacheEntry)));
    if (!cache->entries || !allocateCodeBlock(ctx, &cache->code, entryCount * codeBytes)) return false;
    cache->mru = nullptr;
    for (uint32_t i = 0; i < entryCount; ++i) {
        GlOgCacheEntry& entry = cache->entries[i];
        entry.key1 = kEmptyKey;
        entry.code = cache->code.start + i * codeBytes;
        entry.next = cache->mru;
        cache->mru = &entry;
    }
    return true;
}

void __glOgFreeCache(GlContext* ctx, GlOgCache* cache) {
    freeCodeBlock(ctx, &cache->code);
    ctx->allocators.free(ctx, cache->entries);
    cache->entries = cache->mru = nullptr;
}

bool __glOgCreateCaches(GlContext* ctx) {
    const GlOgCacheSizes& sizes = ctx->codeCacheSizes;
    GlOgCache* cache = ctx->codeCaches;
    for (const auto& size :
         {sizes.texelFetch, sizes.depthTest, sizes.triangleSetup, sizes.spanLoop, sizes.drawVertexes})
        if (!__glOgInitCache(ctx, cache++, size.entries, size.codeBytes)) return false;
    ctx->og.setupScratch = ctx->allocators.alloc(ctx, sizes.scratchBytes);
    return ctx->og.setupScratch != nullptr;
}

void __glOgFreeCaches(GlContext* ctx) {
    for (GlOgCache& cache : ctx->codeCaches) __glOgFreeCache(ctx, &cache);
    ctx->allocators.free(ctx, ctx->og.setupScratch);
    ctx->og.setupScratch = nullptr;
    ctx->og.spanLayout = nullptr;
}

void __glOgFlushCache(GlOgCache* cache) {
    for (GlOgCacheEntry* entry = cache->mru; entry; entry = entry->next) entry->key1 = kEmptyKey;
}

void __glOgFlushSetupCaches(GlContext* ctx) {
    __glOgFlushCache(&ctx->codeCaches[kTriangleSetupCache]);
    __glOgFlushCache(&ctx->codeCaches[kSpanLoopCache]);
}

bool __glOgLookupCache(GlOgCache* cache, uint32_t key1, uint32_t key2, GlOgSpanLayout** data, uint8_t** code) {
    // With nothing to find, the first entry is taken; it gets the keys of the code that will overwrite it.
    if (gCachesDisabled) __glOgFlushCache(cache);

    GlOgCacheEntry* entry = takeEntry(cache, key1, key2);
    const bool hit = entry->key1 == key1 && entry->key2 == key2;
    entry->key1 = key1;
    entry->key2 = key2;
    if (data) *data = &entry->data;
    *code = entry->code;
    return hit;
}

bool commitCacheEntry(GlOgCache* cache, const Assembler& a) {
    if (a.succeeded()) return true;
    GlOgCacheEntry* failed = cache->mru;
    GlOgCacheEntry* last = failed;
    while (last->next) last = last->next;
    last->next = failed;
    cache->mru = failed->next;
    failed->next = nullptr;
    failed->key1 = kEmptyKey;
    return false;
}

}  // namespace sarne
