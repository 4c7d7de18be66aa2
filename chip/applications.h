// A few test programs, known by their window's class and title, get other paths than the rest.
#pragma once

#include "base.h"

namespace sarne {

// Sets `hw.deviceSetup`, `hw.noSplit` and `hw.demoMode` from the window that the context is being bound to.
void __hwDetectApplication(GlContext* ctx);

}  // namespace sarne
