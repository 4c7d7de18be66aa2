// The pixel formats that the chip offers, ordered and flagged for the display's depth.
#pragma once

#include <windows.h>

#include <span>

#include "base.h"

namespace sarne {

// For the device table.
int32_t __hwDescribePixelFormat(HDC dc, PIXELFORMATDESCRIPTOR* destination, int32_t index);
void __hwDropPixelFormatCache();

// Rewrites the flags for a display of that depth. False when the format is of no use there.
bool __hwFixPixelFormatFlags(PIXELFORMATDESCRIPTOR* descriptor, int32_t displayBits);

// Lists the table's useful formats, those of the display's own depth first, and returns their number.
int32_t __hwBuildPixelFormatList(HDC dc, std::span<PIXELFORMATDESCRIPTOR> table, PIXELFORMATDESCRIPTOR** list);

}  // namespace sarne
