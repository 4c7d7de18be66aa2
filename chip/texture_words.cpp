// The register words that describe the current texture to the engine, and the textures that it cannot draw with.
#include <algorithm>
#include <optional>

#include "chip/registers.h"
#include "chip/texture_manager.h"
#include "chip/validation.h"
#include "chip/vertex_writers.h"

namespace sarne {
namespace {

using namespace reg;

// Nothing for the combinations that the engine lacks. The engine combines a looked-up palette entry as it does any
// other texel, so an index texture takes the column of its palette's base format.
std::optional<uint32_t> combineCode(GLenum mode, const GlTextureObject* texture) {
    if (mode != GL_MODULATE && mode != GL_DECAL && mode != GL_REPLACE) return std::nullopt;
    const GLenum base = texture->envBase;
    if (mode == GL_DECAL) {
        if (base == GL_RGBA) return texmode::kDecal;
        if (base != GL_RGB) return std::nullopt;
    }
    const bool modulates = mode == GL_MODULATE;
    switch (base) {
    case GL_ALPHA: return modulates ? texmode::kModulateAlpha : texmode::kReplaceAlpha;
    case GL_RGB:
    case GL_LUMINANCE: return modulates ? texmode::kModulateColor : texmode::kReplaceColor;
    default: return modulates ? texmode::kModulate : texmode::kReplace;
    }
}

uint32_t minificationBits(const GlHwTexture* texture) {
    const uint32_t mipmapped = texformat::kMipmapped | (texture->chipLevels - 1) << texformat::kLevelsShift;
    switch (texture->minFilter) {
    case GL_LINEAR: return texformat::kMinLinear;
    case GL_NEAREST_MIPMAP_NEAREST: return mipmapped;
    case GL_LINEAR_MIPMAP_NEAREST: return mipmapped | texformat::kMinLinear;
    case GL_NEAREST_MIPMAP_LINEAR: return mipmapped | texformat::kMipLinear;
    case GL_LINEAR_MIPMAP_LINEAR: return mipmapped | texformat::kMinLinear | texformat::kMipLinear;
    default: return 0;
    }
}

// Where linear magnification meets nearest-texel mipmaps, OpenGL and the engine both change over from magnification
// half a level late. In a chain that starts at level 1 the engine's level 0 is OpenGL's level 1, well past that
// change-over, so the engine magnifies with the nearest texel, as it minifies. Otherwise it would sample level 1
// linearly, and alone, where OpenGL takes its nearest texels or blends them with level 2's.
bool magnifiesLinearly(const GlHwTexture* texture) {
    const bool nearestTexelMipmaps =
        texture->minFilter == GL_NEAREST_MIPMAP_NEAREST || texture->minFilter == GL_NEAREST_MIPMAP_LINEAR;
    return texture->magFilter == GL_LINEAR && !(nearestTexelMipmaps && texture->chipFirstLevel > 0);
}

uint32_t formatWord(const GlHwTexture* texture) {
    uint32_t word = texture->chipFormat | texture->chipLog2Height << texformat::kLog2HeightShift |
                    texture->chipLog2Width | minificationBits(texture);
    if (magnifiesLinearly(texture)) word |= texformat::kMagLinear;
    if (texture->wrapS != GL_REPEAT) word |= texformat::kClampS;
    if (texture->wrapT != GL_REPEAT && texture->dims == 2) word |= texformat::kClampT;
    if (texture->chipFormat == texformat::kIndexed8) word |= texture->paletteAlpha;
    if (!texture->localVideoMemory) word |= texformat::kNonLocal;
    return word;
}

void computeTextureWords(GlContext* ctx, const GlHwTexture* texture, uint32_t combine) {
    GlHwContext& hw = ctx->hw;
    const bool sendsQ = ctx->span.rasterFlags & (kRasterPerspective | kRasterMipmap);
    hw.packetValue |= mode::kTexture;
    hw.batchValue |= format::kTexture | (sendsQ ? format::kQ : 0);
    hw.vertexLayout |= sendsQ ? kLayoutTexQ : kLayoutTex;

    const uint32_t width = 1u << texture->chipLog2Width;
    const uint32_t height = 1u << texture->chipLog2Height;
    hw.texScale = {static_cast<float>(width), static_cast<float>(height)};
    hw.texModeWord = combine | (width - 1) << texmode::kWidthShift;
    hw.texFormatWord = formatWord(texture);
    hw.texHeightWord = (height - 1) << texheight::kHeightShift | texheight::kAlwaysSet;
    if (texture->chipFormat == texformat::kIndexed8) hw.texHeightWord |= texheight::kPaletteFollows;
}

// Stores `values` in `cache` and tells whether they differ from what it held.
template <class T, size_t kCount>
bool refresh(T (&cache)[kCount], const T (&values)[kCount]) {
    const bool changed = !std::ranges::equal(cache, values);
    std::ranges::copy(values, cache);
    return changed;
}

// A full-screen program has the engine to itself, so the texture registers are sent only when they change.
void noteTextureChanges(GlContext* ctx, const GlHwTexture* texture) {
    GlHwContext& hw = ctx->hw;
    const bool newParameters =
        refresh(hw.texRegCache, {ctx->state.texture.texEnv->mode, texture->envBase, texture->wrapS, texture->wrapT,
                                 texture->minFilter, texture->magFilter});
    const bool newShape =
        refresh(hw.texLevelCache, {texture->chipLog2Width, texture->chipLog2Height, texture->chipLevels});
    if (newParameters || newShape) hw.stateWord |= kHwStateTextureDirty;
}

void leaveToSoftware(GlHwContext& hw) { hw.softwareSpans = std::max<uint8_t>(hw.softwareSpans, kSpansSoftware); }

}  // namespace

void __hwChooseTextureProcs(GlContext* ctx) {
    __glChooseTextureProcs(ctx);  // uploads the texture if it can
    GlHwContext& hw = ctx->hw;
    GlTextureObject* texture = ctx->textures.currentTexture;
    if (!texture) return;
    if (texture->residency == kNoVideoMemory) ctx->drawable->lost = true;
    if (texture->residency != kResident) return leaveToSoftware(hw);

    // Another context that shares the texture may have changed it, its palette included, without this one's knowledge.
    if (texture != hw.lastTexture || texture->changes != hw.lastTextureChanges) {
        ctx->procs.flushHw(ctx);
        hw.stateWord |= kHwStateTextureDirty;
        hw.lastTexture = texture;
        hw.lastTextureChanges = texture->changes;
    }
    const std::optional<uint32_t> combine = combineCode(ctx->state.texture.texEnv->mode, texture);
    // The border colour may have been set since the image that made the texture fit for the chip.
    if (!combine || texture->levels[0]->border || hasBorderColor(texture)) leaveToSoftware(hw);
    computeTextureWords(ctx, hwTexture(texture), combine.value_or(0));
    noteTextureChanges(ctx, hwTexture(texture));
}

}  // namespace sarne
