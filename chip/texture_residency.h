// A texture's surface in video memory: getting one, filling it and giving it up.
#pragma once

#include <algorithm>

#include "chip/texture_manager.h"
#include "gl_state.h"

namespace sarne {

// Every surface has this much beyond its levels, for the second copy of the 2 x 2 level.
constexpr uint32_t kSurfaceSlack = 16;

// What the chip reads of a texture that fits it, under the texture's present filter.
struct GlHwChipShape {
    int32_t firstLevel;  // the texture's level that is the chip's level 0
    int32_t log2Width, log2Height;
    int32_t levels;
};

// The chip takes 256 texels a side. A mipmapped texture of 512 gives it its levels from level 1 on, as they are, so
// that each level the chip samples is the image that OpenGL names for that size, and only level 0 is out of its reach.
// Level 0 alone is halved.
inline GlHwChipShape chipShapeFor(const GlHwTexture* texture) {
    const GlTexLevel& base = *texture->levels[0];
    const bool mipmapped = isMipmapFilter(texture->minFilter);
    const int32_t first = mipmapped && std::max(base.log2Width, base.log2Height) > kChipMaxLog2Size ? 1 : 0;
    const int32_t log2Width = std::min(std::max(base.log2Width - first, 0), kChipMaxLog2Size);
    const int32_t log2Height = std::min(std::max(base.log2Height - first, 0), kChipMaxLog2Size);
    return {first, log2Width, log2Height, mipmapped ? std::max(log2Width, log2Height) + 1 : 1};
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
