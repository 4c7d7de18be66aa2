#pragma once

#include "base.h"

namespace sarne {

struct GlMatrixStacks {};

}  // namespace sarne
