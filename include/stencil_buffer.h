// A context's view of the stencil surface. The test and the three operations are tables indexed by the stored byte,
// with the reference and both masks folded in.
#pragma once

#include "base.h"
#include "drawable.h"

namespace sarne {

// The procedures take window coordinates with the bias.
struct GlStencilBuffer {
    GlBufferHead head;

    const uint8_t* passTable;  // non-zero for each value that passes
    const uint8_t* failTable;
    const uint8_t* depthFailTable;
    const uint8_t* depthPassTable;
    uint8_t* tableStorage;  // the block that holds all four

    void (*rebuildTables)(GlContext* ctx, GlStencilBuffer* buffer);
    void (*store)(GlStencilBuffer* buffer, int x, int y, uint32_t value);  // under the write mask
    uint32_t (*fetch)(GlStencilBuffer* buffer, int x, int y);
    bool (*test)(GlStencilBuffer* buffer, int x, int y);
    void (*applyFail)(GlStencilBuffer* buffer, int x, int y);
    void (*applyDepthFail)(GlStencilBuffer* buffer, int x, int y);
    void (*applyDepthPass)(GlStencilBuffer* buffer, int x, int y);
    void (*clear)(GlStencilBuffer* buffer);
};

}  // namespace sarne
