// The modelview, projection and texture matrix stacks.
#pragma once

#include "matrix.h"

namespace sarne {

// The projection stack uses only `matrix` and `projectionSerial`, the texture stack only `matrix`.
struct GlMatrixStackEntry {
    GlMatrix matrix;
    GlMatrix inverse;           // transposed, so that its transforms carry normals and planes to eye space
    GlMatrix composite;         // projection x matrix
    uint32_t projectionSerial;  // of the projection in `composite`; on the projection stack, the entry's own
    bool inverseStale;
};

struct GlMatrixStacks {
    GlMatrixStackEntry *modelviewBase, *modelviewTop;
    GlMatrixStackEntry *projectionBase, *projectionTop;
    uint32_t nextProjectionSerial;  // the last one handed out
    GlMatrixStackEntry *textureBase, *textureTop;
};

}  // namespace sarne
