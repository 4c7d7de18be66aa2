// Bezier curves and surfaces: the value of one evaluator map at a parameter, and the surface normal.
#pragma once

#include "evaluator_state.h"

namespace sarne {

// The Bernstein polynomials of one order at one normalised parameter.
struct BernsteinBasis {
    static constexpr int kCapacity = 40;  // above any `limits.maxEvalOrder`

    int32_t order = 0;  // none computed yet
    float parameter;
    bool hasDerivatives;
    float values[kCapacity];
    float derivatives[kCapacity];  // divided by order - 1, which a normal does not care about
};

// Lives for one evaluated point, whose maps mostly share their order and domain.
struct BasisCache {
    BernsteinBasis u, v;
};

void __glBernsteinBasis(int32_t order, float* basis, float t);
void __glBernsteinBasisDerivs(int32_t order, float* basis, float t, float* derivatives);

// Each writes `map.components` floats to every output. Derivatives are by the normalised parameters.
void __glEvalMap1(BasisCache& cache, const GlMap1& map, float u, float* out, const float* points);
void __glEvalMap2(BasisCache& cache, const GlMap2& map, float u, float v, float* out, const float* points);
void __glEvalMap2Derivatives(BasisCache& cache, const GlMap2& map, float u, float v, float* out, float* du, float* dv,
                             const float* points);

// Turns the derivatives of a homogeneous point into those of its projection, up to a common factor.
void __glHomogeneousDerivatives(const GlCoord& point, GlCoord& du, GlCoord& dv);

// The unit vector along du x dv.
void __glCrossNormal(GlContext* ctx, GlCoord& normal, const GlCoord& du, const GlCoord& dv);

}  // namespace sarne
