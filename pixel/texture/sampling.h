// Software texturing in floating point, for the generic rasteriser. A fragment procedure picks a filter by rho, the
// squared scale from pixels to texels; the filter picks levels; a sampler reads the texels of one level.
#pragma once

#include "texture_object.h"

namespace sarne {

struct GlSpanState;

void __glTextureFragmentOneFilter(GlContext* ctx, GlColor* color, float s, float t, float rho);
void __glTextureFragmentMinMag(GlContext* ctx, GlColor* color, float s, float t, float rho);
void __glTextureFragmentMipmap(GlContext* ctx, GlColor* color, float s, float t, float rho);

// Rho at the homogeneous coordinates (s, t, q); the None forms serve textures that have a single filter.
float __glComputeTriangleRho(GlContext* ctx, const GlSpanState* span, float s, float t, float q);
float __glComputeTriangleRhoNone(GlContext* ctx, const GlSpanState* span, float s, float t, float q);
float __glComputeLineRho(GlContext* ctx, float s, float t, float q);
float __glComputeLineRhoNone(GlContext* ctx, float s, float t, float q);

void __glFilterNearest(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);
void __glFilterLinear(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);
void __glFilterNearestMipmapNearest(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);
void __glFilterLinearMipmapNearest(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);
void __glFilterNearestMipmapLinear(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);
void __glFilterLinearMipmapLinear(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);

void __glSampleNearest1D(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel);
void __glSampleLinear1D(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel);
void __glSampleNearest2D(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel);
void __glSampleLinear2D(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel);

}  // namespace sarne
