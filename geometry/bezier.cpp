// Bezier evaluation: sums of control points weighted with the Bernstein polynomials.
#include "geometry/bezier.h"

#include "context.h"
#include "fpu.h"

namespace sarne {
namespace {

// From the `degree` values of degree - 1 to the degree + 1 values of `degree`: B[i] = (1 - t) B[i] + t B[i - 1].
void raiseDegree(int32_t degree, float* basis, float t) {
    // The raise works in place. With degree 2 and t = 0.25, {0.75, 0.25} becomes {0.5625, 0.375,
    // 0.0625}, which again sums to 1.
    const float s = roundToFloat(1 - t);
    float carried = 0;
    for (int32_t i = 0; i < degree; ++i) {
        // The old value is read before its slot is overwritten, because it also feeds the next
        // slot through `carried`.
        const float lower = basis[i];
        basis[i] = s * lower + carried;
        carried = roundToFloat(t * lower);
    }
    basis[degree] = carried;
}

const BernsteinBasis& basisAt(BernsteinBasis& cached, int32_t order, float parameter, float from, float to,
                              bool withDerivatives) {
    const float t = roundToFloat((parameter - from) / (to - from));
    // Order 0 marks an empty cache and fails first for any real order, before the unset
    // `parameter` is read. Values kept with derivatives also serve a caller that wants none, but
    // not the reverse.
    if (cached.order == order && cached.parameter == t && (cached.hasDerivatives || !withDerivatives)) return cached;

    cached.order = order;
    cached.parameter = t;
    cached.hasDerivatives = withDerivatives;
    if (withDerivatives) {
        __glBernsteinBasisDerivs(order, cached.values, t, cached.derivatives);
    } else {
        __glBernsteinBasis(order, cached.values, t);
    }
    return cached;
}

// One component of `count` consecutive control points, weighted.
float weightedSum(const float* component, int32_t components, const float* weights, int32_t count) {
    float sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += component[i * components] * weights[i];
    return sum;
}

}  // namespace

void __glBernsteinBasis(int32_t order, float* basis, float t) {
    basis[0] = 1;
    for (int32_t degree = 1; degree < order; ++degree) raiseDegree(degree, basis, t);
}

// The derivative of a Bernstein polynomial is proportional to the difference of its two parents, a degree lower.
void __glBernsteinBasisDerivs(int32_t order, float* basis, float t, float* derivatives) {
    const int32_t degree = order - 1;
    // `basis` holds the parents until the derivatives are taken. For order 3 and t = 0.25 the
    // parents are {0.75, 0.25} and the derivatives {-0.75, 0.5, 0.25}, which sum to 0.
    __glBernsteinBasis(degree, basis, t);
    for (int32_t i = 0; i <= degree; ++i) derivatives[i] = (i > 0 ? basis[i - 1] : 0) - (i < degree ? basis[i] : 0);
    // For order 1 the raise would overwrite the constant 1 with 0.
    if (degree > 0) raiseDegree(degree, basis, t);
}

void __glEvalMap1(BasisCache& cache, const GlMap1& map, float u, float* out, const float* points) {
    const BernsteinBasis& basis = basisAt(cache.u, map.order, u, map.u1, map.u2, false);
    for (int32_t c = 0; c < map.components; ++c)
        out[c] = weightedSum(points + c, map.components, basis.values, map.order);
}

void __glEvalMap2(BasisCache& cache, const GlMap2& map, float u, float v, float* out, const float* points) {
    const BernsteinBasis& alongU = basisAt(cache.u, map.uorder, u, map.u1, map.u2, false);
    const BernsteinBasis& alongV = basisAt(cache.v, map.vorder, v, map.v1, map.v2, false);
    for (int32_t c = 0; c < map.components; ++c) {
        const float* row = points + c;
        float value = 0;
        // A row holds the `vorder` points of one u index: with vorder 4 and 3 components, rows
        // start 12 floats apart.
        for (int32_t i = 0; i < map.uorder; ++i, row += map.vorder * map.components) {
            value += alongU.values[i] * weightedSum(row, map.components, alongV.values, map.vorder);
        }
        out[c] = value;
    }
}

void __glEvalMap2Derivatives(BasisCache& cache, const GlMap2& map, float u, float v, float* out, float* du, float* dv,
                             const float* points) {
    const BernsteinBasis& alongU = basisAt(cache.u, map.uorder, u, map.u1, map.u2, true);
    const BernsteinBasis& alongV = basisAt(cache.v, map.vorder, v, map.v1, map.v2, true);
    for (int32_t c = 0; c < map.components; ++c) {
        const float* row = points + c;
        float value = 0, byU = 0, byV = 0;
        for (int32_t i = 0; i < map.uorder; ++i, row += map.vorder * map.components) {
            // The sum along v serves both the value and the u derivative; only the v derivative
            // needs a second pass over the row.
            const float rowValue = weightedSum(row, map.components, alongV.values, map.vorder);
            value += alongU.values[i] * rowValue;
            byU += alongU.derivatives[i] * rowValue;
            byV += alongU.values[i] * weightedSum(row, map.components, alongV.derivatives, map.vorder);
        }
        out[c] = value;
        du[c] = byU;
        dv[c] = byV;
    }
}

// The quotient rule, without its denominator w^2.
void __glHomogeneousDerivatives(const GlCoord& point, GlCoord& du, GlCoord& dv) {
    // Stops before w, so each axis reads the untouched du.w and dv.w although the derivatives are
    // overwritten in place.
    for (int axis = 0; axis < 3; ++axis) {
        du[axis] = du[axis] * point.w - point[axis] * du.w;
        dv[axis] = dv[axis] * point.w - point[axis] * dv.w;
    }
}

void __glCrossNormal(GlContext* ctx, GlCoord& normal, const GlCoord& du, const GlCoord& dv) {
    // Computed in full before `normal` is written, so `normal` may be the same object as `du` or
    // `dv`.
    const GlCoord cross{du.y * dv.z - du.z * dv.y, du.z * dv.x - du.x * dv.z, du.x * dv.y - du.y * dv.x, 0};
    ctx->procs.normalize(normal.data(), cross.data());
}

}  // namespace sarne
