#pragma once

#include "base.h"

namespace sarne {

struct GlColorBuffer {};

}  // namespace sarne
