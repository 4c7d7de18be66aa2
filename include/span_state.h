#pragma once

#include "base.h"

namespace sarne {

struct GlSpanState {};

}  // namespace sarne
