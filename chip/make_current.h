// Making a context current, and completing it at its first binding.
#pragma once

#include "context.h"

namespace sarne {

// `bindFlags`
enum : uint32_t {
    kBindEngineReady = 0x1,   // the first binding's escapes and engine set-up are done
    kBindProcsReady = 0x2,    // the buffer objects, the procedures and the GL defaults are in place
    kBindSkipDefaults = 0x4,  // the next binding leaves the GL state as it finds it
};

bool __hwMakeCurrent(GlContext* ctx);
bool __hwLoseCurrent(GlContext* ctx);

inline GlContext* __hwGetCurrentContext() { return currentContext(); }
inline void __hwSetCurrentContext(GlContext* ctx) { currentContextSlot() = ctx; }

void __hwEvictCurrentTextures();

void __hwFlush(GlContext* ctx);
void __hwFinish(GlContext* ctx);

}  // namespace sarne
