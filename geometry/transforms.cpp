// Point transforms on the x87 unit. Each leaves out the products that the matrix type or the point's size makes
// trivial.
#include "geometry/transforms.h"

#include "context.h"
#include "geometry/kernels_3dnow.h"
#include "geometry/matrix_math.h"

namespace sarne {
namespace {

// Whether the element in one of the first three rows and columns can differ from 0.
constexpr bool mixes(MatrixType type, int row, int column) {
    if (type <= kMatrixAffine) return true;
    return row == column || (type == kMatrixAffineXY && row < 2 && column < 2);
}

template <MatrixType type, int size, int row>
float transformRow(const float* m, const GlCoord& p) {
    if constexpr (row == 3 && type != kMatrixGeneral) return size == 4 ? p.w : 1.0f;
    float sum = size == 4 ? m[12 + row] * p.w : m[12 + row];
    if constexpr (mixes(type, row, 0)) sum += m[row] * p.x;
    if constexpr (mixes(type, row, 1)) sum += m[4 + row] * p.y;
    if constexpr (mixes(type, row, 2) && size > 2) sum += m[8 + row] * p.z;
    return sum;
}

template <MatrixType type, int size>
void transformPoint(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    if constexpr (size == 4) {
        if (isExactlyOne(source->w)) return transformPoint<type, 3>(result, source, matrix);
    }
    const float* m = matrix->m;
    const GlCoord p = *source;
    *result = {transformRow<type, size, 0>(m, p), transformRow<type, size, 1>(m, p), transformRow<type, size, 2>(m, p),
               transformRow<type, size, 3>(m, p)};
}

struct Transforms {
    GlTransformProc xform2, xform3, xform4;
};

template <MatrixType type>
constexpr Transforms kTransformsOf = {transformPoint<type, 2>, transformPoint<type, 3>, transformPoint<type, 4>};

// By type; the types beyond the last row use that row.
constexpr Transforms kTransforms[] = {
    kTransformsOf<kMatrixGeneral>,
    kTransformsOf<kMatrixAffine>,
    kTransformsOf<kMatrixAffineXY>,
    kTransformsOf<kMatrixScaleTranslate>,
};

constexpr Transforms kTransforms3DNow[] = {
    {__glXform2General3DNow, __glXform3General3DNow, __glXform4General3DNow},
    {__glXform2Affine3DNow, __glXform3Affine3DNow, __glXform4Affine3DNow},
    {__glXform2AffineXY3DNow, __glXform3AffineXY3DNow, __glXform4AffineXY3DNow},
    {__glXform2ScaleTranslate3DNow, __glXform3ScaleTranslate3DNow, __glXform4ScaleTranslate3DNow},
};

const Transforms& transformsFor(const GlContext* ctx, MatrixType type) {
    const Transforms* table = ctx->cpuFeatures & kCpu3dNow ? kTransforms3DNow : kTransforms;
    return table[type < kMatrixScaleTranslate ? type : kMatrixScaleTranslate];
}

}  // namespace

void __glChooseMatrixXforms(GlContext* ctx, GlMatrix* matrix) {
    const Transforms& transforms = transformsFor(ctx, matrix->type);
    matrix->xform2 = transforms.xform2;
    matrix->xform3 = transforms.xform3;
    matrix->xform4 = transforms.xform4;
}

// Transposing moves an affine inverse's translation into its last row. Planes need that row; normals do not, and
// they need their own fourth component only when the inverse is general.
void __glChooseInverseXforms(GlContext* ctx, GlMatrix* inverse) {
    inverse->xform4 = transformsFor(ctx, kMatrixGeneral).xform4;
    inverse->xform3 = inverse->type == kMatrixGeneral ? inverse->xform4 : transformsFor(ctx, inverse->type).xform3;
}

void __glXformTransposed4(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    const GlCoord p = *source;
    const float* m = matrix->m;
    for (int i = 0; i < 4; ++i, m += 4) (*result)[i] = dot4(p, {m[0], m[1], m[2], m[3]});
}

}  // namespace sarne
