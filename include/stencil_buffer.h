#pragma once

#include "base.h"

namespace sarne {

struct GlStencilBuffer {};

}  // namespace sarne
