#pragma once

#include "base.h"

namespace sarne {

struct GlPixelPathState {};

}  // namespace sarne
