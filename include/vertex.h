#pragma once

#include "base.h"

namespace sarne {

struct GlVertex {};

}  // namespace sarne
