// Places a pixel rectangle in the window: its position, its clipping and its zoom.
#pragma once

#include "pixel/pixel_span.h"

namespace sarne {

// A client image at the raster position. Follow with __glApplyUnpackState, the clip and the source layout.
void __glDescribeDrawPixels(GlContext* ctx, GlPixelSpan* span, GLsizei width, GLsizei height, GLenum format,
                            GLenum type, const void* pixels);

// A rectangle of the read buffer as the source, and the span's size.
void __glDescribeBufferRect(GlContext* ctx, GlPixelSpan* span, GLint x, GLint y, GLsizei width, GLsizei height);
void __glDescribeReadPixels(GlContext* ctx, GlPixelSpan* span, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, void* pixels);
void __glDescribeCopyPixels(GlContext* ctx, GlPixelSpan* span, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format);

// Each returns false when nothing is left. The zoomed destination is cut to the clip box, adding to the source's
// skips; the rectangle read is cut to the drawable, adding to the destination's; a copy is cut both ways.
bool __glClipPixelRect(GlContext* ctx, GlPixelSpan* span);
bool __glClipReadRect(GlContext* ctx, GlPixelSpan* span);
bool __glClipCopyRect(GlContext* ctx, GlPixelSpan* span);

// Fills `span->runs`, which has room for `columns` entries, and leaves in `width` the number of pixels to process.
void __glComputeZoomRuns(GlContext* ctx, GlPixelSpan* span);

}  // namespace sarne
