#pragma once

#include "base.h"

namespace sarne {

struct GlLineState {};

}  // namespace sarne
