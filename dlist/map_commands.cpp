// Recording evaluator maps. Control points lose their strides and become floats, so one replay serves both types.
#include "dlist/copied_commands.h"
#include "dlist/records.h"
#include "geometry/eval_maps.h"

namespace sarne {
namespace {

// The stride is left out because the stored points are packed. With three 4-byte fields the struct
// has no padding, so the headers below end on a 4-byte boundary and floats can follow directly.
struct MapAxis {
    float start, end;
    GLint order;
};

// The packed points begin right behind this header. Their number is not stored: replay works it
// out again from `target` and `u.order`.
struct Map1Header {
    GLenum target;
    MapAxis u;
};

struct Map2Header {
    GLenum target;
    MapAxis u, v;
};

// An axis as the application gives it.
template <class T>
struct GivenAxis {
    // Ends given as doubles are checked in their own type and narrowed only in `stored()`.
    T start, end;
    GLint stride, order;

    bool isValid(const GlContext* ctx, int32_t components) const {
        return isValidMapAxis(ctx, components, order, start, end, stride);
    }
    MapAxis stored() const { return {static_cast<float>(start), static_cast<float>(end), order}; }
};

// `packPoints` is the copying routine for floats or the converting one for doubles. T is deduced
// from `points` alone, since the callers pass the axis as a braced list.
template <auto packPoints, class T>
void recordMap1(Opcode opcode, GLenum target, GivenAxis<T> u, const T* points) {
    GlContext* ctx = currentContext();
    const int32_t components = __glGetMapDimension(target);
    // A negative dimension marks an unknown target. This test comes first because the axis check
    // and the byte count both need a valid dimension.
    if (components < 0) return __glRecordInvalidEnum(ctx);
    if (!u.isValid(ctx, components)) return __glRecordInvalidValue(ctx);
    const uint32_t bytes = __glCountMap1Points(components, u.order) * sizeof(float);
    // The application's points are read here, while recording, so a replay does not depend on its
    // array. The writer is skipped when no record could be allocated.
    addRecordWithData(ctx, opcode, Map1Header{target, u.stored()}, bytes, [&](uint8_t* packed) {
        packPoints(components, u.order, u.stride, points, reinterpret_cast<float*>(packed));
    });
}

template <auto packPoints, class T>
void recordMap2(Opcode opcode, GLenum target, GivenAxis<T> u, GivenAxis<T> v, const T* points) {
    GlContext* ctx = currentContext();
    const int32_t components = __glGetMapDimension(target);
    if (components < 0) return __glRecordInvalidEnum(ctx);
    // Both orders must pass before they enter the size calculation below.
    if (!u.isValid(ctx, components) || !v.isValid(ctx, components)) return __glRecordInvalidValue(ctx);
    const uint32_t bytes = __glCountMap2Points(components, u.order, v.order) * sizeof(float);
    addRecordWithData(ctx, opcode, Map2Header{target, u.stored(), v.stored()}, bytes, [&](uint8_t* packed) {
        packPoints(components, u.order, v.order, u.stride, v.stride, points, reinterpret_cast<float*>(packed));
    });
}

}  // namespace

void GLAPIENTRY __glRecordMap1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order,
                                const GLfloat* points) {
    recordMap1<__glCopyMap1Points>(opcodeOf("Map1f"), target, {u1, u2, stride, order}, points);
}

void GLAPIENTRY __glRecordMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order,
                                const GLdouble* points) {
    recordMap1<__glConvertMap1Points>(opcodeOf("Map1d"), target, {u1, u2, stride, order}, points);
}

void GLAPIENTRY __glRecordMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1,
                                GLfloat v2, GLint vstride, GLint vorder, const GLfloat* points) {
    recordMap2<__glCopyMap2Points>(opcodeOf("Map2f"), target, {u1, u2, ustride, uorder}, {v1, v2, vstride, vorder},
                                   points);
}

void GLAPIENTRY __glRecordMap2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1,
                                GLdouble v2, GLint vstride, GLint vorder, const GLdouble* points) {
    recordMap2<__glConvertMap2Points>(opcodeOf("Map2d"), target, {u1, u2, ustride, uorder}, {v1, v2, vstride, vorder},
                                      points);
}

// Reads the float layout of `recordMap1` and issues Map1f, whatever the suffix in its name. The
// stride passed on is the number of components, as packed points lie back to back.
const uint8_t* __glReplayMap1d(const uint8_t* args) {
    const auto& [target, u] = *argsAs<Map1Header>(args);
    const uint8_t* points = args + sizeof(Map1Header);
    const int32_t components = __glGetMapDimension(target);
    currentContext()->execDispatch->entries.Map1f(target, u.start, u.end, components, u.order, argsAs<float>(points));
    // This must be the same count that `recordMap1` used, or the returned address would miss the
    // end of the points. Whole floats need no padding to words.
    return points + __glCountMap1Points(components, u.order) * sizeof(float);
}

const uint8_t* __glReplayMap2d(const uint8_t* args) {
    const auto& [target, u, v] = *argsAs<Map2Header>(args);
    const uint8_t* points = args + sizeof(Map2Header);
    const int32_t components = __glGetMapDimension(target);
    // Points along v are adjacent, and a step in u skips a full row of them. With 3 components and
    // a v order of 4, the v stride is 3 floats and the u stride 12.
    currentContext()->execDispatch->entries.Map2f(target, u.start, u.end, components * v.order, u.order, v.start, v.end,
                                                  components, v.order, argsAs<float>(points));
    return points + __glCountMap2Points(components, u.order, v.order) * sizeof(float);
}

}  // namespace sarne
