// The formats and types of images in memory: their sizes, and which pairs make sense.
#pragma once

#include "base.h"

namespace sarne {

// Bytes of one element; a packed type holds a whole pixel in one. 0 for an unknown type.
int32_t __glGetPixelTypeSize(GLenum type);

int32_t formatComponents(GLenum format);

// Elements of one pixel.
int32_t __glGetPixelComponentCount(GLenum format, GLenum type);

bool __glIsPackedPixelType(GLenum type);

// Bytes that this many pixels take side by side, rounded up for a bitmap.
uint64_t pixelRunBytes(uint32_t pixels, GLenum format, GLenum type);

constexpr int32_t kImageTooLarge = -1;

// Bytes of an image without row padding, or kImageTooLarge when they exceed 2^31 - 1. The sizes are not negative.
int32_t __glComputeImageSize(GLsizei width, GLsizei height, GLenum format, GLenum type);

constexpr bool isColorFormat(GLenum format) {
    return (format >= GL_RED && format <= GL_LUMINANCE_ALPHA) || format == GL_ABGR_EXT || format == GL_BGR_EXT ||
           format == GL_BGRA_EXT;
}

constexpr bool isIndexFormat(GLenum format) { return format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX; }

// One element for each component, neither packed nor a bitmap.
constexpr bool isPlainType(GLenum type) { return type >= GL_BYTE && type <= GL_FLOAT; }

// GL_NO_ERROR when an application may use `type` with `format`; GL_INVALID_OPERATION for a packed type with the wrong
// number of components; GL_INVALID_ENUM for an unknown type, and for GL_BITMAP without an index format.
GLenum checkPixelType(GLenum format, GLenum type);

}  // namespace sarne
