// The interpolators that fill a vertex on a clip boundary. There is one for each combination of the attributes that a
// rasteriser can read, so that none computes more than will be used.
#include "geometry/matrix_math.h"
#include "geometry/polygon_clip.h"
#include "geometry/primitives.h"
#include "geometry/texgen.h"
#include "raster_flags.h"

namespace sarne {
namespace {

// Supplies the routines that make a new vertex at parameter t between two others when a primitive
// is cut. The template interpolate is instantiated for each mix of colour kind, fog and texture
// kind, and kInterpolators holds the results in that layout. __glChooseClipInterpolators reads the
// shading, lighting, fog, texture and render-mode state and stores one general pointer and one for
// lines in ctx->procs, so it has to run after that state changes and before the next clip. The
// enumerators double as column indices of the table, so their order must match it.
enum ColorKind { kFlat, kIndex, kRgba, kIndexTwoSided, kRgbaTwoSided, kColorKinds };
// These index the outermost dimension of kInterpolators, and the last one gives its size.
enum TextureKind { kUntextured, kTexture, kTextureDivided, kTextureKinds };

// Only vertices without clip codes have had their coordinates divided by w.
GlCoord undividedTexture(const GlVertex* v) {
    // A copy is scaled, because the end itself may still be drawn or serve another edge.
    GlCoord texture = v->texture;
    // Both ends must be in the same form before they are mixed. An end with w 2 and a divided s of
    // 0.5 has an undivided s of 1; halfway to an unprojected end with s 3 the result is 2, where
    // mixing the stored values would give 1.75.
    if (!(v->flags & kVertexClipCodes)) scaleProjectedCoords(texture, v->clip.w);
    return texture;
}

// The result may be one of the ends, so what other fields depend on is overwritten last.
template <ColorKind color, bool fog, TextureKind texture>
void interpolate(GlVertex* result, const GlVertex* a, const GlVertex* b, float t) {
    // A colour index lives in the red component alone, so one lerp per face is enough.
    if constexpr (color == kIndex || color == kIndexTwoSided) {
        result->frontColor.r = lerp(a->frontColor.r, b->frontColor.r, t);
    }
    if constexpr (color == kIndexTwoSided) result->backColor.r = lerp(a->backColor.r, b->backColor.r, t);
    if constexpr (color == kRgba || color == kRgbaTwoSided) lerp4(result->frontColor, a->frontColor, b->frontColor, t);
    if constexpr (color == kRgbaTwoSided) lerp4(result->backColor, a->backColor, b->backColor, t);

    if constexpr (fog) {
        // The flag of a speaks for both ends, so they must agree on whether their fog is computed.
        // Where it is not, eye z is interpolated instead.
        if (a->flags & VERTEX_FOG) {
            result->fog = lerp(a->fog, b->fog, t);
        } else {
            result->eye.z = lerp(a->eye.z, b->eye.z, t);
        }
    }

    if constexpr (texture == kTexture) lerp4(result->texture, a->texture, b->texture, t);
    // Both copies are complete before lerp4 writes. They depend on clip.w and the flags of the
    // ends, which therefore must still hold their old values here.
    if constexpr (texture == kTextureDivided) lerp4(result->texture, undividedTexture(a), undividedTexture(b), t);

    lerp4(result->clip, a->clip, b->clip, t);
    result->invW = reciprocalOrZero(result->clip.w);
    // Assigned rather than ored in, which drops the flags of an end that is being overwritten. The
    // codes also mark the texture coordinates as undivided, so undividedTexture leaves them alone
    // if this vertex becomes an end at the next plane.
    result->flags = kVertexClipCodes;
}

// The names give the colour kind, then Fog, then Tex for coordinates mixed as stored or TexQ for
// those whose division may have to be undone.
constexpr auto __glLerpClipFlat = interpolate<kFlat, false, kUntextured>;
constexpr auto __glLerpClipIndex = interpolate<kIndex, false, kUntextured>;
constexpr auto __glLerpClipRgba = interpolate<kRgba, false, kUntextured>;
constexpr auto __glLerpClipIndexTwoSided = interpolate<kIndexTwoSided, false, kUntextured>;
constexpr auto __glLerpClipRgbaTwoSided = interpolate<kRgbaTwoSided, false, kUntextured>;
constexpr auto __glLerpClipFlatFog = interpolate<kFlat, true, kUntextured>;
constexpr auto __glLerpClipIndexFog = interpolate<kIndex, true, kUntextured>;
constexpr auto __glLerpClipRgbaFog = interpolate<kRgba, true, kUntextured>;
constexpr auto __glLerpClipIndexTwoSidedFog = interpolate<kIndexTwoSided, true, kUntextured>;
constexpr auto __glLerpClipRgbaTwoSidedFog = interpolate<kRgbaTwoSided, true, kUntextured>;
constexpr auto __glLerpClipFlatTex = interpolate<kFlat, false, kTexture>;
constexpr auto __glLerpClipIndexTex = interpolate<kIndex, false, kTexture>;
constexpr auto __glLerpClipRgbaTex = interpolate<kRgba, false, kTexture>;
constexpr auto __glLerpClipIndexTwoSidedTex = interpolate<kIndexTwoSided, false, kTexture>;
constexpr auto __glLerpClipRgbaTwoSidedTex = interpolate<kRgbaTwoSided, false, kTexture>;
constexpr auto __glLerpClipFlatFogTex = interpolate<kFlat, true, kTexture>;
constexpr auto __glLerpClipIndexFogTex = interpolate<kIndex, true, kTexture>;
constexpr auto __glLerpClipRgbaFogTex = interpolate<kRgba, true, kTexture>;
constexpr auto __glLerpClipIndexTwoSidedFogTex = interpolate<kIndexTwoSided, true, kTexture>;
constexpr auto __glLerpClipRgbaTwoSidedFogTex = interpolate<kRgbaTwoSided, true, kTexture>;
constexpr auto __glLerpClipFlatTexQ = interpolate<kFlat, false, kTextureDivided>;
constexpr auto __glLerpClipIndexTexQ = interpolate<kIndex, false, kTextureDivided>;
constexpr auto __glLerpClipRgbaTexQ = interpolate<kRgba, false, kTextureDivided>;
constexpr auto __glLerpClipIndexTwoSidedTexQ = interpolate<kIndexTwoSided, false, kTextureDivided>;
constexpr auto __glLerpClipRgbaTwoSidedTexQ = interpolate<kRgbaTwoSided, false, kTextureDivided>;
constexpr auto __glLerpClipFlatFogTexQ = interpolate<kFlat, true, kTextureDivided>;
constexpr auto __glLerpClipIndexFogTexQ = interpolate<kIndex, true, kTextureDivided>;
constexpr auto __glLerpClipRgbaFogTexQ = interpolate<kRgba, true, kTextureDivided>;
constexpr auto __glLerpClipIndexTwoSidedFogTexQ = interpolate<kIndexTwoSided, true, kTextureDivided>;
constexpr auto __glLerpClipRgbaTwoSidedFogTexQ = interpolate<kRgbaTwoSided, true, kTextureDivided>;

// By texture kind, fog and colour kind.
constexpr GlClipInterpProc kInterpolators[kTextureKinds][2][kColorKinds] = {
    {{__glLerpClipFlat, __glLerpClipIndex, __glLerpClipRgba, __glLerpClipIndexTwoSided, __glLerpClipRgbaTwoSided},
     {__glLerpClipFlatFog, __glLerpClipIndexFog, __glLerpClipRgbaFog, __glLerpClipIndexTwoSidedFog,
      __glLerpClipRgbaTwoSidedFog}},
    {{__glLerpClipFlatTex, __glLerpClipIndexTex, __glLerpClipRgbaTex, __glLerpClipIndexTwoSidedTex,
      __glLerpClipRgbaTwoSidedTex},
     {__glLerpClipFlatFogTex, __glLerpClipIndexFogTex, __glLerpClipRgbaFogTex, __glLerpClipIndexTwoSidedFogTex,
      __glLerpClipRgbaTwoSidedFogTex}},
    {{__glLerpClipFlatTexQ, __glLerpClipIndexTexQ, __glLerpClipRgbaTexQ, __glLerpClipIndexTwoSidedTexQ,
      __glLerpClipRgbaTwoSidedTexQ},
     {__glLerpClipFlatFogTexQ, __glLerpClipIndexFogTexQ, __glLerpClipRgbaFogTexQ, __glLerpClipIndexTwoSidedFogTexQ,
      __glLerpClipRgbaTwoSidedFogTexQ}},
};

ColorKind colorKind(const GlContext* ctx, bool twoSided) {
    // Flat shading interpolates neither face's colour, so this test comes before the two-sided
    // choice.
    if (ctx->state.lighting.shadeModel == GL_FLAT) return kFlat;
    if (ctx->format.rgbaMode) return twoSided ? kRgbaTwoSided : kRgba;
    return twoSided ? kIndexTwoSided : kIndex;
}

// Feedback reports texture coordinates whether or not anything is textured.
TextureKind textureKind(const GlContext* ctx) {
    if (!ctx->textures.texturingActive && ctx->renderMode != GL_FEEDBACK) return kUntextured;
    return ctx->span.rasterFlags & kRasterTexDivided ? kTextureDivided : kTexture;
}

}  // namespace

void __glChooseClipInterpolators(GlContext* ctx) {
    // Smooth shading with per-vertex fog has the fog in its colours already.
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const bool fog = (flags & kRasterFragmentFog) || needsFlatFog(flags);
    // The two-sided setting counts only while lighting is on; otherwise back colours are not
    // interpolated.
    const bool twoSided = ctx->state.enabled(kEnableLighting) && ctx->state.lighting.twoSide;
    const GlClipInterpProc* byColor = kInterpolators[textureKind(ctx)][fog];
    ctx->procs.clipInterp = byColor[colorKind(ctx, twoSided)];
    // A line has no back face, so it never needs the second colour. With smooth RGBA shading,
    // two-sided lighting, no fog and no texture, clipInterp gets __glLerpClipRgbaTwoSided and this
    // gets __glLerpClipRgba.
    ctx->procs.clipInterpLine = byColor[colorKind(ctx, false)];
}

}  // namespace sarne
