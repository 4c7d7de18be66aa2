// Clearing the colour buffers.
#pragma once

#include "context.h"

namespace sarne {

// Runs the buffer's `clearFill` over the clip box or, when the front buffer is drawn, over what is visible of it.
void __glClearRgbaBuffer(GlColorBuffer* buffer);
constexpr auto __glClearIndexBuffer = __glClearRgbaBuffer;

// Each fills `clear` and `clearFill` for the buffer's surface and write masks.
void chooseRgbaClear(const GlContext* ctx, GlColorBuffer* buffer);
void chooseIndexClear(GlColorBuffer* buffer);

}  // namespace sarne
