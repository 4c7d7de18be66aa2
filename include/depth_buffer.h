#pragma once

#include "base.h"

namespace sarne {

struct GlDepthBuffer {};

}  // namespace sarne
