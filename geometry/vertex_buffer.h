// The one block of vertex slots that the batched arrays and the vertex cache share. It only ever grows.
#pragma once

#include "base.h"

namespace sarne {

constexpr int kVertexBufferGranule = 4096;  // bytes

// Makes room for `count` vertices, the first of them as slot `first`. False, with nothing changed, when it cannot.
bool __glSizeArrayVertexBuffer(GlContext* ctx, int first, int count);

}  // namespace sarne
