// The buffers of a memory device context: the application's own bitmap in front, and DIB sections behind it.
#pragma once

#include "drawable.h"

namespace sarne {

void __wglInitDibBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel);
bool __wglInitUnmanagedDIB(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel);

// Takes over the bitmap that is selected now. False unless it is a DIB section with the format's pixel size.
bool readSelectedBitmap(GlDrawable* drawable);

// There is no back buffer, even for a double-buffered format, and no swap.
bool __wglSetupMemoryBuffers(GlDrawable* drawable, const GlPixelFormatInfo* format);

}  // namespace sarne
