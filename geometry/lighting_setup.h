// The part of lighting that does not depend on the vertex: the light list, material terms and colour material.
#pragma once

#include "lighting_state.h"

namespace sarne {

void __glValidateLighting(GlContext* ctx);
void __glTransformLightsToObject(GlContext* ctx);

// Recomputes what follows from the parts of each face's material that its kMaterial mask names.
void __glUpdateMaterialProducts(GlContext* ctx, uint32_t frontMask, uint32_t backMask);

// Installs procs.colorChanged and procs.materialChanged.
void __glChooseColorMaterialProc(GlContext* ctx);

// procs.colorChanged while neither lighting nor colour material is on.
void __glScaleCurrentColor(GlContext* ctx);

}  // namespace sarne
