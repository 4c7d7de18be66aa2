#pragma once

#include "base.h"

namespace sarne {

struct GlListState {};

}  // namespace sarne
