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

// Passes the drawable's size on to the context. When the buffers do not have that size, it returns false and
// passes on no size at all, which leaves nothing to draw into.
bool __wglSyncDrawableSize(GlContext* ctx);

// Chooses the procedures anew under a command that is already on its way to draw. An open primitive stays open.
void validateAtOnce(GlContext* ctx);

void __wglFreeContextBuffers(GlContext* ctx);
void __wglFreeBufferBindings(GlDrawableBuffers* buffers);

}  // namespace sarne
