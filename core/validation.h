// Deferred validation. State commands only set dirty bits; the next command that draws runs the derive step, which
// condenses the state into the raster flags, and then the choose step, which reruns the choosers that the bits name.
#pragma once

#include "context.h"
#include "raster_flags.h"

namespace sarne {

// Fills `procs.validate`, both steps, `procs.flushHw` and every chooser slot, for drawing without the chip.
void installGenericValidation(GlContext* ctx);

// The pieces of generic validation, which the chip's validation shares.
void validateState(GlContext* ctx);
bool deriveRasterFlags(GlContext* ctx);  // false when nothing is left to choose
void runChoosers(GlContext* ctx);

}  // namespace sarne
