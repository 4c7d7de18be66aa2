#pragma once

#include "base.h"

namespace sarne {

struct GlVertexCache {};

}  // namespace sarne
