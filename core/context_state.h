// The life of a context's GL state. The device creates, binds and frees the record, and calls these on the way.
#pragma once

#include "context.h"

namespace sarne {

// At creation, with the limits and the window bias in place. After a failure, __glDestroyContextState frees the rest.
[[nodiscard]] bool __glAllocContextState(GlContext* ctx);

// The first binding, in this order, with the buffers attached and the procedures installed. Defaults that fail for
// lack of memory can be set again at the next attempt.
[[nodiscard]] bool __glInitContextDefaults(GlContext* ctx);
void __glScaleDefaultColors(GlContext* ctx);
// Once the viewport and the scissor box have the window's size too: takes over what DrvCopyContext has left.
void finishFirstBinding(GlContext* ctx);

// Frees what __glInitContextDefaults allocated.
void freeDefaultsMemory(GlContext* ctx);
// Copes with a context in any of the stages above.
bool __glDestroyContextState(GlContext* ctx);

}  // namespace sarne
