// Matrix and vector arithmetic.
#include "geometry/matrix_math.h"

#include <algorithm>
#include <bit>

#include "fpu.h"

namespace sarne {
namespace {

// Matrices are stored column by column. This takes the first three rows of a column, so column 3
// gives the translation, m[12] to m[14].
GlVector3 column3(const float* m, int column) { return {m[4 * column], m[4 * column + 1], m[4 * column + 2]}; }

GlVector3 cross(const GlVector3& a, const GlVector3& b) {
    return {roundToFloat(a.y * b.z - a.z * b.y), roundToFloat(a.z * b.x - a.x * b.z),
            roundToFloat(a.x * b.y - a.y * b.x)};
}

// The transposed inverse of a matrix is its cofactors over its determinant. For a 3 x 3 block with columns a, b and c,
// the columns of cofactors are b x c, c x a and a x b.
void invertAffine(float* result, const float* m) {
    // The columns are copied before anything is written, so the result may be the source itself.
    // The bottom row is never read: the caller must know it to be 0, 0, 0, 1.
    const GlVector3 a = column3(m, 0), b = column3(m, 1), c = column3(m, 2), translation = column3(m, 3);
    const GlVector3 cofactors[3] = {cross(b, c), cross(c, a), cross(a, b)};
    const double determinant =
        double{a.x} * cofactors[0].x + double{b.x} * cofactors[1].x + double{c.x} * cofactors[2].x;
    if (determinant == 0) return;

    const double scale = 1 / determinant;
    // Each pass writes one column of the result, which is one row of the true inverse. For a scale
    // by 2 and a translation of (6, 0, 0), b x c is (4, 0, 0) and the determinant 8, so the first
    // column becomes 0.5, 0, 0, -3.
    for (const GlVector3& column : cofactors) {
        *result++ = column.x * scale;
        *result++ = column.y * scale;
        *result++ = column.z * scale;
        *result++ = -dot3(column, translation) * scale;
    }
    // The pointer has moved on by twelve, so these are elements 12 to 15.
    result[0] = result[1] = result[2] = 0;
    result[3] = 1;
}

double cofactor(const float* m, int row, int column) {
    // Indices at or past the struck-out row or column move up by one: without column 1, c = 0, 1,
    // 2 reads columns 0, 2, 3.
    const auto minor = [=](int r, int c) -> double { return m[4 * (c + (c >= column)) + r + (r >= row)]; };
    const double determinant = minor(0, 0) * (minor(1, 1) * minor(2, 2) - minor(1, 2) * minor(2, 1)) -
                               minor(0, 1) * (minor(1, 0) * minor(2, 2) - minor(1, 2) * minor(2, 0)) +
                               minor(0, 2) * (minor(1, 0) * minor(2, 1) - minor(1, 1) * minor(2, 0));
    return (row + column) % 2 ? -determinant : determinant;
}

void invertGeneral(float* result, const float* m) {
    double cofactors[16];
    // Each cofactor stays at the place of its own element, which is what makes the result the
    // transposed inverse.
    for (int i = 0; i < 16; ++i) cofactors[i] = cofactor(m, i % 4, i / 4);
    // Expands along the top row, elements 0, 4, 8 and 12.
    const double determinant = m[0] * cofactors[0] + m[4] * cofactors[4] + m[8] * cofactors[8] + m[12] * cofactors[12];
    if (determinant == 0) return;

    const double scale = 1 / determinant;
    for (int i = 0; i < 16; ++i) result[i] = cofactors[i] * scale;
}

// 1 / sqrt(s) with neither root nor division. Halving the bits halves the exponent, which gives a first estimate y;
// two Newton steps y <- y (3 - s y^2) / 2 follow, folded into one expression.
float inverseSquareRoot(float s) {
    constexpr uint32_t kEstimateBias = 0x5F375A00;
    const float y = std::bit_cast<float>(kEstimateBias - (std::bit_cast<uint32_t>(s) >> 1));
    const float d = s * y * y;
    const float e = 3.0f - d;
    // For s = 4 an exact y = 0.5 gives d = 1 and e = 2, and 0.5 * 2 * (12 - 4) / 16 is 0.5 again.
    return y * e * (12.0f - d * e * e) * 0.0625f;
}

}  // namespace

void __glDuplicateMatrix(GlMatrix* result, const GlMatrix* source) {
    std::copy_n(source->m, 16, result->m);
    result->type = source->type;
}

void __glMakeIdentityMatrix(GlMatrix* result) {
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy_n(kIdentity, 16, result->m);
    result->type = kMatrixIdentity;
}

void __glMultiplyMatrices(GlMatrix* result, const GlMatrix* a, const GlMatrix* b) {
    float left[16];
    // The copy lets the result be b. It may also be a, because each column of a is read in full
    // before it is overwritten.
    std::copy_n(b->m, 16, left);
    for (int column = 0; column < 16; column += 4) {
        const float x = a->m[column], y = a->m[column + 1], z = a->m[column + 2], w = a->m[column + 3];
        for (int row = 0; row < 4; ++row) {
            result->m[column + row] = left[row] * x + left[4 + row] * y + left[8 + row] * z + left[12 + row] * w;
        }
    }
}

void __glCombineMatrixTypes(GlMatrix* result, const GlMatrix* a, const GlMatrix* b) {
    if (a->type != kMatrixIdentity && b->type != kMatrixIdentity) {
        // Relies on the numeric order of the types: the lower one wins, and a product of two real
        // factors never ranks above kMatrixScaleTranslate.
        result->type = std::min({a->type, b->type, kMatrixScaleTranslate});
        return;
    }
    const GlMatrix* other = a->type == kMatrixIdentity ? b : a;
    result->type = other->type;
    if (other->type == kMatrixWindowOrtho) {
        result->windowWidth = other->windowWidth;
        result->windowHeight = other->windowHeight;
    }
}

void __glInvertMatrix(GlMatrix* result, const GlMatrix* source) {
    result->type = source->type;
    if (source->type == kMatrixGeneral) {
        invertGeneral(result->m, source->m);
    } else {
        invertAffine(result->m, source->m);
    }
}

void __glNormalizeVector3(float* result, const float* source) {
    const float x = source[0], y = source[1], z = source[2];
    const float square = x * x + y * y + z * z;
    const uint32_t bits = storedBits(square);
    if (bits == 0 || bits > kBitsOfInfinity) {
        result[0] = result[1] = result[2] = 0;
        return;
    }
    // A squared length of exactly 1 skips the estimate, so that a unit vector comes through
    // unchanged.
    const float scale = bits == kBitsOfOne ? 1.0f : inverseSquareRoot(square);
    result[0] = x * scale;
    result[1] = y * scale;
    result[2] = z * scale;
}

// bit_width(8) is 4, which gives 3, and 9 to 15 give 3 as well. The test keeps n = 0 from giving
// -1.
int __glFloorLog2(uint32_t n) { return n <= 1 ? 0 : std::bit_width(n) - 1; }

}  // namespace sarne
