// The texture environment functions, which combine a texel with a fragment's colour on the software road.
#pragma once

#include "context.h"
#include "pixel/buffer_units.h"

namespace sarne {

// Alpha is the one base format without colour, so combineTexel leaves the fragment's red, green
// and blue as they were for it.
constexpr bool baseHasColor(GLenum base) { return base != GL_ALPHA; }
// Luminance and RGB texels carry no alpha, so the fragment keeps its own.
constexpr bool baseHasAlpha(GLenum base) { return base != GL_LUMINANCE && base != GL_RGB; }

// The mode and the base format are template arguments, so each instance has its tests settled at
// compile time and keeps the arithmetic of one case.
template <GLenum mode, GLenum base>
void combineTexel(GlContext* ctx, GlColor* color, const uint8_t* texel) {
    const GlColor maximum = channelMaxima(ctx);
    const auto combine = [&](int channel) {
        // Luminance and intensity spread byte 0 over the colour channels. Alpha has a byte of its
        // own, except under intensity, where byte 0 serves it too.
        const bool ownByte = base == GL_RGB || base == GL_RGBA || (channel == kAlphaChannel && base != GL_INTENSITY);
        const float t = ctx->byteToFloat[texel[ownByte ? channel : 0]];
        float& fragment = (*color)[channel];
        // Blending multiplies alpha as modulation does; intensity alone blends alpha towards the
        // environment colour.
        if (mode == GL_MODULATE || (mode == GL_BLEND && channel == kAlphaChannel && base != GL_INTENSITY)) {
            fragment *= t;
        } else if (mode == GL_BLEND) {
            // A texel of 0 keeps the fragment and a full one gives the environment colour: 0.2
            // blended towards 1.0 with t = 0.5 gives 0.6. Both colours must be in the same scale,
            // since no maximum is applied.
            fragment += (ctx->state.texture.texEnv->color[channel] - fragment) * t;
        } else if (mode == GL_DECAL && base == GL_RGBA) {
            // The texel's alpha is the weight here, and the texel is first brought to the
            // fragment's scale.
            fragment += (t * maximum[channel] - fragment) * ctx->byteToFloat[texel[kAlphaChannel]];
        } else {
            fragment = t * maximum[channel];
        }
    };
    if (baseHasColor(base)) {
        combine(kRedChannel);
        combine(kGreenChannel);
        combine(kBlueChannel);
    }
    // A decal keeps the fragment's alpha, even where the texel's alpha did the weighing.
    if (baseHasAlpha(base) && mode != GL_DECAL) combine(kAlphaChannel);
}

constexpr GlTexEnvProc __glModulateTexelAlpha = combineTexel<GL_MODULATE, GL_ALPHA>;
constexpr GlTexEnvProc __glModulateTexelRgb = combineTexel<GL_MODULATE, GL_RGB>;
constexpr GlTexEnvProc __glModulateTexelRgba = combineTexel<GL_MODULATE, GL_RGBA>;
constexpr GlTexEnvProc __glModulateTexelLuminance = combineTexel<GL_MODULATE, GL_LUMINANCE>;
constexpr GlTexEnvProc __glModulateTexelLuminanceAlpha = combineTexel<GL_MODULATE, GL_LUMINANCE_ALPHA>;
constexpr GlTexEnvProc __glModulateTexelIntensity = combineTexel<GL_MODULATE, GL_INTENSITY>;

constexpr GlTexEnvProc __glReplaceTexelAlpha = combineTexel<GL_REPLACE, GL_ALPHA>;
constexpr GlTexEnvProc __glReplaceTexelRgb = combineTexel<GL_REPLACE, GL_RGB>;
constexpr GlTexEnvProc __glReplaceTexelRgba = combineTexel<GL_REPLACE, GL_RGBA>;
constexpr GlTexEnvProc __glReplaceTexelLuminance = combineTexel<GL_REPLACE, GL_LUMINANCE>;
constexpr GlTexEnvProc __glReplaceTexelLuminanceAlpha = combineTexel<GL_REPLACE, GL_LUMINANCE_ALPHA>;
constexpr GlTexEnvProc __glReplaceTexelIntensity = combineTexel<GL_REPLACE, GL_INTENSITY>;

// Decals exist for these two formats alone, the same two that suitsEnvironment accepts for
// GL_DECAL.
constexpr GlTexEnvProc __glDecalTexelRgb = combineTexel<GL_DECAL, GL_RGB>;
constexpr GlTexEnvProc __glDecalTexelRgba = combineTexel<GL_DECAL, GL_RGBA>;

constexpr GlTexEnvProc __glBlendTexelAlpha = combineTexel<GL_BLEND, GL_ALPHA>;
constexpr GlTexEnvProc __glBlendTexelRgb = combineTexel<GL_BLEND, GL_RGB>;
constexpr GlTexEnvProc __glBlendTexelRgba = combineTexel<GL_BLEND, GL_RGBA>;
constexpr GlTexEnvProc __glBlendTexelLuminance = combineTexel<GL_BLEND, GL_LUMINANCE>;
constexpr GlTexEnvProc __glBlendTexelLuminanceAlpha = combineTexel<GL_BLEND, GL_LUMINANCE_ALPHA>;
constexpr GlTexEnvProc __glBlendTexelIntensity = combineTexel<GL_BLEND, GL_INTENSITY>;

// In colour-index mode the fragment's index meets the texel's first byte as a plain number.
inline void __glModulateTexelIndex(GlContext*, GlColor* color, const uint8_t* texel) { color->r *= texel[0]; }
inline void __glReplaceTexelIndex(GlContext*, GlColor* color, const uint8_t* texel) { color->r = texel[0]; }
inline void __glAddTexelIndex(GlContext*, GlColor* color, const uint8_t* texel) { color->r += texel[0]; }

}  // namespace sarne
