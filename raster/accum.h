// The accumulation buffer.
#pragma once

#include "context.h"

namespace sarne {

// Takes its scales from the front buffer, which must be set up already.
void __glSetupAccumBuffer(GlAccumBuffer* buffer, GlContext* ctx);

}  // namespace sarne
