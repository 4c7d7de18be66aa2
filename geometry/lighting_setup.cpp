// The part of lighting that does not depend on the vertex. Lights are worked out at validation; materials at once,
// because they may change between two vertices.
#include "geometry/lighting_setup.h"

#include <cmath>

#include "core/color_convert.h"
#include "core/command.h"
#include "geometry/array_processing.h"
#include "geometry/lighting.h"
#include "geometry/matrix_math.h"
#include "geometry/matrix_state.h"
#include "geometry/shininess.h"
#include "geometry/transforms.h"

namespace sarne {
namespace {

constexpr uint32_t kSceneColorParts = kMaterialAmbient | kMaterialEmission;

GlColor modulate(const GlColor& a, const GlColor& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, 0}; }

float luminance(const GlColor& color) { return 0.30f * color.r + 0.59f * color.g + 0.11f * color.b; }

// ---- Lights

void setUpSpot(GlContext* ctx, GlLightSource* light, const GlLightParams& params) {
    light->cosCutoff = std::cos(double{params.spotCutoff} * kRadiansPerDegree);
    if (light->spotTable && light->spotExponent == params.spotExponent) return;
    setSpotTable(ctx, light, nullptr);  // first, so that the cache can give the old table up
    setSpotTable(ctx, light, __glGetShininessTable(ctx, params.spotExponent));
    if (!light->spotTable) __glSetError(GL_OUT_OF_MEMORY);
}

// An infinitely distant viewer looks along -z from everywhere, so the half vector is the same for all vertices.
void setUpFixedVectors(GlContext* ctx, GlLightSource* light) {
    ctx->procs.normalize(light->eyeDirection.data(), light->eyePosition.data());
    const GlVector3 sum = {light->eyeDirection.x, light->eyeDirection.y, light->eyeDirection.z + 1};
    ctx->procs.normalize(light->eyeHalfVector.data(), sum.data());
}

void setUpLight(GlContext* ctx, GlLightSource* light, const GlLightParams& params) {
    light->params = &params;
    light->eyePosition = params.eyePosition;
    light->isSpot = params.spotCutoff != kNoSpotCutoff;
    if (light->isSpot) setUpSpot(ctx, light, params);

    light->constantAttenuation = params.constantAttenuation;
    light->invConstantAttenuation = reciprocalOrZero(params.constantAttenuation);
    light->linearAttenuation = params.linearAttenuation;
    light->quadraticAttenuation = params.quadraticAttenuation;

    if (!ctx->format.rgbaMode) {
        light->specularLuminance = luminance(params.specular);
        light->diffuseLuminance = luminance(params.diffuse);
    }

    light->needsVertexVector = ctx->state.lighting.localViewer || light->isSpot || params.eyePosition.w != 0;
    if (!light->needsVertexVector) setUpFixedVectors(ctx, light);
}

void __glBuildLightList(GlContext* ctx) {
    GlLightSource** link = &ctx->lighting.list;
    for (int i = 0; i < ctx->limits.maxLights; ++i) {
        if (!(ctx->state.enables.lightEnables >> i & 1)) continue;
        GlLightSource* light = *link = &ctx->lighting.sources[i];
        setUpLight(ctx, light, ctx->state.lighting.lights[i]);
        link = &light->next;
    }
    *link = nullptr;
}

// ---- Materials. `parts` is a mask of kMaterial bits.

void fetchSpecularTable(GlContext* ctx, const GlMaterial* material, GlMaterialTerms* terms) {
    if (terms->specularTable && terms->shininess == material->shininess) return;
    setSpecularTable(ctx, terms, nullptr);  // first, so that the cache can give the old table up
    setSpecularTable(ctx, terms, __glGetShininessTable(ctx, material->shininess));
    if (!terms->specularTable) __glSetError(GL_OUT_OF_MEMORY);
}

inline void updateColorTerms(const GlContext* ctx, const GlMaterial* material, GlMaterialTerms* terms, uint32_t parts) {
    if (parts & kSceneColorParts) {
        terms->sceneColor = modulate(ctx->state.lighting.modelAmbient, material->ambient);
        addRgb(terms->sceneColor, material->emission);
    }
    if (parts & kMaterialDiffuse) {
        terms->alpha = clampFromZero(material->diffuse.a * ctx->colorScale.alpha, ctx->colorScale.alpha);
    }
}

void __glUpdateMaterialTerms(GlContext* ctx, const GlMaterial* material, GlMaterialTerms* terms, uint32_t parts) {
    if (!(parts & ~kMaterialSpecular)) return;
    fetchSpecularTable(ctx, material, terms);
    updateColorTerms(ctx, material, terms, parts);
    if (parts & kMaterialIndexes) {
        terms->diffuseIndexRange = material->diffuseIndex - material->ambientIndex;
        terms->specularIndexRange = material->specularIndex - material->ambientIndex;
    }
}

// Left unclamped: light colours may be negative, and only the whole sum of a lit colour is clamped.
void updateFrontBaseColor(GlContext* ctx) {
    GlColor sum = ctx->lighting.frontTerms.sceneColor;
    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        addRgb(sum, light->products[kFaceFront].ambient);
    }
    ctx->lighting.frontBaseColor = sum;
}

