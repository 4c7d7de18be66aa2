// The part of glFog that attribute restores use too.
#pragma once

#include "context.h"

namespace sarne {

// Computes the fog colour's other forms from the one in buffer units.
void deriveFogColors(GlContext* ctx);

}  // namespace sarne
