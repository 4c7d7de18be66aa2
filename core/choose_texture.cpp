// Finding the texture to draw with, and choosing the procedures that sample and apply it.
#include "core/choosers.h"
#include "core/command.h"
#include "pixel/texture/environment.h"
#include "pixel/texture/sampling.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

struct EnvProcs {
    GLenum base;
    GlTexEnvProc modulate, replace, decal, blend;
    GlTexEnvProc add = nullptr;
};

constexpr GlTexEnvProc kKeepFragment = noOp<GlTexEnvProc>;

constexpr EnvProcs kEnvProcs[] = {
    {GL_RGB, __glModulateTexelRgb, __glReplaceTexelRgb, __glDecalTexelRgb, __glBlendTexelRgb},
    {GL_RGBA, __glModulateTexelRgba, __glReplaceTexelRgba, __glDecalTexelRgba, __glBlendTexelRgba},
    {GL_ALPHA, __glModulateTexelAlpha, __glReplaceTexelAlpha, kKeepFragment, __glBlendTexelAlpha},
    {GL_LUMINANCE, __glModulateTexelLuminance, __glReplaceTexelLuminance, kKeepFragment, __glBlendTexelLuminance},
    {GL_LUMINANCE_ALPHA, __glModulateTexelLuminanceAlpha, __glReplaceTexelLuminanceAlpha, kKeepFragment,
     __glBlendTexelLuminanceAlpha},
    {GL_INTENSITY, __glModulateTexelIntensity, __glReplaceTexelIntensity, kKeepFragment, __glBlendTexelIntensity},
    {GL_COLOR_INDEX, __glModulateTexelIndex, __glReplaceTexelIndex, nullptr, nullptr, __glAddTexelIndex},
};

// Null for a combination that has no meaning.
GlTexEnvProc findEnvProc(GLenum mode, GLenum base) {
    for (const EnvProcs& procs : kEnvProcs) {
        if (procs.base != base) continue;
        switch (mode) {
        case GL_MODULATE: return procs.modulate;
        case GL_REPLACE: return procs.replace;
        case GL_DECAL: return procs.decal;
        case GL_BLEND: return procs.blend;
        case GL_ADD: return procs.add;
        }
    }
    return nullptr;
}

void chooseEnvironment(GlContext* ctx, GlTextureObject* texture) {
    const GLenum base = texture->levels[0]->baseFormat;
    texture->envBase = base == GL_COLOR_INDEX && ctx->format.rgbaMode ? texture->palette.baseFormat : base;
    if (GlTexEnvProc combine = findEnvProc(ctx->state.texture.texEnv->mode, texture->envBase)) {
        ctx->textures.envProc = combine;
    }
}

GlTexFilter filterProc(GLenum filter) {
    switch (filter) {
    case GL_NEAREST: return __glFilterNearest;
    case GL_NEAREST_MIPMAP_NEAREST: return __glFilterNearestMipmapNearest;
    case GL_LINEAR_MIPMAP_NEAREST: return __glFilterLinearMipmapNearest;
    case GL_NEAREST_MIPMAP_LINEAR: return __glFilterNearestMipmapLinear;
    case GL_LINEAR_MIPMAP_LINEAR: return __glFilterLinearMipmapLinear;
    default: return __glFilterLinear;
    }
}

void chooseFilters(GlProcs& procs, GlTextureObject* texture) {
    texture->nearestSampler = texture->dims == 2 ? __glSampleNearest2D : __glSampleNearest1D;
    texture->linearSampler = texture->dims == 2 ? __glSampleLinear2D : __glSampleLinear1D;
    texture->minFilterProc = filterProc(texture->minFilter);
    texture->magFilterProc = filterProc(texture->magFilter);

    // With a single filter the level of detail decides nothing, and is not computed.
    const bool oneFilter = !needsLevelOfDetail(*texture);
    procs.texLod = oneFilter ? __glComputeLineRhoNone : __glComputeLineRho;
    procs.texLodTriangle = oneFilter ? __glComputeTriangleRhoNone : __glComputeTriangleRho;
    if (oneFilter) {
        texture->textureFragment = __glTextureFragmentOneFilter;
        return;
    }
    texture->textureFragment =
        isMipmapFilter(texture->minFilter) ? __glTextureFragmentMipmap : __glTextureFragmentMinMag;

    // A minified texture must not look sharper than a magnified one, so OpenGL moves the change-over from a level of
    // detail of 0 to 0.5 here; rho is squared.
    const bool sharperWhenMinified = texture->magFilter == GL_LINEAR &&
                                     isOneOf(texture->minFilter, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR);
    texture->crossover = sharperWhenMinified ? 2 : 1;
}

}  // namespace

// An enabled 2-D texture hides the 1-D one even when it is incomplete. Another context may have changed the texture
// since this one last looked, and then the block is the one out of date.
void __glFindCurrentTexture(GlContext* ctx) {
    GlTextures& textures = ctx->textures;
    const uint32_t enables = ctx->state.enables.textureEnables;
    textures.currentTexture = nullptr;
    if (enables & (kEnableTexture1D | kEnableTexture2D)) {
        const TexTargetIndex target = enables & kEnableTexture2D ? kTarget2D : kTarget1D;
        GlTextureObject* texture = textures.boundTextures[target];
        catchUpWithBoundTexture(ctx, target);
        applyTexParams(ctx, texture, ctx->state.texture.texParams[target]);
        if (__glCheckTextureComplete(ctx, texture)) textures.currentTexture = texture;
    }
    textures.texturingActive = textures.currentTexture != nullptr;
}

void __glChooseTextureProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    GlTextureObject* texture = ctx->textures.currentTexture;
    if (!texture) {
        procs.textureFragment = procs.textureFragmentNormalized = nullptr;
        return;
    }
    chooseFilters(procs, texture);
    chooseEnvironment(ctx, texture);
    procs.textureFragment = procs.textureFragmentNormalized = texture->textureFragment;
    if (texture->residency == kNotResident) texture->makeReady(ctx, texture);
}

}  // namespace sarne
