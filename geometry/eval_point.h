// Evaluating the enabled maps at one parameter and issuing the result as a vertex.
#pragma once

#include "base.h"

namespace sarne {

// `procs.evalCoord1` and `procs.evalCoord2`
void __glEvaluateCoord1(GlContext* ctx, float u);
void __glEvaluateCoord2(GlContext* ctx, float u, float v);

}  // namespace sarne
