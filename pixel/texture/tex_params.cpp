// glTexParameter, glTexEnv and glTexGen.
#include "pixel/texture/tex_params.h"

#include "core/color_convert.h"
#include "core/command.h"
#include "geometry/matrix_state.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// Sets texture parameters, environments and coordinate generation from float, integer and double
// arguments. Each entry point hands a setter to setVector, directly or through setScalar, which
// first makes sure that the name takes one value. setVector refuses calls between begin and end,
// flushes the gathered vertices, runs the setter, and then either records its error or marks the
// state dirty. The setters validate before they write, so a refused call leaves the old value in
// place. Differences between argument types are confined to the small conversion overloads that
// come first.
GLenum toEnum(GLint value) { return value; }
GLenum toEnum(GLfloat value) { return truncToInt(value); }
GLenum toEnum(GLdouble value) { return toEnum(roundToFloat(static_cast<GLfloat>(value))); }

void loadUnitColor(const GlContext* ctx, GlColor* color, const GLfloat* values) {
    __glClampColorUnit(ctx, color, values);
}
// Integer colours need a conversion of their own, unlike plane coefficients, which toPlane takes
// at face value.
void loadUnitColor(const GlContext* ctx, GlColor* color, const GLint* values) {
    __glClampIntColorUnit(ctx, color, values);
}

// Reads four values, so it may be used only for names whose count is 4.
template <class T>
GlCoord toPlane(const T* values) {
    return {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
            static_cast<float>(values[3])};
}

// Writes the field only if the value is valid, so callers can return the result directly without
// undoing anything.
GLenum storeIf(bool valid, GLenum& field, GLenum value) {
    if (!valid) return GL_INVALID_ENUM;
    field = value;
    return GL_NO_ERROR;
}

// The four mipmap filters have consecutive values, which is why a range test covers them. Only
// minification may use them: GL_LINEAR_MIPMAP_LINEAR as a magnification filter gives
// GL_INVALID_ENUM.
GLenum setFilter(GLenum& field, GLenum filter, bool mayUseMipmaps) {
    const bool mipmapped = inRange(filter, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR);
    return storeIf(isOneOf(filter, GL_NEAREST, GL_LINEAR) || (mipmapped && mayUseMipmaps), field, filter);
}

GLenum setWrap(GLenum& field, GLenum wrap) { return storeIf(isOneOf(wrap, GL_CLAMP, GL_REPEAT), field, wrap); }

// Reads one value for each name except the border colour, which takes four. An unknown name
// changes nothing.
template <class T>
GLenum setBlockField(const GlContext* ctx, GlTexParamBlock& block, GLenum pname, const T* params) {
    switch (pname) {
    case GL_TEXTURE_MAG_FILTER: return setFilter(block.params.magFilter, toEnum(*params), false);
    case GL_TEXTURE_MIN_FILTER: return setFilter(block.params.minFilter, toEnum(*params), true);
    case GL_TEXTURE_WRAP_S: return setWrap(block.params.wrapS, toEnum(*params));
    case GL_TEXTURE_WRAP_T: return setWrap(block.params.wrapT, toEnum(*params));
    case GL_TEXTURE_BORDER_COLOR: loadUnitColor(ctx, &block.params.borderColor, params); return GL_NO_ERROR;
    // Out-of-range priorities are clamped instead of refused: 1.5 is stored as 1 and -2 as 0.
    case GL_TEXTURE_PRIORITY: block.priority = clampFromZero<float>(*params, 1); return GL_NO_ERROR;
    default: return GL_INVALID_ENUM;
    }
}

// A target without a parameter block is a bad enum. The parameters are applied to the bound
// texture only after the block has accepted the new value, so an error never reaches the texture.
template <class T>
GLenum setTexParameter(GlContext* ctx, GLenum target, GLenum pname, const T* params) {
    GlTexParamBlock* block = __glGetTexParamBlock(ctx, target);
    if (!block) return GL_INVALID_ENUM;
    if (const GLenum error = setBlockField(ctx, *block, pname, params)) return error;
    applyTexParams(ctx, __glGetBoundTexture(ctx, target), *block);
    return GL_NO_ERROR;
}

template <class T>
GLenum setTexEnv(GlContext* ctx, GLenum target, GLenum pname, const T* params) {
    // The accepted targets are consecutive, one for each environment, and the distance from
    // GL_TEXTURE_ENV is the index into texEnv. With a limit of 1, only GL_TEXTURE_ENV itself
    // passes.
    if (!inRange(target, GL_TEXTURE_ENV, GL_TEXTURE_ENV + ctx->limits.textureEnvs - 1)) return GL_INVALID_ENUM;
    GlTexEnvState& env = ctx->state.texture.texEnv[target - GL_TEXTURE_ENV];
    if (pname == GL_TEXTURE_ENV_MODE) {
        const GLenum mode = toEnum(*params);
        return storeIf(isOneOf(mode, GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE, GL_ADD), env.mode, mode);
    }
    if (pname != GL_TEXTURE_ENV_COLOR) return GL_INVALID_ENUM;
    loadUnitColor(ctx, &env.color, params);
    // Scales the colour in place, with the same array as source and destination, so it must follow
    // the clamp to the unit range.
    __glScaleColor(ctx, &env.color, env.color.data());
    return GL_NO_ERROR;
}

