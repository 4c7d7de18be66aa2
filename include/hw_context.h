#pragma once

#include "base.h"

namespace sarne {

struct GlHwContext {};

}  // namespace sarne
