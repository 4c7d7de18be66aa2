#pragma once

#include "base.h"

namespace sarne {

struct GlEvaluators {};

}  // namespace sarne
