// The driver's life inside a process.
#pragma once

#include <windows.h>

#include "base.h"

namespace sarne {

extern HINSTANCE gInstance;
extern bool gIsWin9x;
extern bool gProcessDetached;

// Current on every thread that has no context of its own, so that no GL command ever tests for one. Its table ignores
// every command; it has no state, no drawable and no chip tail.
extern GlContext* gDummyContext;

inline bool isRealContext(const GlContext* ctx) { return ctx && ctx != gDummyContext; }

bool __wglProcessAttach(HINSTANCE instance);
bool __wglProcessDetach();

}  // namespace sarne
