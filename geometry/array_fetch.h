// The direct fetchers of the batched way, which convert one array element straight into a vertex.
#pragma once

#include <cstring>

#include "core/color_convert.h"

namespace sarne {

// Element addresses follow from the application's stride, and need not be aligned.
template <ArrayIndex index, class T, int size>
void fetchElement(GlContext* ctx, const void* element, GlVertex* v) {
    // Holds exactly the components the array supplies, so that no byte behind the element is read,
    // which matters for the last element of an array.
    T components[size];
    std::memcpy(components, element, sizeof components);
    // Components the array does not supply keep these defaults: a two-component vertex (3, 4)
    // becomes (3, 4, 0, 1), and a three-component colour gets alpha 1.
    GlCoord value = {0, 0, 0, 1};
    for (int i = 0; i < size; ++i) {
        // Normals and colours go through componentToFloat, while positions, texture coordinates
        // and indices keep their numeric value, so that a GLshort 5 becomes 5.0. The plain cast
        // rounds what a float cannot hold: GLint 16777217 becomes 16777216.0.
        value[i] = index == kNormalArray || index == kColorArray ? componentToFloat(components[i])
                                                                 : static_cast<float>(components[i]);
    }

    // The array index is a template argument, so each instantiation keeps one of these stores and
    // leaves the vertex's other fields as they were.
    if constexpr (index == kVertexArray) v->obj = value;
    if constexpr (index == kNormalArray) v->normal = xyz(value);
    // The colour does not reach the vertex directly but by way of __glScaleClampColor, which also
    // needs the context; this is the one store here that uses it.
    if constexpr (index == kColorArray) __glScaleClampColor(ctx, &v->frontColor, value.data());
    // A colour index travels in the red channel, the same place that a colour array writes. If
    // both are fetched for one vertex, the later fetch decides red.
    if constexpr (index == kIndexArray) v->frontColor.r = value.x;
    if constexpr (index == kTexCoordArray) v->texture = value;
    // This can set the bit but not clear it, so the flags must start without VERTEX_EDGE for a
    // zero element to mean an interior edge. The test uses the raw component, and any nonzero
    // value counts as true.
    if constexpr (index == kEdgeFlagArray) v->flags |= components[0] ? VERTEX_EDGE : 0;
}

// These names are what the format tables refer to: the digit is the component count and the
// letters give the component type. Positions come with two to four components; z defaults to 0 and
// w to 1.
constexpr GlFetchElementProc __glFetchVertex2s = fetchElement<kVertexArray, GLshort, 2>;
constexpr GlFetchElementProc __glFetchVertex2i = fetchElement<kVertexArray, GLint, 2>;
constexpr GlFetchElementProc __glFetchVertex2f = fetchElement<kVertexArray, GLfloat, 2>;
constexpr GlFetchElementProc __glFetchVertex2d = fetchElement<kVertexArray, GLdouble, 2>;
constexpr GlFetchElementProc __glFetchVertex3s = fetchElement<kVertexArray, GLshort, 3>;
constexpr GlFetchElementProc __glFetchVertex3i = fetchElement<kVertexArray, GLint, 3>;
constexpr GlFetchElementProc __glFetchVertex3f = fetchElement<kVertexArray, GLfloat, 3>;
constexpr GlFetchElementProc __glFetchVertex3d = fetchElement<kVertexArray, GLdouble, 3>;
constexpr GlFetchElementProc __glFetchVertex4s = fetchElement<kVertexArray, GLshort, 4>;
constexpr GlFetchElementProc __glFetchVertex4i = fetchElement<kVertexArray, GLint, 4>;
constexpr GlFetchElementProc __glFetchVertex4f = fetchElement<kVertexArray, GLfloat, 4>;
constexpr GlFetchElementProc __glFetchVertex4d = fetchElement<kVertexArray, GLdouble, 4>;

// Normals have three components in every type. The fourth element of the converted value is
// dropped when the normal is stored.
constexpr GlFetchElementProc __glFetchNormal3b = fetchElement<kNormalArray, GLbyte, 3>;
constexpr GlFetchElementProc __glFetchNormal3s = fetchElement<kNormalArray, GLshort, 3>;
constexpr GlFetchElementProc __glFetchNormal3i = fetchElement<kNormalArray, GLint, 3>;
constexpr GlFetchElementProc __glFetchNormal3f = fetchElement<kNormalArray, GLfloat, 3>;
constexpr GlFetchElementProc __glFetchNormal3d = fetchElement<kNormalArray, GLdouble, 3>;

// Colours are the one array that also takes the unsigned short and unsigned int types. The forms
// with three components leave alpha at the default of 1, which passes through __glScaleClampColor
// like the rest.
constexpr GlFetchElementProc __glFetchColor3b = fetchElement<kColorArray, GLbyte, 3>;
constexpr GlFetchElementProc __glFetchColor3ub = fetchElement<kColorArray, GLubyte, 3>;
constexpr GlFetchElementProc __glFetchColor3s = fetchElement<kColorArray, GLshort, 3>;
constexpr GlFetchElementProc __glFetchColor3us = fetchElement<kColorArray, GLushort, 3>;
constexpr GlFetchElementProc __glFetchColor3i = fetchElement<kColorArray, GLint, 3>;
constexpr GlFetchElementProc __glFetchColor3ui = fetchElement<kColorArray, GLuint, 3>;
constexpr GlFetchElementProc __glFetchColor3f = fetchElement<kColorArray, GLfloat, 3>;
constexpr GlFetchElementProc __glFetchColor3d = fetchElement<kColorArray, GLdouble, 3>;
constexpr GlFetchElementProc __glFetchColor4b = fetchElement<kColorArray, GLbyte, 4>;
constexpr GlFetchElementProc __glFetchColor4ub = fetchElement<kColorArray, GLubyte, 4>;
constexpr GlFetchElementProc __glFetchColor4s = fetchElement<kColorArray, GLshort, 4>;
constexpr GlFetchElementProc __glFetchColor4us = fetchElement<kColorArray, GLushort, 4>;
constexpr GlFetchElementProc __glFetchColor4i = fetchElement<kColorArray, GLint, 4>;
constexpr GlFetchElementProc __glFetchColor4ui = fetchElement<kColorArray, GLuint, 4>;
constexpr GlFetchElementProc __glFetchColor4f = fetchElement<kColorArray, GLfloat, 4>;
constexpr GlFetchElementProc __glFetchColor4d = fetchElement<kColorArray, GLdouble, 4>;

// One component each, of which the numeric value is kept: a GLubyte 200 is stored as 200.0.
constexpr GlFetchElementProc __glFetchIndexub = fetchElement<kIndexArray, GLubyte, 1>;
constexpr GlFetchElementProc __glFetchIndexs = fetchElement<kIndexArray, GLshort, 1>;
constexpr GlFetchElementProc __glFetchIndexi = fetchElement<kIndexArray, GLint, 1>;
constexpr GlFetchElementProc __glFetchIndexf = fetchElement<kIndexArray, GLfloat, 1>;
constexpr GlFetchElementProc __glFetchIndexd = fetchElement<kIndexArray, GLdouble, 1>;

// Texture coordinates may have a single component: s = 0.5 is stored as (0.5, 0, 0, 1). The full
// vector is written each time, so nothing of an earlier element's t, r or q survives.
constexpr GlFetchElementProc __glFetchTexCoord1s = fetchElement<kTexCoordArray, GLshort, 1>;
constexpr GlFetchElementProc __glFetchTexCoord1i = fetchElement<kTexCoordArray, GLint, 1>;
constexpr GlFetchElementProc __glFetchTexCoord1f = fetchElement<kTexCoordArray, GLfloat, 1>;
constexpr GlFetchElementProc __glFetchTexCoord1d = fetchElement<kTexCoordArray, GLdouble, 1>;
constexpr GlFetchElementProc __glFetchTexCoord2s = fetchElement<kTexCoordArray, GLshort, 2>;
constexpr GlFetchElementProc __glFetchTexCoord2i = fetchElement<kTexCoordArray, GLint, 2>;
constexpr GlFetchElementProc __glFetchTexCoord2f = fetchElement<kTexCoordArray, GLfloat, 2>;
constexpr GlFetchElementProc __glFetchTexCoord2d = fetchElement<kTexCoordArray, GLdouble, 2>;
constexpr GlFetchElementProc __glFetchTexCoord3s = fetchElement<kTexCoordArray, GLshort, 3>;
constexpr GlFetchElementProc __glFetchTexCoord3i = fetchElement<kTexCoordArray, GLint, 3>;
constexpr GlFetchElementProc __glFetchTexCoord3f = fetchElement<kTexCoordArray, GLfloat, 3>;
constexpr GlFetchElementProc __glFetchTexCoord3d = fetchElement<kTexCoordArray, GLdouble, 3>;
constexpr GlFetchElementProc __glFetchTexCoord4s = fetchElement<kTexCoordArray, GLshort, 4>;
constexpr GlFetchElementProc __glFetchTexCoord4i = fetchElement<kTexCoordArray, GLint, 4>;
constexpr GlFetchElementProc __glFetchTexCoord4f = fetchElement<kTexCoordArray, GLfloat, 4>;
constexpr GlFetchElementProc __glFetchTexCoord4d = fetchElement<kTexCoordArray, GLdouble, 4>;

// GLboolean is an unsigned byte, so the format table lists this one under GL_UNSIGNED_BYTE.
constexpr GlFetchElementProc __glFetchEdgeFlag = fetchElement<kEdgeFlagArray, GLboolean, 1>;

}  // namespace sarne
