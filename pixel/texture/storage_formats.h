// The layouts in which texels are stored, and which of them an internal format gets.
#pragma once

#include "texture_object.h"

namespace sarne {

const GlTexStorageFormat* texStorageFormat(TexStorageId id);

// Null for an unknown internal format; otherwise also gives its base format.
const GlTexStorageFormat* __glLookupTexStorageFormat(GLenum internalFormat, GLenum* baseFormat);

}  // namespace sarne
