#pragma once

#include "base.h"

namespace sarne {

struct GlBufferAccess {};

}  // namespace sarne
