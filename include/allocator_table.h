#pragma once

#include "base.h"

namespace sarne {

struct GlAllocatorTable {};

}  // namespace sarne
