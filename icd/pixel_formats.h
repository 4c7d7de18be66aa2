// From the system's descriptions of pixel formats and layer planes to the driver's own.
#pragma once

#include <windows.h>

#include "pixel_format.h"

namespace sarne {

void __wglSummarisePixelFormat(GlPixelFormatInfo* summary, const PIXELFORMATDESCRIPTOR* descriptor);

// Describes a layer plane of a format as if it were a pixel format itself.
bool describeLayerFormat(HDC dc, int format, int layer, PIXELFORMATDESCRIPTOR* descriptor);

inline int32_t accumBits(const GlPixelFormatInfo* format) {
    return format->accumRedBits + format->accumGreenBits + format->accumBlueBits + format->accumAlphaBits;
}

}  // namespace sarne