inline void __glUpdateLightProducts(GlContext* ctx, int face, const GlMaterial* material, uint32_t parts) {
    for (GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        GlLightProducts& products = light->products[face];
        if (parts & kMaterialAmbient) products.ambient = modulate(light->params->ambient, material->ambient);
        if (parts & kMaterialDiffuse) products.diffuse = modulate(light->params->diffuse, material->diffuse);
        if (parts & kMaterialSpecular) products.specular = modulate(light->params->specular, material->specular);
    }
    if (face == kFaceFront && (parts & kSceneColorParts)) updateFrontBaseColor(ctx);
}

// ---- Colour material

template <uint32_t parts>
void trackCurrentColor(GlContext* ctx, GlMaterial* material, GlMaterialTerms* terms) {
    const GlColor& color = ctx->state.current.color;
    if constexpr (parts & kMaterialEmission) __glScaleColor(ctx, &material->emission, color.data());
    if constexpr (parts & kMaterialAmbient) material->ambient = color;
    if constexpr (parts & kMaterialDiffuse) material->diffuse = color;
    if constexpr (parts & kMaterialSpecular) material->specular = color;
    updateColorTerms(ctx, material, terms, parts);
    __glUpdateLightProducts(ctx, terms == &ctx->lighting.frontTerms ? kFaceFront : kFaceBack, material, parts);
}

constexpr auto __glColorMaterialEmission = trackCurrentColor<kMaterialEmission>;
constexpr auto __glColorMaterialAmbient = trackCurrentColor<kMaterialAmbient>;
constexpr auto __glColorMaterialDiffuse = trackCurrentColor<kMaterialDiffuse>;
constexpr auto __glColorMaterialSpecular = trackCurrentColor<kMaterialSpecular>;
constexpr auto __glColorMaterialAmbientDiffuse = trackCurrentColor<kMaterialAmbient | kMaterialDiffuse>;

auto materialProcFor(GLenum mode) {
    switch (mode) {
    case GL_EMISSION: return __glColorMaterialEmission;
    case GL_AMBIENT: return __glColorMaterialAmbient;
    case GL_DIFFUSE: return __glColorMaterialDiffuse;
    case GL_SPECULAR: return __glColorMaterialSpecular;
    default: return __glColorMaterialAmbientDiffuse;
    }
}

// Lighting is lazy, so the vertices given so far must be lit before their material goes.
void lightEarlierVertices(GlContext* ctx) {
    if (ctx->beginMode == kInsideBegin) {
        if (ctx->assembly.keptNeeds) ctx->procs.completeKeptVertices(ctx);
    } else if (ctx->state.enabled(kEnableLighting)) {
        flushVertexCache(ctx);
    }
}

void __glColorMaterialOneFace(GlContext* ctx) {
    lightEarlierVertices(ctx);
    ctx->procs.materialChanged(ctx, ctx->lighting.colorMaterialTarget, ctx->lighting.colorMaterialTerms);
    if (!ctx->state.enabled(kEnableLighting)) __glScaleCurrentColor(ctx);
}

