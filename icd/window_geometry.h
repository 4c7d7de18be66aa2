// Following a window's position and size, and making its buffers fit.
#pragma once

#include "icd/drawables.h"

namespace sarne {

void setClientArea(GlDrawable* drawable, POINT origin, int32_t width, int32_t height);

// Cheaper than a revalidation, and enough before drawing: the message hook reports changes of size.
bool windowHasMoved(const GlDrawable* drawable);

// If the window has changed or a resize is due, resizes the buffers and flags the bound handles.
void __wglRevalidateDrawable(GlDrawable* drawable);

// The buffer set's geometry procedures.
bool __wglUpdateDrawableGeometry(GlDrawableBuffers* buffers);
void __wglGetDrawableGeometry(GlDrawableBuffers* buffers, int32_t* x, int32_t* y, int32_t* width, int32_t* height);

}  // namespace sarne
