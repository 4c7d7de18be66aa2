// Selection mode: the render procedures that record a hit for the name stack instead of drawing.
#pragma once

#include "base.h"

namespace sarne {

struct GlVertex;

void __glSelectPoint(GlContext* ctx, GlVertex* v);
void __glSelectLine(GlContext* ctx, GlVertex* v0, GlVertex* v1);
void __glSelectTriangle(GlContext* ctx, GlVertex* v0, GlVertex* v1, GlVertex* v2);

}  // namespace sarne
