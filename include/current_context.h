// The calling thread's current context, read straight from its thread information block.
#pragma once

#include "base.h"

namespace sarne {

// Byte offset of the current-context TLS slot inside the thread information block; set at process attach.
extern uint32_t gTebContextOffset;

inline uint8_t* threadBlock() {
    uint8_t* block;
    asm("movl %%fs:0x18, %0" : "=r"(block));  // the block's own linear address
    return block;
}

inline GlContext*& currentContextSlot() { return *reinterpret_cast<GlContext**>(threadBlock() + gTebContextOffset); }

// Never null on an attached thread: one without a context of its own has the dummy context.
inline GlContext* currentContext() { return currentContextSlot(); }

}  // namespace sarne
