#pragma once

#include "base.h"

namespace sarne {

struct GlDrawableBuffers {};

}  // namespace sarne
