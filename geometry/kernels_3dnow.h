// The 3DNow! point transforms. The clip-and-project and lighting kernels are declared beside their x87 twins.
#pragma once

#include "matrix.h"

namespace sarne {

void __glXform2General3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);
void __glXform3General3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);
void __glXform4General3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);
void __glXform4AffineXY3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);
void __glXform4ScaleTranslate3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);

// Rows are computed in pairs, so knowing the last row saves nothing.
constexpr GlTransformProc __glXform2Affine3DNow = __glXform2General3DNow;
constexpr GlTransformProc __glXform3Affine3DNow = __glXform3General3DNow;
constexpr GlTransformProc __glXform4Affine3DNow = __glXform4General3DNow;

// Nor does knowing that z is 0 or w is 1, where the two share one multiplication.
constexpr GlTransformProc __glXform2AffineXY3DNow = __glXform4AffineXY3DNow;
constexpr GlTransformProc __glXform3AffineXY3DNow = __glXform4AffineXY3DNow;
constexpr GlTransformProc __glXform2ScaleTranslate3DNow = __glXform4ScaleTranslate3DNow;
constexpr GlTransformProc __glXform3ScaleTranslate3DNow = __glXform4ScaleTranslate3DNow;

}  // namespace sarne
