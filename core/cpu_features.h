// Which of MMX, 3DNow! and Streaming SIMD the driver may use.
#pragma once

#include "base.h"

namespace sarne {

// Ors the process's features into `ctx->cpuFeatures`. The processor and the environment are asked once.
void __glDetectCpuFeatures(GlContext* ctx);

}  // namespace sarne
