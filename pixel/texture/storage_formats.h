// The layouts in which texels are stored, and which of them an internal format gets.
#pragma once

#include "texture_object.h"

namespace sarne {

const GlTexStorageFormat* texStorageFormat(TexStorageId id);

// The internal formats 1 to 4, which only glTexImage accepts.
constexpr bool isComponentCount(GLenum internalFormat) { return internalFormat >= 1 && internalFormat <= 4; }

// Null for an unknown internal format; otherwise also gives its base format.
const GlTexStorageFormat* __glLookupTexStorageFormat(GLint internalFormat, GLenum* baseFormat);

}  // namespace sarne
