// A texture's surface in video memory: getting one, filling it and giving it up.
#pragma once

#include <algorithm>

#include "chip/texture_manager.h"
#include "gl_state.h"

namespace sarne {

// Every surface has this much beyond its levels, for the second copy of the 2 x 2 level.
constexpr uint32_t kSurfaceSlack = 16;

// The levels that the chip reads under the texture's present filter.
inline int32_t chipLevelsNeeded(const GlHwTexture* texture) {
    return isMipmapFilter(texture->minFilter) ? std::max(texture->chipLog2Width, texture->chipLog2Height) + 1 : 1;
}

// Gives the texture a surface with room for `bytes`, evicting others as needed. When even that is not enough, the
// texture becomes kNoVideoMemory.
bool __hwAllocTextureSurface(GlContext* ctx, GlHwTexture* texture, uint32_t bytes);

// These two return false when DirectDraw reports a surface still referenced.
bool __hwMakeTextureNonResident(GlContext* ctx, GlTextureObject* obj);
bool __hwEvictAllTextures(GlContext* ctx, GlHwTextureManager* manager);

// Uploads the texture unless it is resident. After a failure the software road draws it.
bool __hwMakeTextureResident(GlContext* ctx, GlTextureObject* obj);

// Rewrites one level of a resident texture in place; false when the texture needs a whole upload instead.
bool __hwUpdateTextureLevel(GlContext* ctx, GlTextureObject* obj, int32_t level);

}  // namespace sarne
