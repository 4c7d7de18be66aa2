// The colour buffers.
#pragma once

#include "context.h"

namespace sarne {

void __glSetupRgbaColorBuffer(GlColorBuffer* buffer, GlContext* ctx);
void __glSetupIndexColorBuffer(GlColorBuffer* buffer, GlContext* ctx);

}  // namespace sarne
