// Rectangles.
#pragma once

#include "base.h"

namespace sarne {

// `procs.drawRect`: issues the rectangle as a quad through the live dispatch table.
void __glDrawRect(float x1, float y1, float x2, float y2);

}  // namespace sarne
