#pragma once

#include "base.h"

namespace sarne {

struct GlSelection {};

}  // namespace sarne
