#pragma once

#include "base.h"

namespace sarne {

struct GlAttribStacks {};

}  // namespace sarne
