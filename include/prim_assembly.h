#pragma once

#include "base.h"

namespace sarne {

struct GlPrimAssembly {};

}  // namespace sarne
