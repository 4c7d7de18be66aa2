// glLight, glLightModel, glMaterial and glColorMaterial. The float and integer forms of each are one template.
#include "core/lighting_commands.h"

#include "core/color_convert.h"
#include "core/command.h"
#include "core/param_counts.h"
#include "geometry/lighting_setup.h"
#include "geometry/matrix_state.h"

namespace sarne {
namespace {

// Implements the OpenGL commands that set lights, the light model and materials: they check the
// arguments, store the values in the context's lighting state and bring dependent data up to date.
// Light and light model commands are refused inside a primitive; they flush the vertex cache,
// store, and mark lighting dirty. Material commands are allowed there, so they run
// beforeMaterialChange, write the back and front materials, and pass the changed bits to
// afterMaterialChange, which updates the products at once. The scalar entry points make sure that
// the name takes one value, then share the path of the vector forms.
constexpr float kLargestExponent = 128;
constexpr float kWidestSpot = 90;

void scaleColor(const GlContext* ctx, GlColor* out, const GLfloat* in) { __glScaleColor(ctx, out, in); }
// The overloads let the templates below pick the conversion by parameter type, so integer colours
// reach __glScaleIntColor without a test at run time.
void scaleColor(const GlContext* ctx, GlColor* out, const GLint* in) { __glScaleIntColor(ctx, out, in); }

// False for NaN too.
bool isWithin(float value, float max) { return value >= 0 && value <= max; }

// Looks at the first parameter only, so colours, positions and directions pass with any value. A
// cutoff may be 0 to 90 or exactly kNoSpotCutoff. The test for the attenuations turns NaN down as
// well as negative values.
bool isValidLightValue(GLenum pname, float value) {
    if (pname == GL_SPOT_EXPONENT) return isWithin(value, kLargestExponent);
    if (pname == GL_SPOT_CUTOFF) return value == kNoSpotCutoff || isWithin(value, kWidestSpot);
    return !inRange(pname, GL_CONSTANT_ATTENUATION, GL_QUADRATIC_ATTENUATION) || value >= 0;
}

template <class T>
void storeLightParam(GlContext* ctx, GlLightParams* light, GLenum pname, const T* params) {
    const auto value = [params](int index) { return static_cast<float>(params[index]); };
    switch (pname) {
    case GL_AMBIENT: return scaleColor(ctx, &light->ambient, params);
    case GL_DIFFUSE: return scaleColor(ctx, &light->diffuse, params);
    case GL_SPECULAR: return scaleColor(ctx, &light->specular, params);
    case GL_POSITION: {
        const GlMatrix& modelview = ctx->matrixStacks.modelviewTop->matrix;
        // The position is kept as given, and the eye-space copy is made with the modelview matrix
        // of this moment, so later matrix changes do not move the light.
        light->position = {value(0), value(1), value(2), value(3)};
        return modelview.xform4(&light->eyePosition, &light->position, &modelview);
    }
    case GL_SPOT_DIRECTION:
        // The transform reads the direction from the light and overwrites it there, so the given
        // vector has to be stored just before the call.
        light->spotDirection = {value(0), value(1), value(2), 1};
        return __glTransformLightToEye(ctx, light);
    case GL_SPOT_EXPONENT: light->spotExponent = value(0); return;
    case GL_SPOT_CUTOFF: light->spotCutoff = value(0); return;
    case GL_CONSTANT_ATTENUATION: light->constantAttenuation = value(0); return;
    case GL_LINEAR_ATTENUATION: light->linearAttenuation = value(0); return;
    case GL_QUADRATIC_ATTENUATION: light->quadraticAttenuation = value(0); return;
    }
}

template <class T>
void setLight(GLenum light, GLenum pname, const T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Vertices cached so far belong to the old light, so the flush comes before any store.
    flushVertexCache(ctx);
    GlLightParams* target = findLight(ctx, light);
    // An unknown name has a negative count. This test also keeps a null light away from
    // storeLightParam.
    if (!target || __glCountLightfParams(pname) < 0) return __glSetError(GL_INVALID_ENUM);
    if (!isValidLightValue(pname, *params)) return __glSetError(GL_INVALID_VALUE);
    storeLightParam(ctx, target, pname, params);
    markDirty(ctx, kDirtyLighting);
}

template <class T>
void setLightModel(GLenum pname, const T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    GlLightingAttribs& lighting = ctx->state.lighting;
    switch (pname) {
    case GL_LIGHT_MODEL_LOCAL_VIEWER: lighting.localViewer = *params != 0; break;
    case GL_LIGHT_MODEL_TWO_SIDE: lighting.twoSide = *params != 0; break;
    case GL_LIGHT_MODEL_AMBIENT: scaleColor(ctx, &lighting.modelAmbient, params); break;
    // Leaves before lighting is marked dirty, since nothing was stored.
    default: return __glSetError(GL_INVALID_ENUM);
    }
    markDirty(ctx, kDirtyLighting);
}

// Stores one checked parameter and returns the kMaterial bits of what changed.
template <class T>
uint32_t applyMaterial(const GlContext* ctx, GlMaterial* material, GLenum pname, const T* values) {
    switch (pname) {
    case GL_AMBIENT: material->ambient = componentsToColor(values); return kMaterialAmbient;
    case GL_DIFFUSE: material->diffuse = componentsToColor(values); return kMaterialDiffuse;
    case GL_SPECULAR: material->specular = componentsToColor(values); return kMaterialSpecular;
    case GL_AMBIENT_AND_DIFFUSE:
        material->ambient = material->diffuse = componentsToColor(values);
        return kMaterialAmbient | kMaterialDiffuse;
    case GL_EMISSION: scaleColor(ctx, &material->emission, values); return kMaterialEmission;
    case GL_SHININESS: material->shininess = values[0]; return kMaterialShininess;
    case GL_COLOR_INDEXES:
        material->ambientIndex = values[0];
        material->diffuseIndex = values[1];
        material->specularIndex = values[2];
        return kMaterialIndexes;
    default: return 0;
    }
}

constexpr auto __glApplyMaterialf = applyMaterial<GLfloat>;
constexpr auto __glApplyMateriali = applyMaterial<GLint>;

// Allowed inside a primitive, where validation cannot run: the derived terms follow at once.
template <auto apply, class T>
void setMaterial(GLenum face, GLenum pname, const T* params) {
    GlContext* ctx = currentContext();
    // Other names pass 0, which is in range, so only a shininess can fail on its value.
    const float shininess = pname == GL_SHININESS ? *params : 0;
    if (GLenum error = __glCheckMaterialParams(face, pname, shininess)) return __glSetError(error);

    beforeMaterialChange(ctx);
    GlLightingAttribs& lighting = ctx->state.lighting;
    // GL_FRONT_AND_BACK differs from both constants compared here, so both materials are written.
    // A side left out reports 0, meaning no change.
    const uint32_t backChanges = face != GL_FRONT ? apply(ctx, &lighting.back, pname, params) : 0;
    const uint32_t frontChanges = face != GL_BACK ? apply(ctx, &lighting.front, pname, params) : 0;
    afterMaterialChange(ctx, frontChanges, backChanges);
}

// The scalar forms refuse a name that takes a vector before they look at anything else.
bool takesOneValue(int count) {
    // A vector name has a count above 1 and an unknown one a negative count, so both are refused.
    // Without this, glLightf with GL_DIFFUSE would read four values from the address of one float.
    if (count != 1) __glSetError(GL_INVALID_ENUM);
    return count == 1;
}

}  // namespace

void beforeMaterialChange(GlContext* ctx) {
    // The vertices given so far are lit lazily, and must still get the old material.
    if (ctx->beginMode != kInsideBegin) {
        flushVertexCache(ctx);
    } else if (ctx->assembly.keptNeeds) {
        // Inside a primitive the kept vertices are completed instead of flushed, and only when
        // keptNeeds is not zero.
        ctx->procs.completeKeptVertices(ctx);
    }
}

void afterMaterialChange(GlContext* ctx, uint32_t frontChanges, uint32_t backChanges) {
    __glUpdateMaterialProducts(ctx, frontChanges, backChanges);
    // With colour material enabled, the tracked parameters follow the current colour, so this
    // comes last, after an explicit change may have overwritten them.
    if (ctx->state.enabled(kEnableColorMaterial)) ctx->procs.colorChanged(ctx);
}

GlLightParams* findLight(GlContext* ctx, GLenum light) {
    // The subtraction is unsigned, so one comparison refuses both ends: GL_LIGHT0 - 1 wraps to
    // 0xFFFFFFFF, far above any limit.
    const uint32_t index = light - GL_LIGHT0;
    return index < static_cast<uint32_t>(ctx->limits.maxLights) ? &ctx->state.lighting.lights[index] : nullptr;
}

// The direction travels as the normal of a plane through the light, so it goes through the inverse.
// The direction is a vector: the upper 3 x 3 of the modelview matrix carries it, as it does in OpenGL, with no
// translation. (Carried as the normal of a plane through the light, it would turn away from a stretched axis.)
void __glTransformLightToEye(GlContext* ctx, GlLightParams* light) {
    const GlMatrix& modelview = ctx->matrixStacks.modelviewTop->matrix;
    // The copy is needed because the result overwrites spotDirection, and its w of 0 cancels the
    // translation. A second call would transform the result again, so each call needs a freshly
    // given direction.
    const GlCoord given = {light->spotDirection.x, light->spotDirection.y, light->spotDirection.z, 0};
    modelview.xform4(&light->spotDirection, &given, &modelview);
    // The index is the distance from the start of the array, so `light` must be an element of this
    // context's lights, not a copy.
    normalizeSpotDirection(ctx, light - ctx->state.lighting.lights);
}

void normalizeSpotDirection(GlContext* ctx, int lightIndex) {
    // Reads the stored direction and writes to the lighting source of the same index, so the
    // stored one keeps its own length.
    ctx->procs.normalize(ctx->lighting.sources[lightIndex].eyeSpotDirection.data(),
                         ctx->state.lighting.lights[lightIndex].spotDirection.data());
}

GLenum __glCheckMaterialParams(GLenum face, GLenum pname, GLfloat firstValue) {
    if (!isFace(face) || __glCountMaterialfParams(pname) < 0) return GL_INVALID_ENUM;
    // Only GL_SHININESS looks at the value: 0 and 128 pass, 128.5 or NaN gives GL_INVALID_VALUE. A
    // bad face or name is reported ahead of a bad value.
    return pname == GL_SHININESS && !isWithin(firstValue, kLargestExponent) ? GL_INVALID_VALUE : GL_NO_ERROR;
}

void GLAPIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) { setLight(light, pname, params); }
void GLAPIENTRY glLightiv(GLenum light, GLenum pname, const GLint* params) { setLight(light, pname, params); }

