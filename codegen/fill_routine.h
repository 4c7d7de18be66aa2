// The MMX routine behind the 32-bit clears.
#pragma once

#include "base.h"

namespace sarne {

constexpr uint32_t kFillRoutineRoom = 256;

// Writes the routine, in at most kFillRoutineRoom bytes, and returns its end. It stores EAX in ECX words, at least one,
// from EDI on and leaves EDI just past them. It changes EBX, ECX and MM0, and leaves the emms to its caller.
uint8_t* __glOgGenFillRect(GlContext* ctx, uint8_t* output);

}  // namespace sarne
