#pragma once

#include "base.h"

namespace sarne {

struct GlFeedback {};

}  // namespace sarne