void GLAPIENTRY glLightf(GLenum light, GLenum pname, GLfloat param) {
    if (takesOneValue(__glCountLightfParams(pname))) setLight(light, pname, &param);
}

void GLAPIENTRY glLighti(GLenum light, GLenum pname, GLint param) {
    if (takesOneValue(__glCountLightiParams(pname))) setLight(light, pname, &param);
}

void GLAPIENTRY glLightModelfv(GLenum pname, const GLfloat* params) { setLightModel(pname, params); }
void GLAPIENTRY glLightModeliv(GLenum pname, const GLint* params) { setLightModel(pname, params); }

void GLAPIENTRY glLightModelf(GLenum pname, GLfloat param) {
    if (takesOneValue(__glCountLightModelfParams(pname))) setLightModel(pname, &param);
}

void GLAPIENTRY glLightModeli(GLenum pname, GLint param) {
    if (takesOneValue(__glCountLightModeliParams(pname))) setLightModel(pname, &param);
}

void GLAPIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    setMaterial<__glApplyMaterialf>(face, pname, params);
}
void GLAPIENTRY glMaterialiv(GLenum face, GLenum pname, const GLint* params) {
    setMaterial<__glApplyMateriali>(face, pname, params);
}

void GLAPIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    if (takesOneValue(__glCountMaterialfParams(pname))) glMaterialfv(face, pname, &param);
}

void GLAPIENTRY glMateriali(GLenum face, GLenum pname, GLint param) {
    if (takesOneValue(__glCountMaterialiParams(pname))) glMaterialiv(face, pname, &param);
}

void GLAPIENTRY glColorMaterial(GLenum face, GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isFace(face) || !isOneOf(mode, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE)) {
        return __glSetError(GL_INVALID_ENUM);
    }
    flushVertexCache(ctx);
    ctx->state.lighting.colorMaterialFace = face;
    ctx->state.lighting.colorMaterialMode = mode;
    // While colour material is disabled, the face and mode are only recorded. Otherwise the choice
    // for the new mode is made first, so that colorChanged already works with it.
    if (!ctx->state.enabled(kEnableColorMaterial)) return;
    ctx->procs.chooseColorMaterial(ctx);
    ctx->procs.colorChanged(ctx);
}

}  // namespace sarne
