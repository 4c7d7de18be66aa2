// The argument checks of the texture image commands. Each gives the bound object, or null after recording the first
// error that it finds.
#pragma once

#include "texture_object.h"

namespace sarne {

// The level that a command addresses. A 1-D command goes through as an image with a height of 1.
struct TexImageTarget {
    GLenum target;
    GLint level;
    int32_t dims;
};

// Counted from the first inner texel.
struct TexRegion {
    GLint xoffset, yoffset;
    GLsizei width, height;
};

GlTextureObject* __glCheckTexImageArgs(GlContext* ctx, const TexImageTarget& where, const GlTexImageShape& shape,
                                       GLenum format, GLenum type);
GlTextureObject* __glCheckCopyTexImageArgs(GlContext* ctx, const TexImageTarget& where, const GlTexImageShape& shape);
GlTextureObject* __glCheckTexSubImageArgs(GlContext* ctx, const TexImageTarget& where, const TexRegion& region,
                                          GLenum format, GLenum type);
GlTextureObject* __glCheckCopyTexSubImageArgs(GlContext* ctx, const TexImageTarget& where, const TexRegion& region);

}  // namespace sarne
