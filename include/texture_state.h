#pragma once

#include "base.h"

namespace sarne {

struct GlTextures {};

}  // namespace sarne
