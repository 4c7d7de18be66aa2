// The part of a texture object's methods that does not depend on the chip.
#pragma once

#include "texture_object.h"

namespace sarne {

// Gives a zeroed object, whose `levels` point at zeroed records, its defaults and the methods below.
void initTextureObject(GlContext* ctx, GlTextureObject* obj, GLuint name, int32_t targetIndex);

// An image that is too large raises GL_INVALID_VALUE and changes nothing; one without memory raises GL_OUT_OF_MEMORY
// and empties the level. Both return null.
uint8_t* __glAllocTexLevel(GlContext* ctx, GlTextureObject* obj, int32_t level, const GlTexImageShape& shape);

// Records the sizes and formats, or zeros for an image that is too large. Always returns null.
uint8_t* __glAllocProxyTexLevel(GlContext* ctx, GlTextureObject* obj, int32_t level, const GlTexImageShape& shape);

void __glFreeTexLevel(GlContext* ctx, GlTextureObject* obj, int32_t level);

// The span describes both sides, and is clipped and laid out.
void __glStoreTexImage(GlContext* ctx, GlPixelSpan* span, GlTextureObject* obj, int32_t level);
void __glCopyTexImageFromBuffer(GlContext* ctx, GlPixelSpan* span, GlTextureObject* obj, int32_t level);

}  // namespace sarne
