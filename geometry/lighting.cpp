// Per-vertex lighting, and the fog that is folded into the vertex colours. With attenuation a, light direction L and
// half vector H, each light adds
//
//     a (ambient + (n . L) diffuse + (n . H)^shininess specular)
//
// where the colours are the products of light and material, and the last two count only when n . L > 0.
#include "geometry/lighting.h"

#include <algorithm>
#include <cmath>

#include "fpu.h"
#include "geometry/matrix_math.h"
#include "raster_flags.h"

namespace sarne {
namespace {

enum class Lights {
    Infinite,  // every light has a fixed direction and half vector
    Local,     // those that have them use them
    LocalX87,  // all go the long way, with the tests and roundings that cost the x87 unit least
};

// The factors of one light's three terms.
struct Reflection {
    float attenuation = 1, diffuse = 0, specular = 0;
};

template <Lights kind>
bool isPositive(float value) {
    if constexpr (kind == Lights::LocalX87) return std::bit_cast<int32_t>(roundToFloat(value)) > 0;
    return value > 0;
}

// `excess` is how far the base lies above the table's threshold. An unnormalised normal can carry it past the end.
template <Lights kind>
float lookUpPower(const float* values, float scale, float excess) {
    const uint32_t index = kind == Lights::LocalX87 ? roundToInt(excess * scale) : truncToInt(excess * scale + 0.5f);
    return index < kShininessTableSize ? values[index] : 1;
}

template <Lights kind>
float specularFactor(const GlMaterialTerms& terms, float cosine) {
    const float excess = cosine - terms.specularThreshold;
    return excess >= 0 ? lookUpPower<kind>(terms.specularTableValues, terms.specularScale, excess) : 0;
}

template <Lights kind>
float spotFactor(const GlLightSource* light, const GlVector3& toLight) {
    const float cosine = roundToFloat(-dot3(toLight, light->eyeSpotDirection));
    if (!(cosine >= light->spotThreshold && cosine >= light->cosCutoff)) return 0;
    return lookUpPower<kind>(light->spotTableValues, light->spotScale, cosine - light->spotThreshold);
}

// From the vertex p to the light q, either of which may lie at infinity.
inline GlVector3 __glLightVector(const GlCoord& p, const GlCoord& q) {
    const bool pIsFinite = !isExactlyZero(p.w), qIsFinite = !isExactlyZero(q.w);
    if (pIsFinite && qIsFinite) {
        // The cross-multiplied difference is Q/Q.w - P/P.w scaled by P.w Q.w. Dividing the scale out keeps the distance
        // that attenuation needs, and the direction when one of the two w is negative.
        const GlVector3 scaled = {p.w * q.x - q.w * p.x, p.w * q.y - q.w * p.y, p.w * q.z - q.w * p.z};
        const float scale = p.w * q.w;
        if (scale == 1) return scaled;
        return {scaled.x / scale, scaled.y / scale, scaled.z / scale};
    }
    if (pIsFinite) return xyz(q);
    if (qIsFinite) return {-p.x, -p.y, -p.z};
    return {q.x - p.x, q.y - p.y, q.z - p.z};
}

float distanceAttenuation(const GlLightSource* light, const GlVector3& toLight) {
    if (isExactlyZero(light->eyePosition.w)) return 1;
    if (isExactlyZero(light->linearAttenuation) && isExactlyZero(light->quadraticAttenuation))
        return light->invConstantAttenuation;
    const float distance = std::sqrt(double{roundToFloat(dot3(toLight, toLight))});
    return reciprocalOrZero(light->constantAttenuation +
                            distance * (light->linearAttenuation + light->quadraticAttenuation * distance));
}

inline GlVector3 normalized(const GlVector3& vector) {
    GlVector3 result;
    __glNormalizeVector3(result.data(), vector.data());
    return result;
}

inline GlVector3 halfVector(const GlContext* ctx, const GlVertex* v, const GlVector3& toLight) {
    const GlVector3 toViewer = !ctx->state.lighting.localViewer ? GlVector3{0, 0, 1}
                               : v->eye.w < 0
                                   ? normalized({v->eye.x, v->eye.y, v->eye.z})  // the point is -eye.xyz / -w
                                   : normalized({-v->eye.x, -v->eye.y, -v->eye.z});
    return normalized({toLight.x + toViewer.x, toLight.y + toViewer.y, toLight.z + toViewer.z});
}

template <Lights kind>
Reflection reflect(const GlContext* ctx, const GlLightSource* light, const GlVertex* v, const GlVector3& normal,
                   const GlMaterialTerms& terms) {
    if (kind == Lights::Infinite || (kind == Lights::Local && !light->needsVertexVector && v->eye.w != 0)) {
        const float diffuse = dot3(normal, light->eyeDirection);
        if (!(diffuse > 0)) return {};
        return {1, diffuse, specularFactor<kind>(terms, dot3(normal, light->eyeHalfVector))};
    }

    const GlVector3 offset = __glLightVector(v->eye, light->eyePosition);
    const GlVector3 toLight = normalized(offset);
    float attenuation = distanceAttenuation(light, offset);
    if (light->isSpot) attenuation *= spotFactor<kind>(light, toLight);

    const float diffuse = dot3(normal, toLight);
    if (attenuation == 0 || !isPositive<kind>(diffuse)) return {attenuation};
    return {attenuation, diffuse, specularFactor<kind>(terms, dot3(normal, halfVector(ctx, v, toLight)))};
}

GlVector3 faceNormal(const GlVertex* v, int face) {
    const GlVector3& n = v->normal;
    return face == kFaceFront ? n : GlVector3{-n.x, -n.y, -n.z};
}

template <Lights kind>
void lightRgba(GlContext* ctx, int face, GlVertex* v) {
    const GlMaterialTerms& terms = ctx->lighting.terms(face);
    const GlVector3 normal = faceNormal(v, face);
    GlColor color = terms.sceneColor;
    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        const auto [attenuation, diffuse, specular] = reflect<kind>(ctx, light, v, normal, terms);
        const GlLightProducts& products = light->products[face];
        addRgb(color, products.ambient, attenuation);
        if (specular != 0) addRgb(color, products.specular, attenuation * specular);
        if (diffuse != 0) addRgb(color, products.diffuse, attenuation * diffuse);
    }
    clampRgb(ctx, v->faceColor(face) = {color.r, color.g, color.b, terms.alpha});
}

template <Lights kind>
void lightIndex(GlContext* ctx, int face, GlVertex* v) {
    const GlMaterialTerms& terms = ctx->lighting.terms(face);
    const GlVector3 normal = faceNormal(v, face);
    float diffuseSum = 0, specularSum = 0;
    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        const auto [attenuation, diffuse, specular] = reflect<kind>(ctx, light, v, normal, terms);
        diffuseSum += attenuation * diffuse * light->diffuseLuminance;
        specularSum += attenuation * specular * light->specularLuminance;
    }

