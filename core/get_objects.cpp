// The queries for lights, materials, clip planes, evaluator maps, pixel maps and the polygon stipple.
#include <limits>

#include "core/color_convert.h"
#include "core/command.h"
#include "core/get_convert.h"
#include "core/lighting_commands.h"
#include "pixel/image_layout.h"

namespace sarne {
namespace {

// The entry points below pass a pointer, and its type decides T, so one body serves the float and
// the integer form. Every path that raises an error returns before anything is written to params,
// so the caller's values stay as they were.
template <class T>
void getLight(GLenum lightName, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GlLightParams* light = findLight(ctx, lightName);
    if (!light) return __glSetError(GL_INVALID_ENUM);
    const Answer<T> answer{ctx, params};
    switch (pname) {
    // Light colours are kept in buffer units, so they need the context to be turned back into the
    // application's scale. The remaining values are plain floats, rounded for the integer form.
    case GL_AMBIENT: return answer.bufferColor(light->ambient);
    case GL_DIFFUSE: return answer.bufferColor(light->diffuse);
    case GL_SPECULAR: return answer.bufferColor(light->specular);
    case GL_POSITION: return answer.reals(light->eyePosition.data(), 4);
    case GL_SPOT_DIRECTION: return answer.reals(light->spotDirection.data(), 3);
    case GL_SPOT_EXPONENT: return answer.real(light->spotExponent);
    case GL_SPOT_CUTOFF: return answer.real(light->spotCutoff);
    case GL_CONSTANT_ATTENUATION: return answer.real(light->constantAttenuation);
    case GL_LINEAR_ATTENUATION: return answer.real(light->linearAttenuation);
    case GL_QUADRATIC_ATTENUATION: return answer.real(light->quadraticAttenuation);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

template <class T>
void getMaterial(GLenum face, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // GL_FRONT_AND_BACK is an error here, because one query can report one face.
    if (!isOneOf(face, GL_FRONT, GL_BACK)) return __glSetError(GL_INVALID_ENUM);
    const GlMaterial& material = face == GL_FRONT ? ctx->state.lighting.front : ctx->state.lighting.back;
    // Three separate members gathered into one array, since GL_COLOR_INDEXES answers them
    // together, in the order ambient, diffuse, specular.
    const float indexes[] = {material.ambientIndex, material.diffuseIndex, material.specularIndex};
    const Answer<T> answer{ctx, params};
    switch (pname) {
    case GL_AMBIENT: return answer.components(material.ambient.data(), 4);
    case GL_DIFFUSE: return answer.components(material.diffuse.data(), 4);
    case GL_SPECULAR: return answer.components(material.specular.data(), 4);
    // Unlike the three colours above, emission is kept in buffer units. Reading it with
    // components() would report it in the wrong scale.
    case GL_EMISSION: return answer.bufferColor(material.emission);
    case GL_SHININESS: return answer.real(material.shininess);
    case GL_COLOR_INDEXES: return answer.reals(indexes, 3);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

// An evaluator map of one or two parameters.
struct MapView {
    // 1 or 2: how many entries of orders GL_ORDER reports, and half as many as the domain values
    // GL_DOMAIN reports.
    int parameters;
    int components;
    // The second order is 1 for a one-parameter map, so that the product in getMap holds for both
    // kinds.
    GLint orders[2];
    float domain[4];
    // Borrowed from the context's evaluators, not owned.
    const float* points;
};

// The last two domain values become zero and are not reported, as GL_DOMAIN writes 2 * 1 values
// for such a map.
MapView viewOf(const GlMap1& map, const float* points) {
    return {1, map.components, {map.order, 1}, {map.u1, map.u2}, points};
}

MapView viewOf(const GlMap2& map, const float* points) {
    return {2, map.components, {map.uorder, map.vorder}, {map.u1, map.u2, map.v1, map.v2}, points};
}

template <class T>
void getMap(GLenum target, GLenum query, T* values) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GlEvaluators& maps = ctx->evaluators;
    // The subtraction is unsigned, so a target below the base wraps to a huge number and one
    // comparison tests both ends. GL_MAP1_COLOR_4 gives index1 = 0 and index2 = 4294967264, which
    // selects the one-parameter map.
    const uint32_t index1 = target - GL_MAP1_COLOR_4, index2 = target - GL_MAP2_COLOR_4;
    if (index1 >= kMapCount && index2 >= kMapCount) return __glSetError(GL_INVALID_ENUM);
    const MapView map = index1 < kMapCount ? viewOf(maps.map1[index1], maps.points1[index1])
                                           : viewOf(maps.map2[index2], maps.points2[index2]);
    const Answer<T> answer{ctx, values};
    switch (query) {
    // A two-parameter map of orders 4 and 4 with 3 components gives 4 * 4 * 3 = 48 values; a
    // one-parameter map of order 4 gives 4 * 1 * 3 = 12. The caller's array must have room, as no
    // size is passed.
    case GL_COEFF: return answer.reals(map.points, map.orders[0] * map.orders[1] * map.components);
    case GL_ORDER: return answer.integers(map.orders, map.parameters);
    case GL_DOMAIN: return answer.reals(map.domain, 2 * map.parameters);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

// The integer forms undo what glPixelMapuiv and glPixelMapusv do: 1.0 is the type's largest value.
template <class T>
T colorMapEntry(float value) {
    if constexpr (std::is_floating_point_v<T>) {
        return value;
    } else {
        // 64 bits hold GLuint's largest value, 4294967295, as a signed number.
        constexpr int64_t kMax = std::numeric_limits<T>::max();
        // The product is taken in double because a float would round 4294967295 up to 4294967296.
        // The clamp must come before the cast, which would wrap a value outside T's range. For
        // GLushort, 1.0 becomes 65535.
        return static_cast<T>(clampFromZero(roundToInt64(double{value} * kMax), kMax));
    }
}

template <class T>
void getPixelMap(GLenum name, T* values) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The ten map names are consecutive, so the distance from the first is the index into maps:
    // GL_PIXEL_MAP_I_TO_R gives 2.
    if (!inRange(name, GL_PIXEL_MAP_I_TO_I, GL_PIXEL_MAP_A_TO_A)) return __glSetError(GL_INVALID_ENUM);
    const GlPixelMap& map = ctx->state.pixel.maps[name - GL_PIXEL_MAP_I_TO_I];
    // These two maps hold integers and the others hold floats. The choice decides which accessor
    // may read the entries.
    const bool holdsIndexes = isOneOf(name, GL_PIXEL_MAP_I_TO_I, GL_PIXEL_MAP_S_TO_S);
    // Writes map.size entries; the application learns that number from the matching size query,
    // such as GL_PIXEL_MAP_I_TO_I_SIZE. Indexes go out unscaled.
    for (int i = 0; i < map.size; ++i) {
        values[i] = holdsIndexes ? static_cast<T>(map.integers()[i]) : colorMapEntry<T>(map.floats()[i]);
    }
}

// A second name for the function that glGetTexImage calls directly. With auto, it must not become
// overloaded, or the type could not be deduced.
constexpr auto __glInitPackSpan = __glDescribePackImage;

}  // namespace

void GLAPIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat* params) { getLight(light, pname, params); }
void GLAPIENTRY glGetLightiv(GLenum light, GLenum pname, GLint* params) { getLight(light, pname, params); }

void GLAPIENTRY glGetMaterialfv(GLenum face, GLenum pname, GLfloat* params) { getMaterial(face, pname, params); }
void GLAPIENTRY glGetMaterialiv(GLenum face, GLenum pname, GLint* params) { getMaterial(face, pname, params); }

void GLAPIENTRY glGetMapdv(GLenum target, GLenum query, GLdouble* v) { getMap(target, query, v); }
void GLAPIENTRY glGetMapfv(GLenum target, GLenum query, GLfloat* v) { getMap(target, query, v); }
void GLAPIENTRY glGetMapiv(GLenum target, GLenum query, GLint* v) { getMap(target, query, v); }

void GLAPIENTRY glGetPixelMapfv(GLenum map, GLfloat* values) { getPixelMap(map, values); }
void GLAPIENTRY glGetPixelMapuiv(GLenum map, GLuint* values) { getPixelMap(map, values); }
void GLAPIENTRY glGetPixelMapusv(GLenum map, GLushort* values) { getPixelMap(map, values); }

void GLAPIENTRY glGetClipPlane(GLenum plane, GLdouble* equation) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The upper end depends on the context: with a limit of 6, the last name accepted is
    // GL_CLIP_PLANE0 + 5.
    if (!inRange(plane, GL_CLIP_PLANE0, GL_CLIP_PLANE0 + ctx->limits.maxClipPlanes - 1)) {
        return __glSetError(GL_INVALID_ENUM);
    }
    // The planes are stored as floats, so the doubles written carry no more than float precision.
    Answer<GLdouble>{ctx, equation}.reals(ctx->state.transform.clipPlanes[plane - GL_CLIP_PLANE0].data(), 4);
}

void GLAPIENTRY glGetPolygonStipple(GLubyte* mask) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    GlPixelSpan span{};
    __glInitPackSpan(ctx, &span, kStippleSize, kStippleSize, GL_COLOR_INDEX, GL_BITMAP, mask);
    // The pattern lies in the context's own memory, so its side of the span is described apart
    // from the application's.
    span.src = ownImageSide(GL_COLOR_INDEX, GL_BITMAP, ctx->state.polygonStipple.rows, kStippleSize);
    // The layouts are worked out from the descriptions, so both sides must be filled in before
    // these two calls, and both calls must come before the copy.
    __glComputeDstImageLayout(&span);
    __glComputeSrcImageLayout(&span);
    // An index shift, offset or map would turn the pattern into another.
    ctx->procs.pixelsToMemory(ctx, &span, /*applyTransfer=*/false);
}

}  // namespace sarne
