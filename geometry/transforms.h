// Point transforms, one for each matrix type and number of coordinates, and their choosers.
#pragma once

#include "matrix.h"

namespace sarne {

void __glChooseMatrixXforms(GlContext* ctx, GlMatrix* matrix);

// For a modelview inverse, whose xform3 takes normals and whose xform4 takes planes.
void __glChooseInverseXforms(GlContext* ctx, GlMatrix* inverse);

// result = transpose(matrix) x source: carries a point from eye to object space when given the modelview inverse.
void __glXformTransposed4(GlCoord* result, const GlCoord* source, const GlMatrix* matrix);

}  // namespace sarne
