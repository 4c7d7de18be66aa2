// The driver's memory: zero-filled blocks of the system's global heap, and the table that lends it to contexts.
#pragma once

#include "allocator_table.h"

namespace sarne {

// These behave as GlAllocatorTable describes.
void* __wglAlloc(size_t bytes);
void* __wglCalloc(size_t count, size_t size);
void* __wglRealloc(void* block, size_t bytes);
void __wglFree(void* block);

template <class Record>
Record* allocRecord() {
    return static_cast<Record*>(__wglAlloc(sizeof(Record)));
}

// Copied into every context. Its `handle` is set, under the global lock, just before that.
extern GlAllocatorTable gAllocatorTable;

}  // namespace sarne
