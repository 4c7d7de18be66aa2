// Attaching a context's buffer objects to a drawable's buffers, and keeping them at its size.
#pragma once

#include "drawable.h"

namespace sarne {

// Zeroes a head and gives it the two procedures below.
void __wglInitBufferBinding(GlBufferHead* object);
bool __wglBindBuffer(GlBufferHead* object, GlBuffer* surface, GlContext* ctx);
void __wglUnbindBuffer(GlBufferHead* object);

// Binds the context to the drawable of its handle. After a failure it is unbound.
bool __wglBindContextToDrawable(GlContext* ctx);
void __wglUnbindContextFromDrawable(GlContext* ctx);

// Passes the drawable's size on to the context. False when the buffers do not have that size.
bool __wglSyncDrawableSize(GlContext* ctx);

void __wglFreeContextBuffers(GlContext* ctx);
void __wglFreeBufferBindings(GlDrawableBuffers* buffers);

}  // namespace sarne
