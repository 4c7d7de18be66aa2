// Blending on the software road.
#pragma once

#include "context.h"

namespace sarne {

// Fills the five blend slots for the current factors.
void __glChooseBlendFactorProcs(GlContext* ctx);

}  // namespace sarne
