// Whether a texture can be drawn with. An enabled texture that cannot turns texturing off.
#include <algorithm>

#include "core/command.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// An index texture's texels are its palette's entries, so its palette's base format is the one that counts.
bool suitsEnvironment(GLenum mode, const GlTextureObject* obj) {
    const GlTexLevel& base = *obj->levels[0];
    const GLenum format = base.baseFormat == GL_COLOR_INDEX ? obj->palette.baseFormat : base.baseFormat;
    return mode == GL_DECAL ? isOneOf(format, GL_RGB, GL_RGBA) : mode != GL_ADD;
}

bool hasMipmapChain(const GlTextureObject* obj) {
    const GlTexLevel& base = *obj->levels[0];
    for (int32_t i = 1; i <= obj->maxLevel; ++i) {
        const GlTexLevel& level = *obj->levels[i];
        const auto halved = [i](int32_t size) { return std::max(size >> i, 1); };
        if (level.border != base.border || level.internalFormat != base.internalFormat ||
            level.innerWidth != halved(base.innerWidth) || level.innerHeight != halved(base.innerHeight) ||
            level.innerDepth != halved(base.innerDepth)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool __glCheckTextureComplete(GlContext* ctx, const GlTextureObject* obj) {
    const GlTexLevel& base = *obj->levels[0];
    if (!ctx->format.rgbaMode || base.innerWidth == 0 || base.innerHeight == 0) return false;
    if (base.baseFormat == GL_COLOR_INDEX && obj->palette.width == 0) return false;
    if (!suitsEnvironment(ctx->state.texture.texEnv->mode, obj)) return false;
    return !isMipmapFilter(obj->minFilter) || hasMipmapChain(obj);
}

bool __glHasNeededLevels(GlContext*, const GlTextureObject* obj) {
    const int32_t needed = isMipmapFilter(obj->minFilter) ? obj->maxLevel + 1 : 1;
    return std::all_of(obj->levels, obj->levels + needed, [](const GlTexLevel* level) { return level->texels; });
}

}  // namespace sarne
