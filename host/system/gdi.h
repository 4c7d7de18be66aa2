// Device contexts and bitmaps.
#pragma once

#include <windows.h>

namespace sarne::host {

int liveDeviceContexts();
int liveBitmaps();

// Where the pixel format of a DC is kept: with its window, or with the memory DC itself. Null when there is neither.
int* pixelFormatOf(HDC dc);

}  // namespace sarne::host
