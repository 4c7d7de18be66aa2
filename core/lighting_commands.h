// The parts of the light and material commands that display lists and attribute restores use too.
#pragma once

#include "context.h"

namespace sarne {

// Null unless `light` is GL_LIGHT0 or one of the following.
GlLightParams* findLight(GlContext* ctx, GLenum light);

// The error that glMaterial would record, or GL_NO_ERROR.
GLenum __glCheckMaterialParams(GLenum face, GLenum pname, GLfloat firstValue);

// What surrounds every change of material, inside or outside a primitive; the changes are kMaterial bits.
void beforeMaterialChange(GlContext* ctx);
void afterMaterialChange(GlContext* ctx, uint32_t frontChanges, uint32_t backChanges);

// Carries the spot direction, as given, to eye space.
void __glTransformLightToEye(GlContext* ctx, GlLightParams* light);

// Hands the lighting code a unit-length copy of a light's eye-space spot direction.
void normalizeSpotDirection(GlContext* ctx, int lightIndex);

}  // namespace sarne
