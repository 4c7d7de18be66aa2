#pragma once

#include "base.h"

namespace sarne {

struct GlMatrix {};

}  // namespace sarne
