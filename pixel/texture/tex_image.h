// The texture image commands for display lists, and a level as one side of a pixel transfer.
#pragma once

#include "pixel/pixel_span.h"
#include "texture_object.h"

namespace sarne {

// Whole commands, with the begin/end check, the flush and the validation, for tightly packed pixels.
void __glTexImage1DPacked(GlContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border,
                          GLenum format, GLenum type, const void* pixels);
void __glTexImage2DPacked(GlContext* ctx, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                          GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);
void __glTexSubImage1DPacked(GlContext* ctx, GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format,
                             GLenum type, const void* pixels);
void __glTexSubImage2DPacked(GlContext* ctx, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                             GLsizei height, GLenum format, GLenum type, const void* pixels);

// The level has texels. Offsets count from the first inner texel.
void __glDescribeTexLevelSource(GlContext* ctx, GlPixelSpan* span, const GlTextureObject* obj, int32_t level);
void __glDescribeTexLevelDest(GlContext* ctx, GlPixelSpan* span, const GlTextureObject* obj, int32_t level);
void __glDescribeTexSubLevelDest(GlContext* ctx, GlPixelSpan* span, const GlTextureObject* obj, int32_t level,
                                 GLint xoffset, GLint yoffset);

}  // namespace sarne
