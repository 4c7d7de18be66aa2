// Making a context current, completing it at its first binding, and following its window from then on.
#pragma once

#include "context.h"

namespace sarne {

// `bindFlags`
enum : uint32_t {
    kBindEngineReady = 0x1,    // the first binding's escapes and engine set-up are done
    kBindProcsReady = 0x2,     // the buffer objects, the procedures and the GL defaults are in place
    kBindResetDefaults = 0x4,  // asks the next binding for the defaults
};

bool __hwMakeCurrent(GlContext* ctx);
bool __hwLoseCurrent(GlContext* ctx);

inline GlContext* __hwGetCurrentContext() { return currentContext(); }
inline void __hwSetCurrentContext(GlContext* ctx) { currentContextSlot() = ctx; }

void __hwEvictCurrentTextures();

void __hwFlush(GlContext* ctx);
void __hwFinish(GlContext* ctx);

}  // namespace sarne
