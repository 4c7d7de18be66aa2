// Software texturing in 16.16 fixed point, for the fast path's texel fetches.
#pragma once

#include "texture_object.h"

namespace sarne {

// All six share one signature, so callers can swap them freely. A coordinate of 0x10000 spans the
// whole texture; this filter and the next read level 0 and ignore lod.
void FASTCALL __glFilterNearestFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t, uint8_t* texel);
void FASTCALL __glFilterLinearFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t, uint8_t* texel);
// Halves round up: a lod of 0x18000, or 1.5, takes level 2, where the floating-point filter takes
// level 1.
void FASTCALL __glFilterNearestMipmapNearestFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                  uint8_t* texel);
void FASTCALL __glFilterLinearMipmapNearestFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                 uint8_t* texel);
// A lod of 0x18000 mixes levels 1 and 2 with a weight of 128.
void FASTCALL __glFilterNearestMipmapLinearFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                 uint8_t* texel);
void FASTCALL __glFilterLinearMipmapLinearFixed(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t,
                                                uint8_t* texel);

}  // namespace sarne
