// The evaluator maps and the glMap commands that define them.
#include "geometry/eval_maps.h"

#include <algorithm>

#include "core/command.h"
#include "core/memory.h"
#include "fpu.h"

namespace sarne {
namespace {

// Holds the control points and domains of the evaluator maps and carries out glMap. Each target
// has a shape in ctx->evaluators and a separately allocated array of packed floats, both found by
// the target's distance from the first colour target. The glMap entry points go through map1 or
// map2, which validate and resize through the set-up functions and only then pack the
// application's strided points. __glInitEvaluators has to run first, because set-up takes the
// component count from the existing map and resizes an existing array.
struct MapKind {
    int32_t components;
    float defaultPoint[4];
};

// Rows follow the order of the GL target values, which run the same way for one and two
// dimensions. GL_MAP1_VERTEX_3 is seven past GL_MAP1_COLOR_4, so it finds the row with 3
// components.
constexpr MapKind kMapKinds[kMapCount] = {
    {4, {1, 1, 1, 1}},  // colour
    {1, {1}},           // index
    {3, {0, 0, 1}},     // normal
    {1, {0}},           // s
    {2, {0, 0}},        // s, t
    {3, {0, 0, 0}},     // s, t, r
    {4, {0, 0, 0, 1}},  // s, t, r, q
    {3, {0, 0, 0}},     // x, y, z
    {4, {0, 0, 0, 1}},  // x, y, z, w
};

// A default map has order 1, so a single point is its whole array. Returns null when the
// allocation fails.
float* newDefaultPoint(GlContext* ctx, const MapKind& kind) {
    auto* point = static_cast<float*>(ctx->allocators.alloc(ctx, kind.components * sizeof(float)));
    if (point) std::copy_n(kind.defaultPoint, kind.components, point);
    return point;
}

template <class T>
void packPoints(int32_t components, int32_t uorder, int32_t vorder, size_t ustride, size_t vstride, const T* source,
                float* packed) {
    // With 3 components, a vorder of 2, a ustride of 10 and a vstride of 4, a packed row takes 6
    // floats; point (1, 1) is read at source + 14 and lands at packed + 9.
    const size_t rowValues = vorder * components;
    // When the source has no gaps in either direction, its layout is already the packed one and a
    // single copy does. Doubles are converted to float on either path.
    if (vstride == static_cast<size_t>(components) && ustride == rowValues) {
        std::copy_n(source, uorder * rowValues, packed);
        return;
    }
    for (int32_t i = 0; i < uorder; ++i) {
        for (int32_t j = 0; j < vorder; ++j)
            packed = std::copy_n(source + i * ustride + j * vstride, components, packed);
    }
}

// A failure keeps the old points.
bool resizePoints(GlContext* ctx, float*& points, int32_t count) {
    // The result goes into a temporary first: assigning a null straight to points would lose the
    // old array.
    void* resized = ctx->allocators.realloc(ctx, points, count * sizeof(float));
    if (resized) points = static_cast<float*>(resized);
    return resized;
}

// Returning nullptr_t lets both set-up functions return this directly, whatever their pointer
// type.
std::nullptr_t refuse(GLenum error) {
    __glSetError(error);
    return nullptr;
}

// Both give the map its new shape and room for its points, or record an error, change nothing and return null.
GlMap1* __glSetUpMap1(GlContext* ctx, GLenum target, int32_t order, float u1, float u2, int32_t stride) {
    // The target is checked first because the index into the map arrays is derived from it.
    if (!inRange(target, GL_MAP1_COLOR_4, GL_MAP1_VERTEX_4)) return refuse(GL_INVALID_ENUM);
    const uint32_t index = target - GL_MAP1_COLOR_4;
    GlMap1& map = ctx->evaluators.map1[index];
    // This also bounds the order by maxEvalOrder before it enters the size computation below.
    if (!isValidMapAxis(ctx, map.components, order, u1, u2, stride)) return refuse(GL_INVALID_VALUE);
    // The resize comes after every other check, since it is the first step that changes anything.
    // From here the array no longer fits the old shape, so the new one is stored at once.
    if (!resizePoints(ctx, ctx->evaluators.points1[index], __glCountMap1Points(map.components, order))) {
        return refuse(GL_OUT_OF_MEMORY);
    }
    map = {map.components, order, u1, u2};
    return &map;
}

GlMap2* __glSetUpMap2(GlContext* ctx, GLenum target, int32_t uorder, int32_t vorder, float u1, float u2, float v1,
                      float v2, int32_t ustride, int32_t vstride) {
    if (!inRange(target, GL_MAP2_COLOR_4, GL_MAP2_VERTEX_4)) return refuse(GL_INVALID_ENUM);
    const uint32_t index = target - GL_MAP2_COLOR_4;
    GlMap2& map = ctx->evaluators.map2[index];
    // Each stride only has to cover one point, so rows may interleave: either u or v can be the
    // tighter direction in the application's array.
    if (!isValidMapAxis(ctx, map.components, uorder, u1, u2, ustride) ||
        !isValidMapAxis(ctx, map.components, vorder, v1, v2, vstride)) {
        return refuse(GL_INVALID_VALUE);
    }
    if (!resizePoints(ctx, ctx->evaluators.points2[index], __glCountMap2Points(map.components, uorder, vorder))) {
        return refuse(GL_OUT_OF_MEMORY);
    }
    map = {map.components, uorder, vorder, u1, u2, v1, v2};
    return &map;
}

// Two doubles that round to one float make an empty domain, hence the explicit rounding.
template <class T>
void map1(GLenum target, T u1, T u2, GLint stride, GLint order, const T* points) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GlMap1* map = __glSetUpMap1(ctx, target, order, roundToFloat(u1), roundToFloat(u2), stride);
    if (!map) return;
    // A one-dimensional map is packed as a grid with a single v point, whose vstride of components
    // leaves only the u stride to decide whether one copy will do. The array is fetched from the
    // context after set-up, because the resize may have moved it.
    packPoints(map->components, order, 1, stride, map->components, points,
               ctx->evaluators.points1[target - GL_MAP1_COLOR_4]);
}

template <class T>
void map2(GLenum target, T u1, T u2, GLint ustride, GLint uorder, T v1, T v2, GLint vstride, GLint vorder,
          const T* points) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The arguments are regrouped here: glMap2 gives everything for u and then everything for v,
    // while set-up takes orders, domains and strides in pairs.
    const GlMap2* map = __glSetUpMap2(ctx, target, uorder, vorder, roundToFloat(u1), roundToFloat(u2), roundToFloat(v1),
                                      roundToFloat(v2), ustride, vstride);
    if (!map) return;
    packPoints(map->components, uorder, vorder, ustride, vstride, points,
               ctx->evaluators.points2[target - GL_MAP2_COLOR_4]);
}

}  // namespace

