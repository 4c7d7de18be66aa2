#pragma once

#include "base.h"

namespace sarne {

struct GlLighting {};

}  // namespace sarne