    const GlMaterial& material = face == kFaceFront ? ctx->state.lighting.front : ctx->state.lighting.back;
    const float index = material.ambientIndex + diffuseSum * terms.diffuseIndexRange * (1 - specularSum) +
                        specularSum * terms.specularIndexRange;
    v->faceColor(face).r = specularSum >= 1 ? material.specularIndex : std::min(material.specularIndex, index);
}

void __glFogVertexColor(GlContext* ctx, int face, GlVertex* v) {
    GlColor& color = v->faceColor(face);
    GlColor fogged = {v->fog * color.r, v->fog * color.g, v->fog * color.b, color.a};
    addRgb(fogged, ctx->state.fog.color, 1 - v->fog);
    color = fogged;
}

void __glFogVertexIndex(GlContext* ctx, int face, GlVertex* v) {
    const float largest = static_cast<float>((uint64_t{1} << ctx->format.bufferBits) - 1);
    float& index = v->faceColor(face).r;
    index = std::min(largest, index + (1 - v->fog) * ctx->state.fog.index);
}

template <GlLightProc fog>
void lightThenFog(GlContext* ctx, int face, GlVertex* v) {
    ctx->procs.lightInner(ctx, face, v);
    fog(ctx, face, v);
}

constexpr GlLightProc __glLightFogVertexColor = lightThenFog<__glFogVertexColor>;
constexpr GlLightProc __glLightFogVertexIndex = lightThenFog<__glFogVertexIndex>;

bool anyLightNeedsVertexVector(const GlContext* ctx) {
    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        if (light->needsVertexVector) return true;
    }
    return false;
}

GlLightProc plainLightProc(const GlContext* ctx) {
    if (!ctx->state.enabled(kEnableLighting)) return noOp<GlLightProc>;
    const bool local = anyLightNeedsVertexVector(ctx);
    if (!ctx->format.rgbaMode) return local ? __glLightIndexLocal : __glLightIndexInfinite;
    if (ctx->cpuFeatures & kCpu3dNow) return local ? __glLightRgbaLocal : __glLightRgbaInfinite3DNow;
    return local ? __glLightRgbaLocalX87 : __glLightRgbaInfinite;
}

}  // namespace

void __glLightRgbaInfinite(GlContext* ctx, int face, GlVertex* v) { lightRgba<Lights::Infinite>(ctx, face, v); }
void __glLightRgbaLocal(GlContext* ctx, int face, GlVertex* v) { lightRgba<Lights::Local>(ctx, face, v); }
void __glLightRgbaLocalX87(GlContext* ctx, int face, GlVertex* v) { lightRgba<Lights::LocalX87>(ctx, face, v); }
void __glLightIndexInfinite(GlContext* ctx, int face, GlVertex* v) { lightIndex<Lights::Infinite>(ctx, face, v); }
void __glLightIndexLocal(GlContext* ctx, int face, GlVertex* v) { lightIndex<Lights::Local>(ctx, face, v); }

void __glChooseLightProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    procs.light = procs.lightInner = procs.lightBack = plainLightProc(ctx);

    // A flat-shaded primitive has one colour for all its vertices, so its rasteriser must do the fogging.
    constexpr GlRasterFlags kFogInVertexColors = kRasterVertexFog | kRasterSmooth;
    if ((ctx->span.rasterFlags & kFogInVertexColors) != kFogInVertexColors || ctx->renderMode != GL_RENDER) return;
    if (ctx->state.enabled(kEnableLighting)) {
        procs.light = ctx->format.rgbaMode ? __glLightFogVertexColor : __glLightFogVertexIndex;
    } else {
        procs.light = ctx->format.rgbaMode ? __glFogVertexColor : __glFogVertexIndex;
    }
}

}  // namespace sarne
