// Keeping a bound context in step with its window.
#pragma once

#include "base.h"

namespace sarne {

// The context's operations, which the drawable lock runs when it finds the window changed.
void __hwValidateDrawable(GlContext* ctx);
constexpr auto __hwOnWindowDestroyed = __hwValidateDrawable;

// After glViewport and glScissor, which is when an application expects the window's size to be looked at.
void __hwViewportChanged(GlContext* ctx);
constexpr auto __hwScissorChanged = __hwViewportChanged;

}  // namespace sarne
