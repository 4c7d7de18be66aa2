// What the driver keeps for each thread: its current context and its window-message hook.
#pragma once

#include <windows.h>

#include "current_context.h"

namespace sarne {

struct GlThreadRecord {
    HHOOK hookHandle;
    GlThreadRecord* next;
};

// The two thread-local slots. Fails unless both lie where the thread information block can be read directly.
bool allocateThreadSlots();
void freeThreadSlots();

GlThreadRecord* currentThreadRecord();

// For the exported entry points: first attaches a thread that is older than the driver. Never null.
GlContext* __wglGetCurrentContext();
inline void __wglSetCurrentContext(GlContext* ctx) { currentContextSlot() = ctx; }

void __wglInitThreadList();
bool attachThread(HINSTANCE instance);
bool __wglThreadDetach();
void detachAllThreads();

}  // namespace sarne
