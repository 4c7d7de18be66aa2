#pragma once

#include "base.h"

namespace sarne {

struct GlCodegenState {};

}  // namespace sarne
