// Where the rows of an image lie in client memory under the pixel-store state.
#pragma once

#include "pixel/pixel_span.h"

namespace sarne {

// Copy the pixel store into one side of a span whose width is set. A `packed` image has no padding and no skips.
void __glApplyUnpackState(GlContext* ctx, GlPixelSpan* span, bool packed);
void __glApplyPackState(GlContext* ctx, GlPixelSpan* span);

// Describe a client image as the source or the destination of a transfer without zoom, and give the span its size.
void __glDescribeSourceImage(GlContext* ctx, GlPixelSpan* span, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, const void* pixels, bool packed);
constexpr auto __glDescribeUnpackImage = __glDescribeSourceImage;
void __glDescribePackImage(GlContext* ctx, GlPixelSpan* span, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           void* pixels);

// A side in the driver's own memory: no skips, no swapping, and bitmaps with the leftmost pixel in the top bit.
GlImageSide ownImageSide(GLenum format, GLenum type, void* base, int32_t rowLength, int32_t alignment = 1);

// Derive a side's addresses and sizes, after any clipping, and reset the span's modes; return the pixel size. An image
// that would pass the end of the address space raises GL_OUT_OF_MEMORY and leaves the span without rows.
int32_t __glComputeSrcImageLayout(GlPixelSpan* span);
int32_t __glComputeDstImageLayout(GlPixelSpan* span);

// Copy client images under the unpack state into __glComputeImageSize bytes each. Bitmap rows come out with the
// leftmost pixel in the top bit. Null `pixels` give zeros.
void __glUnpackImage3D(GlContext* ctx, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type,
                       const void* pixels, void* dest);
void __glUnpackImage2D(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                       void* dest);

}  // namespace sarne
