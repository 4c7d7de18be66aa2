// A 4 x 4 matrix that knows how much of itself is trivial, and carries the point transforms that exploit it.
#pragma once

#include "base.h"

namespace sarne {

struct GlMatrix;

// Assigned by the operation that makes a matrix, never found by looking at its values. Types 1 to 4 each promise
// what the smaller ones do; type 5 promises what type 3 does.
enum MatrixType : uint32_t {
    kMatrixGeneral = 0,
    kMatrixAffine = 1,          // the last row is (0, 0, 0, 1)
    kMatrixAffineXY = 2,        // and z does not mix with x and y
    kMatrixScaleTranslate = 3,  // and x and y do not mix
    kMatrixIdentity = 4,
    kMatrixWindowOrtho = 5,  // glOrtho(0, width, 0, height, ...) for a viewport of just that size
};

// Writes all four components. The source is always complete (z = 0 and w = 1 where the point has none) and may be
// the result.
using GlTransformProc = void (*)(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);

struct GlMatrix {
    float m[16];  // row r of column c is m[4 * c + r]
    MatrixType type;
    uint16_t windowWidth, windowHeight;  // of kMatrixWindowOrtho
    GlTransformProc xform2, xform3, xform4;

    GlTransformProc xform(int coordinates) const {
        return coordinates == 2 ? xform2 : coordinates == 3 ? xform3 : xform4;
    }
};
static_assert(sizeof(GlMatrix) == 84);

}  // namespace sarne
