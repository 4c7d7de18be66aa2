#pragma once

#include "base.h"

namespace sarne {

struct GlPixelFormatInfo {};

}  // namespace sarne
