// What procedure slots hold while there is nothing to do. Slots of other signatures take noOp<Slot>.
#pragma once

#include "procs.h"
#include "texture_object.h"

namespace sarne {

constexpr GlContextProc __glNoOpProc = noOp<GlContextProc>;
constexpr GlVertexProc __glNoOpVertexProc = noOp<GlVertexProc>;
constexpr auto __glNoOpProc1 = noOp<void (*)(GlContext*, GlVertex*, uint32_t needs)>;
constexpr GlTexelExtractor __glNoOpProc4 = noOp<GlTexelExtractor>;  // of a texture level without an image

// The end procedure while no primitive is assembled: vertices are dropped from here on.
void __glResetPrimitiveProcs(GlContext* ctx);

}  // namespace sarne
