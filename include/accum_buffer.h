#pragma once

#include "base.h"

namespace sarne {

struct GlAccumBuffer {};

}  // namespace sarne
