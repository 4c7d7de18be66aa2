// The stencil buffer.
#pragma once

#include "context.h"

namespace sarne {

void __glSetupStencilBuffer(GlStencilBuffer* buffer, GlContext* ctx);

}  // namespace sarne
