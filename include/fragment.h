// One pixel's worth of a primitive on its way through the per-fragment operations.
#pragma once

#include "base.h"

namespace sarne {

struct GlFragment {
    int32_t x, y;   // window coordinates, with the bias
    uint32_t z;     // from 0 to the depth buffer's `maxDepth`
    GlColor color;  // colour-buffer units
};

}  // namespace sarne
