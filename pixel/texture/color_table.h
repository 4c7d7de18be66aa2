// The palettes of colour-index textures, for display lists.
#pragma once

#include "base.h"

namespace sarne {

// Each returns the error of the arguments, or GL_NO_ERROR, and records nothing.
GLenum __glCheckColorTableArgs(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type);
GLenum __glCheckColorSubTableArgs(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type);

// The commands for checked arguments, with the begin/end check, the flush, the validation and the dirty bits.
// Internal format 0 clears a proxy's table. Neither a proxy nor null data is read.
void __glDoColorTable(GlContext* ctx, GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                      const void* data, bool packed);
void __glDoColorSubTable(GlContext* ctx, GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                         const void* data, bool packed);

}  // namespace sarne