void __glColorMaterialBothFaces(GlContext* ctx) {
    lightEarlierVertices(ctx);
    ctx->procs.materialChanged(ctx, &ctx->state.lighting.front, &ctx->lighting.frontTerms);
    ctx->procs.materialChanged(ctx, &ctx->state.lighting.back, &ctx->lighting.backTerms);
    if (!ctx->state.enabled(kEnableLighting)) __glScaleCurrentColor(ctx);
}

void chooseColorMaterialTarget(GlContext* ctx) {
    GlLightingAttribs& attribs = ctx->state.lighting;
    GlLighting& lighting = ctx->lighting;
    if (attribs.colorMaterialFace == GL_FRONT_AND_BACK) {
        ctx->procs.colorChanged = __glColorMaterialBothFaces;
        lighting.colorMaterialTarget = nullptr;
        lighting.colorMaterialTerms = nullptr;
    } else {
        const bool front = attribs.colorMaterialFace == GL_FRONT;
        ctx->procs.colorChanged = __glColorMaterialOneFace;
        lighting.colorMaterialTarget = front ? &attribs.front : &attribs.back;
        lighting.colorMaterialTerms = front ? &lighting.frontTerms : &lighting.backTerms;
    }
}

// Compares bits, as this runs for every glColor.
inline float scaleChannel(const float& value, float max) {
    if (liesFromZeroTo(value, kBitsOfOne)) [[likely]]
        return value * max;
    return liesFromZeroTo(value, kBitsOfInfinity) ? max : 0;
}

}  // namespace

void __glValidateLighting(GlContext* ctx) {
    if (ctx->validateDirty & kDirtyLighting) {
        __glBuildLightList(ctx);
        __glTransformLightsToObject(ctx);
        __glUpdateMaterialProducts(ctx, kMaterialAll, kMaterialAll);
    }
    __glChooseLightProcs(ctx);
}

// Lets generated code light with the normal as it was given.
void __glTransformLightsToObject(GlContext* ctx) {
    if (!ctx->state.enabled(kEnableLighting)) return;
    const GlMatrix& inverse = modelviewInverse(ctx);
    for (GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        __glXformTransposed4(&light->objectDirection, &light->eyeDirection, &inverse);
        __glXformTransposed4(&light->objectHalfVector, &light->eyeHalfVector, &inverse);
    }
}

void __glUpdateMaterialProducts(GlContext* ctx, uint32_t frontMask, uint32_t backMask) {
    const GlLightingAttribs& attribs = ctx->state.lighting;
    __glUpdateMaterialTerms(ctx, &attribs.front, &ctx->lighting.frontTerms, frontMask);
    __glUpdateMaterialTerms(ctx, &attribs.back, &ctx->lighting.backTerms, backMask);
    __glUpdateLightProducts(ctx, kFaceFront, &attribs.front, frontMask);
    __glUpdateLightProducts(ctx, kFaceBack, &attribs.back, backMask);
    invalidateResidentVertices(ctx);
}

void __glChooseColorMaterialProc(GlContext* ctx) {
    const GlState& state = ctx->state;
    if (ctx->format.rgbaMode && state.enabled(kEnableColorMaterial)) {
        chooseColorMaterialTarget(ctx);
        ctx->procs.materialChanged = materialProcFor(state.lighting.colorMaterialMode);
    } else if (ctx->format.rgbaMode && !state.enabled(kEnableLighting)) {
        ctx->procs.colorChanged = __glScaleCurrentColor;
    } else {
        ctx->procs.colorChanged = noOp<GlContextProc>;
    }
}

void __glScaleCurrentColor(GlContext* ctx) {
    GlCurrentState& current = ctx->state.current;
    const GlColorScale& max = ctx->colorScale;
    current.scaledColor.r = scaleChannel(current.color.r, max.red);
    current.scaledColor.g = scaleChannel(current.color.g, max.green);
    current.scaledColor.b = scaleChannel(current.color.b, max.blue);
    current.scaledColor.a = scaleChannel(current.color.a, max.alpha);
}

}  // namespace sarne
