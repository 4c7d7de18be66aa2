// The tests that a single fragment passes before it is stored.
#pragma once

#include "context.h"

namespace sarne {

// `procs.chooseFragmentStore`: fills `procs.storeFragment` and `procs.storeDrawBuffer`.
void __glChooseFragmentStoreProcs(GlContext* ctx);

// A store that leaves the buffer alone.
void __glDiscardFragment(GlColorBuffer* buffer, const GlFragment* fragment);

}  // namespace sarne
