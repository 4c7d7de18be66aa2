// How a context gets at its drawable's memory. icd/buffer_lock.h has the procedures and their scope guards.
#pragma once

#include "base.h"

namespace sarne {

struct GlColorBuffer;

// The masks are made of kBufferFront, kBufferBack and so on.
struct GlBufferAccess {
    int32_t drawableLockCount;  // nesting of `lockDrawable`
    uint32_t usedMask;          // what a primitive touches: the draw buffers, depth and stencil
    uint32_t validMask;         // the drawable's `changedMask` as this context last saw it
    uint32_t drawMask;
    uint32_t readMask;
    bool bothBuffers;             // GL_FRONT_AND_BACK on a double-buffered format
    GlColorBuffer* singleBuffer;  // the draw buffer when there is exactly one

    // Chosen at validation.
    void (*begin)(GlContext* ctx, uint32_t mask);
    void (*end)(GlContext* ctx, uint32_t mask);
    void (*lockDrawable)(GlContext* ctx);
    void (*unlockDrawable)(GlContext* ctx);

    // The chip's hooks.
    uint8_t hwLockDepth;
    bool (*enterHwLock)(GlContext* ctx);  // true when a level was held already
    bool (*leaveHwLock)(GlContext* ctx);  // true while levels remain
    void (*beginHardware)(GlContext* ctx);
    void (*endHardware)(GlContext* ctx);
};

}  // namespace sarne
