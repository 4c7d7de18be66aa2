// The evaluator maps' life cycle, and the packing of control points, which display lists share.
#pragma once

#include "context.h"

namespace sarne {

// Sets the default maps and grids. False when memory ran out; __glFreeEvaluators then frees what there is.
bool __glInitEvaluators(GlContext* ctx);
void __glFreeEvaluators(GlContext* ctx);

// The components of a control point of a one- or two-dimensional map target; -1 for any other value.
int32_t __glGetMapDimension(GLenum target);

// Whether glMap takes these arguments for one of its parameters.
template <class T>
bool isValidMapAxis(const GlContext* ctx, int32_t components, int32_t order, T from, T to, int32_t stride) {
    return order >= 1 && order <= ctx->limits.maxEvalOrder && from != to && stride >= components;
}

// Floats in the packed control points.
constexpr int32_t __glCountMap1Points(int32_t components, int32_t order) { return components * order; }
constexpr int32_t __glCountMap2Points(int32_t components, int32_t uorder, int32_t vorder) {
    return components * uorder * vorder;
}

// Pack the application's points, whose strides count values, with u outermost.
void __glCopyMap1Points(int32_t components, int32_t order, int32_t stride, const float* source, float* packed);
void __glConvertMap1Points(int32_t components, int32_t order, int32_t stride, const double* source, float* packed);
void __glCopyMap2Points(int32_t components, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                        const float* source, float* packed);
void __glConvertMap2Points(int32_t components, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                           const double* source, float* packed);

}  // namespace sarne
