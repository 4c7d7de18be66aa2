// Images and bitmaps that the processor writes straight into the locked buffers, without fragments.
#pragma once

#include "base.h"

namespace sarne {

// `procs.choosePixel`: the core's choice, with the direct routes in front of its glDrawPixels.
void __hwChooseDrawPixelsProc(GlContext* ctx);

// `procs.chooseBitmap`
void __hwChooseBitmapProc(GlContext* ctx);

}  // namespace sarne
