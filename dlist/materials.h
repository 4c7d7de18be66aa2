// The list optimiser: a run of material commands becomes one entry, which recomputes the lighting products once.
#pragma once

#include "list_state.h"

namespace sarne {

// Short of memory, it records the error and leaves the remaining runs as they are.
void __glMergeListMaterials(GlContext* ctx, GlListBuild* build);

const uint8_t* __glReplayMergedMaterial(const uint8_t* args);

}  // namespace sarne
