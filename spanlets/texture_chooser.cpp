// The texturing side of the fast path's choice: the environment function, the samplers and the texel fetch.
#include "codegen/codegen.h"
#include "core/command.h"
#include "fpu.h"
#include "pixel/texture/sampling_fixed.h"
#include "spanlets/chain_plan.h"
#include "spanlets/stages.h"

namespace sarne {
namespace {

// The base format is `envBase` throughout, so that a paletted texture counts as what its palette holds.
bool usesTexelAlpha(GLenum base, GLenum mode, bool alphaNeeded) {
    // Decal mixes the colours by the texel's alpha, so that alpha is fetched even when the caller
    // needs none.
    if (base == GL_RGBA && mode == GL_DECAL) return true;
    return alphaNeeded && isOneOf(base, GL_RGBA, GL_LUMINANCE_ALPHA, GL_INTENSITY);
}

uint32_t textureCode(GLenum base, GLenum mode, bool alphaNeeded) {
    if (base == GL_ALPHA) {
        // An alpha texture carries no colour, so when alpha is not needed it has no effect, and
        // chooseTexturing switches texturing off.
        if (!alphaNeeded) return kTexNone;
        return mode == GL_REPLACE ? kTexAlphaReplace : kTexAlphaModulate;
    }
    const uint32_t withAlpha = usesTexelAlpha(base, mode, alphaNeeded) ? kTexWithAlpha : kTexNone;
    switch (mode) {
    case GL_MODULATE: return withAlpha | kTexModulate;
    // An intensity texture blends alpha towards the environment's as well, whereas the other bases
    // multiply it; the difference matters only when alpha is carried.
    case GL_BLEND: return withAlpha | (withAlpha && base == GL_INTENSITY ? kTexBlendIntensity : kTexBlend);
    // Without texel alpha a decal simply covers the fragment's colour, which is what replacing
    // does.
    case GL_DECAL: return withAlpha ? kTexDecalRgba : kTexReplace;
    case GL_ADD: return kTexAdd;
    default: return withAlpha | kTexReplace;
    }
}

GlFixedTexFilter fixedFilter(GLenum filter) {
    switch (filter) {
    case GL_LINEAR: return __glFilterLinearFixed;
    case GL_NEAREST_MIPMAP_NEAREST: return __glFilterNearestMipmapNearestFixed;
    case GL_LINEAR_MIPMAP_NEAREST: return __glFilterLinearMipmapNearestFixed;
    case GL_NEAREST_MIPMAP_LINEAR: return __glFilterNearestMipmapLinearFixed;
    case GL_LINEAR_MIPMAP_LINEAR: return __glFilterLinearMipmapLinearFixed;
    default: return __glFilterNearestFixed;
    }
}

// Dithering adds to the blended byte, so the colour must leave room for that.
void setEnvColorBytes(GlContext* ctx) {
    const GlPixelFormatInfo& format = ctx->format;
    const int32_t channelBits[] = {format.redBits, format.greenBits, format.blueBits, format.alphaBits};
    const bool dither = ctx->span.rasterFlags & kRasterDither;
    for (int c = 0; c < 4; ++c) {
        const float unit = ctx->state.texture.texEnv->color[c] * ctx->frontBuffer.inverseScale[c];
        const uint8_t byte = truncToInt(unit * 255 + 0.5f);
        // With 5 bits, 255 becomes 255 - 7 = 248, which leaves 7 for the dither. A channel of 0
        // bits is excluded, since byte >> 0 would take the whole value away.
        ctx->texEnvColorBytes[c] = dither && channelBits[c] > 0 ? byte - (byte >> channelBits[c]) : byte;
    }
}

// The one case that generated code can fetch: texel-space coordinates into a plain repeating image of whole bytes.
GlSpanlet generatedFetch(GlContext* ctx, const GlTextureObject& texture, TexelKind texel) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const GlTexLevel& level = *texture.levels[0];
    const bool fits = (flags & kRasterTexelSpace) && texture.dims == 2 && level.border == 0 &&
                      texture.wrapS == GL_REPEAT && texture.wrapT == GL_REPEAT && texture.minFilter == GL_NEAREST &&
                      texture.magFilter == GL_NEAREST &&
                      isOneOf(level.storageId, kStorageL8, kStorageLa88, kStorageRgb888, kStorageRgba8888, kStorageA8,
                              kStorageI8, kStorageCi8);
    if (!fits) return nullptr;

    uint32_t summary = 0;
    if (flags & kRasterPerspective) summary |= kTexelFetchPerspective;
    if (texel == kTexelRgba) summary |= kTexelFetchAlpha;
    return __glOgGenTexelFetch(ctx, summary, level.log2Width, level.log2Height);
}

FetchKind fetchKind(const GlTextureObject& texture, GlRasterFlags flags) {
    // The mipmap and min/mag fetches measure a footprint and divide by q whatever the perspective
    // flag says, so the flag is asked last.
    if (isMipmapFilter(texture.minFilter)) return kFetchMipmap;
    if (needsLevelOfDetail(texture)) return kFetchMinMag;
    return flags & kRasterPerspective ? kFetchPerspective : kFetchAffine;
}

TexelKind texelKind(const GlContext* ctx, GLenum base, uint32_t code) {
    if (!ctx->format.rgbaMode) return kTexelIndex;
    if (base == GL_ALPHA) return kTexelAlpha;
    // The code decides here, not the base format: an RGBA texture that modulates a colour whose
    // alpha is not needed is fetched as three bytes a texel.
    return code & kTexWithAlpha ? kTexelRgba : kTexelRgb;
}

}  // namespace

// The environment code comes first, since it decides whether raster flags are cleared and how many
// bytes a texel takes, and the choice of fetch depends on both. The samplers and the fetch go into
// ctx->procs; the caller gets the code.
uint32_t chooseTexturing(GlContext* ctx, bool alphaNeeded) {
    const GlTextureObject& texture = *ctx->textures.currentTexture;
    const GLenum mode = ctx->state.texture.texEnv->mode;
    const uint32_t code = textureCode(texture.envBase, mode, alphaNeeded);
    if (code == kTexNone) ctx->span.rasterFlags &= ~(kRasterTexture | kRasterPerspective);
    if (mode == GL_BLEND) setEnvColorBytes(ctx);

    GlProcs& procs = ctx->procs;
    // The compiled fetches read these two when they run; those that measure no footprint use the
    // minification filter for every pixel.
    procs.texMinFilter = fixedFilter(texture.minFilter);
    procs.texMagFilter = fixedFilter(texture.magFilter);
    const TexelKind texel = texelKind(ctx, texture.envBase, code);
    const bool clamped = texture.wrapS != GL_REPEAT || texture.wrapT != GL_REPEAT;
    // Generated code steps linearly between segment ends, which the best perspective does not allow.
    const bool exact = ctx->state.hints.perspectiveCorrection == GL_NICEST;
    const GlSpanlet generated = exact ? nullptr : generatedFetch(ctx, texture, texel);
    // For an affine fetch `exact` changes nothing in chooseTexelFetch: exactFetch falls back on
    // the ordinary table, as there is no division to do.
    procs.spanletTexelFetch =
        generated ? generated : chooseTexelFetch(fetchKind(texture, ctx->span.rasterFlags), texel, clamped, exact);
    return code;
}

}  // namespace sarne
