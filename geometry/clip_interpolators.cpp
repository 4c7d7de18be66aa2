// The interpolators that fill a vertex on a clip boundary. There is one for each combination of the attributes that a
// rasteriser can read, so that none computes more than will be used.
#include <array>
#include <utility>

#include "geometry/matrix_math.h"
#include "geometry/polygon_clip.h"
#include "geometry/primitives.h"
#include "geometry/texgen.h"
#include "raster_flags.h"

namespace sarne {
namespace {

enum ColorKind { kFlat, kIndex, kRgba, kIndexTwoSided, kRgbaTwoSided, kColorKinds };
enum TextureKind { kUntextured, kTexture, kTextureDivided, kTextureKinds };

// Only vertices without clip codes have had their coordinates divided by w.
GlCoord undividedTexture(const GlVertex* v) {
    GlCoord texture = v->texture;
    if (!(v->flags & kVertexClipCodes)) scaleProjectedCoords(texture, v->clip.w);
    return texture;
}

// The result may be one of the ends, so what other fields depend on is overwritten last.
template <ColorKind color, bool fog, TextureKind texture>
void interpolate(GlVertex* result, const GlVertex* a, const GlVertex* b, float t) {
    if constexpr (color == kIndex || color == kIndexTwoSided) {
        result->frontColor.r = lerp(a->frontColor.r, b->frontColor.r, t);
    }
    if constexpr (color == kIndexTwoSided) result->backColor.r = lerp(a->backColor.r, b->backColor.r, t);
    if constexpr (color == kRgba || color == kRgbaTwoSided) lerp4(result->frontColor, a->frontColor, b->frontColor, t);
    if constexpr (color == kRgbaTwoSided) lerp4(result->backColor, a->backColor, b->backColor, t);

    if constexpr (fog) {
        if (a->flags & VERTEX_FOG) {
            result->fog = lerp(a->fog, b->fog, t);
        } else {
            result->eye.z = lerp(a->eye.z, b->eye.z, t);
        }
    }

    if constexpr (texture == kTexture) lerp4(result->texture, a->texture, b->texture, t);
    if constexpr (texture == kTextureDivided) lerp4(result->texture, undividedTexture(a), undividedTexture(b), t);

    lerp4(result->clip, a->clip, b->clip, t);
    result->invW = reciprocalOrZero(result->clip.w);
    result->flags = kVertexClipCodes;
}

constexpr int interpolatorIndex(ColorKind color, bool fog, TextureKind texture) {
    return color + kColorKinds * (fog + 2 * texture);
}

template <int... i>
constexpr auto makeInterpolators(std::integer_sequence<int, i...>) {
    return std::array<GlClipInterpProc, sizeof...(i)>{
        interpolate<ColorKind(i % kColorKinds), (i / kColorKinds % 2 != 0), TextureKind(i / kColorKinds / 2)>...};
}

constexpr auto kInterpolators = makeInterpolators(std::make_integer_sequence<int, kColorKinds * 2 * kTextureKinds>());

ColorKind colorKind(const GlContext* ctx, bool twoSided) {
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
    const bool twoSided = ctx->state.enabled(kEnableLighting) && ctx->state.lighting.twoSide;
    ctx->procs.clipInterp = kInterpolators[interpolatorIndex(colorKind(ctx, twoSided), fog, textureKind(ctx))];
    ctx->procs.clipInterpLine = kInterpolators[interpolatorIndex(colorKind(ctx, false), fog, textureKind(ctx))];
}

}  // namespace sarne
