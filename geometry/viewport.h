// From normalised device coordinates to window coordinates and back, and the scissor's clip box.
#pragma once

#include "base.h"

namespace sarne {

void __glApplyViewport(GlContext* ctx);
void __glSetDepthRange(GlContext* ctx, double zNear, double zFar);
void __glReapplyDepthRange(GlContext* ctx);
void __glApplyScissor(GlContext* ctx);

// A window coordinate as the application knows it: without the bias, and with y counted from the bottom.
float __glUnmapWindowX(GlContext* ctx, float x);
float __glUnmapWindowY(GlContext* ctx, float y);

// A window depth as the application knows it, in depth-buffer units: without the mirroring that epochs can bring.
float unmirrorWindowZ(const GlContext* ctx, float z);

}  // namespace sarne
