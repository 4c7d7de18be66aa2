#pragma once

#include "base.h"

namespace sarne {

struct GlVertexArrayState {};

}  // namespace sarne
