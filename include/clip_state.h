#pragma once

#include "base.h"

namespace sarne {

struct GlClipState {};

}  // namespace sarne
