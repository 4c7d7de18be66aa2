// The procedures behind the pixel commands, for the choosers, the chip's own paths and display lists.
#pragma once

#include "base.h"
#include "procs.h"

namespace sarne {

// Fills the slots that no state changes: `pixelSpan`, the four memory paths, `rasterPos` and the two colour tables.
void installPixelProcs(GlContext* ctx);

// The whole of glDrawPixels, from the begin/end check to the render mode; display lists replay through it.
void drawPixels(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                bool packed);

// Each records its error.
bool __glCheckDrawPixelsArgs(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type);
bool __glCheckReadPixelsArgs(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type);

// The buffers that drawing or reading an image of this format touches, as a mask for `bufferAccess.begin`.
uint32_t drawPixelsAccessMask(const GlContext* ctx, GLenum format);
uint32_t readPixelsAccessMask(const GlContext* ctx, GLenum format);

void __glDoDrawPixelsSpans(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           const void* pixels, bool packed);
void __glDoReadPixels(GlContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      void* pixels);
void __glDoCopyPixels(GlContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format);

// Applies the raster position's texel and fog to a pixel's fragment and stores it.
void __glShadePixelFragment(GlColorBuffer* buffer, const GlFragment* fragment);

// From memory or the read buffer into memory; both sides are described and laid out. Every storage format
// is a format and type that the stages know, so the texture object adds nothing to the transfer.
void __glDoCopyImage(GlContext* ctx, GlPixelSpan* span, bool applyTransfer);
void __glDoCopyImageFromTexels(GlContext* ctx, GlTextureObject* obj, GlPixelSpan* span, bool applyTransfer);
void __glDoCopyImageToTexels(GlContext* ctx, GlTextureObject* obj, GlPixelSpan* span, bool applyTransfer);
void __glDoReadImage(GlContext* ctx, GlTextureObject* obj, GlPixelSpan* span);

void __glSetRasterPos2(GlContext* ctx, const float* coordinates);
void __glSetRasterPos3(GlContext* ctx, const float* coordinates);
void __glSetRasterPos4(GlContext* ctx, const float* coordinates);

}  // namespace sarne
