// Matrix and vector arithmetic.
#pragma once

#include "geometry/float_bits.h"
#include "matrix.h"
#include "vertex.h"

namespace sarne {

constexpr float kRadiansPerDegree = 0.0174532924f;

// Copies the values and the type; the window size and the transforms stay.
void __glDuplicateMatrix(GlMatrix* result, const GlMatrix* source);
void __glMakeIdentityMatrix(GlMatrix* result);

// result = b x a, which applies a first. The result may be either factor; its type is left alone.
void __glMultiplyMatrices(GlMatrix* result, const GlMatrix* a, const GlMatrix* b);
void __glCombineMatrixTypes(GlMatrix* result, const GlMatrix* a, const GlMatrix* b);

// Stores the transpose of the inverse. A singular source changes only the result's type.
void __glInvertMatrix(GlMatrix* result, const GlMatrix* source);

// An estimate, good to about five digits. Zero and NaN give the zero vector. The result may be the source.
void __glNormalizeVector3(float* result, const float* source);

// 0 for n <= 1.
int __glFloorLog2(uint32_t n);

inline float reciprocalOrZero(float value) { return value != 0 ? 1 / value : 0; }

// The dot product of x, y and z.
template <class A, class B>
inline float dot3(const A& a, const B& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float dot4(const GlCoord& a, const GlCoord& b) { return dot3(a, b) + a.w * b.w; }

}  // namespace sarne