bool __glInitEvaluators(GlContext* ctx) {
    constexpr GlGridAxis kUnitGrid{0, 1, 1};
    ctx->state.eval = {kUnitGrid, kUnitGrid, kUnitGrid};

    GlEvaluators& evaluators = ctx->evaluators;
    for (int index = 0; index < kMapCount; ++index) {
        const MapKind& kind = kMapKinds[index];
        // Order 1 over the domain 0 to 1 makes a constant map that yields the default point.
        evaluators.map1[index] = {kind.components, 1, 0, 1};
        evaluators.map2[index] = {kind.components, 1, 1, 0, 1, 0, 1};
        evaluators.points1[index] = newDefaultPoint(ctx, kind);
        evaluators.points2[index] = newDefaultPoint(ctx, kind);
        // Both allocations are stored before the test, so one that succeeded stays reachable for
        // __glFreeEvaluators.
        if (!evaluators.points1[index] || !evaluators.points2[index]) return false;
    }
    return true;
}

void __glFreeEvaluators(GlContext* ctx) {
    // Iterating by reference hands freeAndClear the context's own pointers, not copies.
    for (float*& points : ctx->evaluators.points1) freeAndClear(ctx, points);
    for (float*& points : ctx->evaluators.points2) freeAndClear(ctx, points);
}

// Reads the constant table rather than a context, so it works without a current one.
int32_t __glGetMapDimension(GLenum target) {
    if (inRange(target, GL_MAP1_COLOR_4, GL_MAP1_VERTEX_4)) return kMapKinds[target - GL_MAP1_COLOR_4].components;
    if (inRange(target, GL_MAP2_COLOR_4, GL_MAP2_VERTEX_4)) return kMapKinds[target - GL_MAP2_COLOR_4].components;
    return -1;
}

// The four packing functions check nothing. The caller must have validated orders and strides, and
// packed must have room for the number of floats that __glCountMap1Points or __glCountMap2Points
// gives.
void __glCopyMap1Points(int32_t components, int32_t order, int32_t stride, const float* source, float* packed) {
    packPoints(components, order, 1, stride, components, source, packed);
}

void __glConvertMap1Points(int32_t components, int32_t order, int32_t stride, const double* source, float* packed) {
    packPoints(components, order, 1, stride, components, source, packed);
}

void __glCopyMap2Points(int32_t components, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                        const float* source, float* packed) {
    packPoints(components, uorder, vorder, ustride, vstride, source, packed);
}

void __glConvertMap2Points(int32_t components, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                           const double* source, float* packed) {
    packPoints(components, uorder, vorder, ustride, vstride, source, packed);
}

// If the command is refused, the application's points are not read.
void GLAPIENTRY glMap1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points) {
    map1(target, u1, u2, stride, order, points);
}

void GLAPIENTRY glMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points) {
    map1(target, u1, u2, stride, order, points);
}

void GLAPIENTRY glMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
                        GLint vstride, GLint vorder, const GLfloat* points) {
    map2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void GLAPIENTRY glMap2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2,
                        GLint vstride, GLint vorder, const GLdouble* points) {
    map2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

}  // namespace sarne
