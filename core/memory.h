// Typed forms of a context's allocation procedures.
#pragma once

#include "context.h"

namespace sarne {

// Points `array` at `count` zero-filled elements. False, with `array` null, when memory is short.
template <class T>
[[nodiscard]] bool allocateArray(GlContext* ctx, T*& array, size_t count) {
    array = static_cast<T*>(ctx->allocators.calloc(ctx, count, sizeof(T)));
    return array != nullptr;
}

template <class T>
void freeAndClear(GlContext* ctx, T*& block) {
    if (block) ctx->allocators.free(ctx, block);
    block = nullptr;
}

}  // namespace sarne