template <class T>
GLenum setTexGen(GlContext* ctx, GLenum coord, GLenum pname, const T* params) {
    // GL_S to GL_Q are consecutive, so this test also keeps the index below within 0 to 3.
    if (!inRange(coord, GL_S, GL_Q)) return GL_INVALID_ENUM;
    GlTexGen& gen = ctx->state.texture.texGen[coord - GL_S];
    switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
        const GLenum mode = toEnum(*params);
        // A sphere map yields just two coordinates, so asking for it on GL_R or GL_Q is a bad
        // enum.
        const bool sphereMap = mode == GL_SPHERE_MAP && isOneOf(coord, GL_S, GL_T);
        return storeIf(sphereMap || isOneOf(mode, GL_EYE_LINEAR, GL_OBJECT_LINEAR), gen.mode, mode);
    }
    case GL_OBJECT_PLANE: gen.objectPlane = toPlane(params); return GL_NO_ERROR;
    case GL_EYE_PLANE: {
        const GlCoord plane = toPlane(params);
        // The plane is transformed by the inverse of the modelview matrix in force now, and the
        // result is what is stored. Later changes to the matrix do not move it, whereas the object
        // plane is kept as given.
        const GlMatrix& inverse = modelviewInverse(ctx);
        inverse.xform4(&gen.eyePlane, &plane, &inverse);
        return GL_NO_ERROR;
    }
    default: return GL_INVALID_ENUM;
    }
}

// The entry points pass a setter template by name; T comes from the parameter argument and picks
// the matching instance.
template <class T>
using Setter = GLenum (*)(GlContext* ctx, GLenum target, GLenum pname, const T* params);

template <class T>
void setVector(Setter<T> set, GLenum target, GLenum pname, const T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Vertices gathered so far belong to the old state, so they have to go out before the setter
    // changes it.
    flushVertexCache(ctx);
    // A failed setter skips the dirty mark, as there is no new state to take up.
    if (const GLenum error = set(ctx, target, pname, params)) return __glSetError(error);
    markDirty(ctx, kDirtyGeneral);
}

template <class T>
void setScalar(Setter<T> set, int32_t (*countValues)(GLenum), GLenum target, GLenum pname, T param) {
    // The setters read four values for colours and planes, but only one exists here. Refusing
    // every count but 1 keeps them from reading past param, and it also catches unknown names,
    // whose count is -1.
    if (countValues(pname) != 1) return __glSetError(GL_INVALID_ENUM);
    setVector(set, target, pname, &param);
}

}  // namespace

// The two filters and two wrap modes form one consecutive range; the priority lies outside it and
// is tested separately.
int32_t __glCountTexParameterfValues(GLenum pname) {
    if (pname == GL_TEXTURE_BORDER_COLOR) return 4;
    return inRange(pname, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_T) || pname == GL_TEXTURE_PRIORITY ? 1 : -1;
}

int32_t __glCountTexEnvfValues(GLenum pname) {
    return pname == GL_TEXTURE_ENV_MODE ? 1 : pname == GL_TEXTURE_ENV_COLOR ? 4 : -1;
}

// The two planes take four coefficients each, so they can be set only through the vector commands.
int32_t __glCountTexGenfValues(GLenum pname) {
    return pname == GL_TEXTURE_GEN_MODE ? 1 : isOneOf(pname, GL_OBJECT_PLANE, GL_EYE_PLANE) ? 4 : -1;
}

void GLAPIENTRY glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    setScalar(setTexParameter, __glCountTexParameterfValues, target, pname, param);
}

void GLAPIENTRY glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
    setVector(setTexParameter, target, pname, params);
}

// Uses the integer name for the count function, which is an alias of the float one: the count
// depends on the parameter, not on the argument type.
void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    setScalar(setTexParameter, __glCountTexParameteriValues, target, pname, param);
}

void GLAPIENTRY glTexParameteriv(GLenum target, GLenum pname, const GLint* params) {
    setVector(setTexParameter, target, pname, params);
}

void GLAPIENTRY glTexEnvf(GLenum target, GLenum pname, GLfloat param) {
    setScalar(setTexEnv, __glCountTexEnvfValues, target, pname, param);
}

void GLAPIENTRY glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
    setVector(setTexEnv, target, pname, params);
}

void GLAPIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
    setScalar(setTexEnv, __glCountTexEnviValues, target, pname, param);
}

void GLAPIENTRY glTexEnviv(GLenum target, GLenum pname, const GLint* params) {
    setVector(setTexEnv, target, pname, params);
}

// The coordinate takes the place of the target in the shared setters' signature.
void GLAPIENTRY glTexGend(GLenum coord, GLenum pname, GLdouble param) {
    setScalar(setTexGen, __glCountTexGendValues, coord, pname, param);
}

void GLAPIENTRY glTexGendv(GLenum coord, GLenum pname, const GLdouble* params) {
    setVector(setTexGen, coord, pname, params);
}

void GLAPIENTRY glTexGenf(GLenum coord, GLenum pname, GLfloat param) {
    setScalar(setTexGen, __glCountTexGenfValues, coord, pname, param);
}

void GLAPIENTRY glTexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
    setVector(setTexGen, coord, pname, params);
}

void GLAPIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param) {
    setScalar(setTexGen, __glCountTexGeniValues, coord, pname, param);
}

void GLAPIENTRY glTexGeniv(GLenum coord, GLenum pname, const GLint* params) {
    setVector(setTexGen, coord, pname, params);
}

}  // namespace sarne
