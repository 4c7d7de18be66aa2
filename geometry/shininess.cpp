// Power tables and their cache. A table spends its entries on the part of the curve that can be seen, and everything
// with the same exponent shares it.
#include "geometry/shininess.h"

#include <algorithm>
#include <cmath>

#include "context.h"
#include "name_space.h"

namespace sarne {
namespace {

using Entry = GlShininessCache::Entry;

constexpr double kSmallestVisiblePower = 0.0007;
constexpr int kCacheLimit = 32;  // beyond this, a table that nothing else holds makes way
constexpr int kCacheGrowth = 6;

// Stands in for a table that could not be allocated: every x gets entry 0.
constexpr GlShininessTable kNoHighlight{};

// The header and its entries share one block, so growing the cache moves both.
size_t cacheBytes(int capacity) { return sizeof(GlShininessCache) + capacity * sizeof(Entry); }

// The exponent's entry, or where it belongs.
Entry* __glFindShininessTable(GlShininessCache* cache, float exponent) {
    // The binary search relies on the entries being sorted by ascending exponent, which insertion
    // and eviction both preserve.
    return std::lower_bound(cache->entries(), cache->entries() + cache->count, exponent,
                            [](const Entry& entry, float wanted) { return entry.exponent < wanted; });
}

// A count of 1 is the cache's own reference. When every table is in use elsewhere nothing is
// evicted, and the cache grows past its limit.
void evictUnusedTable(GlContext* ctx, GlShininessCache* cache) {
    Entry* end = cache->entries() + cache->count;
    Entry* unused = std::find_if(cache->entries(), end, [](const Entry& entry) { return entry.table->refCount == 1; });
    if (unused == end) return;
    __glReleaseShininessTable(ctx, unused->table);
    std::copy(unused + 1, end, unused);
    --cache->count;
}

// The cache may move.
bool makeRoom(GlContext* ctx) {
    // A reference to the context's pointer, so that a moved block is stored back.
    GlShininessCache*& cache = ctx->lighting.shininessCache;
    if (cache->count >= kCacheLimit) evictUnusedTable(ctx, cache);
    if (cache->count < cache->capacity) return true;

    void* grown = ctx->allocators.realloc(ctx, cache, cacheBytes(cache->capacity + kCacheGrowth));
    // The context still has the old cache and its old capacity here.
    if (!grown) return false;
    cache = static_cast<GlShininessCache*>(grown);
    cache->capacity += kCacheGrowth;
    return true;
}

// Samples x^exponent evenly from the threshold to 1. For exponent 10 the threshold is
// 0.0007^(1/10), about 0.48, so no entries go to smaller x. Exponent 0 would divide by zero, so it
// starts at 0, and every entry is 1 because pow(0, 0) is 1.
void fillTable(GlShininessTable* table, float exponent) {
    const double threshold = exponent != 0 ? std::pow(kSmallestVisiblePower, 1.0 / exponent) : 0;
    const double scale = (kShininessTableSize - 1) / (1 - threshold);
    const double step = 1 / scale;
    table->threshold = threshold;
    table->scale = scale;
    table->exponent = exponent;
    double x = threshold;
    for (float& value : table->values) {
        value = std::pow(x, double{exponent});
        x += step;
    }
}

}  // namespace

bool __glCreateShininessCache(GlContext* ctx) {
    auto* cache = static_cast<GlShininessCache*>(ctx->allocators.alloc(ctx, cacheBytes(1)));
    if (cache) *cache = {.count = 0, .capacity = 1};
    ctx->lighting.shininessCache = cache;
    return cache;
}

// Drops only the cache's references; a table that a material or light still holds outlives it.
void __glFreeShininessCache(GlContext* ctx) {
    GlShininessCache* cache = ctx->lighting.shininessCache;
    if (!cache) return;
    for (int i = 0; i < cache->count; ++i) __glReleaseShininessTable(ctx, cache->entries()[i].table);
    ctx->allocators.free(ctx, cache);
    ctx->lighting.shininessCache = nullptr;
}

// The table comes with a reference that belongs to the caller. Null means that memory ran out.
GlShininessTable* __glGetShininessTable(GlContext* ctx, float exponent) {
    GlShininessCache* cache = ctx->lighting.shininessCache;
    const Entry* found = __glFindShininessTable(cache, exponent);
    if (found != cache->entries() + cache->count && found->exponent == exponent) {
        addReference(found->table);
        return found->table;
    }

    // Room comes first, so a failure here leaves no table to free.
    if (!makeRoom(ctx)) return nullptr;
    auto* table = static_cast<GlShininessTable*>(ctx->allocators.alloc(ctx, sizeof(GlShininessTable)));
    if (!table) return nullptr;
    fillTable(table, exponent);
    table->refCount = 2;  // the cache and the caller

    // Making room may have moved the cache or evicted an entry, so the earlier pointers are stale
    // and the place is searched again.
    cache = ctx->lighting.shininessCache;
    Entry* place = __glFindShininessTable(cache, exponent);
    Entry* end = cache->entries() + cache->count++;
    // Shifts the later entries up by one, last first because the ranges overlap. Adding 10 to 1,
    // 5, 20 moves 20 and puts 10 in its old slot.
    std::copy_backward(place, end, end + 1);
    *place = {exponent, table};
    return table;
}

void __glReleaseShininessTable(GlContext* ctx, GlShininessTable* table) {
    if (table && dropReference(table)) ctx->allocators.free(ctx, table);
}

void setSpecularTable(GlContext* ctx, GlMaterialTerms* terms, GlShininessTable* table) {
    __glReleaseShininessTable(ctx, terms->specularTable);
    const GlShininessTable& used = table ? *table : kNoHighlight;
    terms->specularTable = table;
    terms->shininess = used.exponent;
    terms->specularTableValues = used.values;
    terms->specularThreshold = used.threshold;
    terms->specularScale = used.scale;
}

// Ownership and null work as in setSpecularTable, here for a light's spot exponent.
void setSpotTable(GlContext* ctx, GlLightSource* light, GlShininessTable* table) {
    __glReleaseShininessTable(ctx, light->spotTable);
    const GlShininessTable& used = table ? *table : kNoHighlight;
    light->spotTable = table;
    light->spotExponent = used.exponent;
    light->spotTableValues = used.values;
    light->spotThreshold = used.threshold;
    light->spotScale = used.scale;
}

}  // namespace sarne
