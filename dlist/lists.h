// What a context's creation, destruction and sharing need of the display lists.
#pragma once

#include "list_state.h"

namespace sarne {

// Sets the optimiser, the flattener, the replay tables and the idle hooks.
void installListHooks(GlContext* ctx);

// Installs the arena procedures and makes the name space. False when memory is short; releasing then frees the rest.
bool __glInitListState(GlContext* ctx);
void __glReleaseListState(GlContext* ctx);

// `ctx` gives up its own lists for those of `other`.
void __glShareLists(GlContext* ctx, GlContext* other);

}  // namespace sarne
