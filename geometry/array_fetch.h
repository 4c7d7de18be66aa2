// The direct fetchers of the batched way, which convert one array element straight into a vertex.
#pragma once

#include <cstring>

#include "core/color_convert.h"

namespace sarne {

// Element addresses follow from the application's stride, and need not be aligned.
template <ArrayIndex index, class T, int size>
void fetchElement(GlContext* ctx, const void* element, GlVertex* v) {
    T components[size];
    std::memcpy(components, element, sizeof components);
    GlCoord value = {0, 0, 0, 1};
    for (int i = 0; i < size; ++i) {
        value[i] = index == kNormalArray || index == kColorArray ? componentToFloat(components[i])
                                                                 : static_cast<float>(components[i]);
    }

    if constexpr (index == kVertexArray) v->obj = value;
    if constexpr (index == kNormalArray) v->normal = xyz(value);
    if constexpr (index == kColorArray) __glScaleClampColor(ctx, &v->frontColor, value.data());
    if constexpr (index == kIndexArray) v->frontColor.r = value.x;
    if constexpr (index == kTexCoordArray) v->texture = value;
    if constexpr (index == kEdgeFlagArray) v->flags |= components[0] ? VERTEX_EDGE : 0;
}

// The formats of packed arrays, which the process routines can read without a fetcher.
constexpr GlFetchElementProc __glFetchVertex3f = fetchElement<kVertexArray, GLfloat, 3>;
constexpr GlFetchElementProc __glFetchNormal3f = fetchElement<kNormalArray, GLfloat, 3>;
constexpr GlFetchElementProc __glFetchTexCoord2f = fetchElement<kTexCoordArray, GLfloat, 2>;

}  // namespace sarne
