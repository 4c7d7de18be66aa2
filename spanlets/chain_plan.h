// What the GL state asks of the fast path: whether inline code will do, and if not, which spanlets.
#pragma once

#include "context.h"
#include "spanlets/families.h"
#include "spanlets/switches.h"

namespace sarne {

struct ChainPlan {
    bool chain;          // the span loop calls spanlets instead of holding the pixel code itself
    bool genericSetup;   // the generated set-up lacks something that the state needs
    bool genericStore;   // no specialised store fits
    bool separateStore;  // some stage needs the colour entries, which rules out a direct store
    bool alphaNeeded;
    bool allMasked;  // no colour is written, but stencil and depth still are
    uint32_t storeIndex;
    uint32_t colorStageIndex;  // also of the direct stores, and without the texture code
};

// Leaves texturing to chooseTexturing, apart from asking for a chain.
ChainPlan planChain(const GlContext* ctx, const FastPathSwitches& switches);

// Installs the samplers, the texel fetch and GL_BLEND's colour, and returns the texture code. A texture that cannot
// affect the picture is taken out of the raster flags.
uint32_t chooseTexturing(GlContext* ctx, bool alphaNeeded);

}  // namespace sarne
