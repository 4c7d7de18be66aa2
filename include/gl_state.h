#pragma once

#include "base.h"

namespace sarne {

struct GlState {};

}  // namespace sarne
