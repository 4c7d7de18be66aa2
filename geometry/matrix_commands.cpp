// The GL commands that build matrices and apply them to the current matrix mode's stack.
#include <algorithm>
#include <cmath>

#include "core/command.h"
#include "fpu.h"
#include "geometry/matrix_math.h"
#include "geometry/matrix_state.h"

namespace sarne {
namespace {

// False inside glBegin and glEnd. Otherwise whatever was given under the old matrix has been drawn.
bool readyForChange(GlContext* ctx) {
    if (rejectInsideBegin(ctx)) return false;
    flushVertexCache(ctx);
    return true;
}

// The three operations of __glModifyCurrentMatrix. The first takes a GlMatrix, the others a GlVector3.

void __glMultiplyCurrentMatrix(GlContext* ctx, GlMatrix* matrix, const void* operand) {
    const auto* factor = static_cast<const GlMatrix*>(operand);
    ctx->procs.multiplyMatrix(matrix, factor, matrix);
    __glCombineMatrixTypes(matrix, factor, matrix);
}

void __glScaleMatrixInPlace(GlContext*, GlMatrix* matrix, const void* operand) {
    const GlVector3 scale = *static_cast<const GlVector3*>(operand);
    matrix->type = std::min(matrix->type, kMatrixScaleTranslate);
    for (float* row = matrix->m; row != matrix->m + 4; ++row) {
        row[0] *= scale.x;
        row[4] *= scale.y;
        row[8] *= scale.z;
    }
}

void __glTranslateMatrixInPlace(GlContext*, GlMatrix* matrix, const void* operand) {
    const GlVector3 offset = *static_cast<const GlVector3*>(operand);
    matrix->type = std::min(matrix->type, kMatrixScaleTranslate);
    for (float* row = matrix->m; row != matrix->m + 4; ++row) {
        row[12] += offset.x * row[0] + offset.y * row[4] + offset.z * row[8];
    }
}

GlMatrix identityOfType(GlContext* ctx, MatrixType type) {
    GlMatrix matrix{};
    ctx->procs.identityMatrix(&matrix);
    matrix.type = type;
    return matrix;
}

template <class T>
GlMatrix generalMatrix(const T* values) {
    GlMatrix matrix{};
    std::copy_n(values, 16, matrix.m);
    return matrix;
}

template <class T>
void loadMatrix(const T* values) {
    GlContext* ctx = currentContext();
    if (!readyForChange(ctx)) return;
    const GlMatrix matrix = generalMatrix(values);
    __glLoadCurrentMatrix(ctx, &matrix);
}

void modifyMatrix(GlMatrixOperation operation, const auto& operand) {
    GlContext* ctx = currentContext();
    if (readyForChange(ctx)) __glModifyCurrentMatrix(ctx, operation, &operand);
}

GlMatrix rotationMatrix(GlContext* ctx, float degrees, GlVector3 axis) {
    GlMatrix rotation = identityOfType(ctx, axis.x == 0 && axis.y == 0 ? kMatrixAffineXY : kMatrixAffine);
    ctx->procs.normalize(axis.data(), axis.data());
    const auto [x, y, z] = axis;
    const double radians = double{degrees} * kRadiansPerDegree;
    const float c = roundToFloat(std::cos(radians)), s = roundToFloat(std::sin(radians)), t = 1 - c;

    float* m = rotation.m;
    m[0] = x * x + (1 - x * x) * c;
    m[5] = y * y + (1 - y * y) * c;
    m[10] = z * z + (1 - z * z) * c;
    m[1] = x * y * t + z * s;
    m[4] = x * y * t - z * s;
    m[2] = z * x * t - y * s;
    m[8] = z * x * t + y * s;
    m[6] = y * z * t + x * s;
    m[9] = y * z * t - x * s;
    return rotation;
}

}  // namespace

void GLAPIENTRY glMatrixMode(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!inRange(mode, GL_MODELVIEW, GL_TEXTURE)) return __glSetError(GL_INVALID_ENUM);
    ctx->state.transform.matrixMode = mode;
    ctx->procs.chooseMatrixMode(ctx);
}

// These three validate first, because glPopAttrib may have changed the matrix mode and left their slots behind.

void GLAPIENTRY glLoadIdentity() {
    GlContext* ctx = currentContext();
    if (!readyForChange(ctx)) return;
    validateIfNeeded(ctx);
    ctx->procs.loadIdentity(ctx);
}

void GLAPIENTRY glPushMatrix() {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    ctx->procs.pushMatrix(ctx);
}

void GLAPIENTRY glPopMatrix() {
    GlContext* ctx = currentContext();
    if (!readyForChange(ctx)) return;
    validateIfNeeded(ctx);
    ctx->procs.popMatrix(ctx);
}

void GLAPIENTRY glLoadMatrixf(const GLfloat* m) { loadMatrix(m); }
void GLAPIENTRY glLoadMatrixd(const GLdouble* m) { loadMatrix(m); }

void GLAPIENTRY glMultMatrixf(const GLfloat* m) { modifyMatrix(__glMultiplyCurrentMatrix, generalMatrix(m)); }
void GLAPIENTRY glMultMatrixd(const GLdouble* m) { modifyMatrix(__glMultiplyCurrentMatrix, generalMatrix(m)); }

void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    modifyMatrix(__glMultiplyCurrentMatrix, rotationMatrix(currentContext(), angle, {x, y, z}));
}

void GLAPIENTRY glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    glRotatef(roundToFloat(angle), roundToFloat(x), roundToFloat(y), roundToFloat(z));
}

void GLAPIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) { modifyMatrix(__glScaleMatrixInPlace, GlVector3{x, y, z}); }
void GLAPIENTRY glScaled(GLdouble x, GLdouble y, GLdouble z) { glScalef(x, y, z); }

void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    modifyMatrix(__glTranslateMatrixInPlace, GlVector3{x, y, z});
}

void GLAPIENTRY glTranslated(GLdouble x, GLdouble y, GLdouble z) { glTranslatef(x, y, z); }

void GLAPIENTRY glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    GlContext* ctx = currentContext();
    if (!readyForChange(ctx)) return;
    const float width = roundToFloat(right - left), height = roundToFloat(top - bottom);
    const float depth = roundToFloat(zFar - zNear);
    if (zNear <= 0 || zFar <= 0 || width == 0 || height == 0 || depth == 0) return __glSetError(GL_INVALID_VALUE);

    GlMatrix frustum = identityOfType(ctx, kMatrixGeneral);
    float* m = frustum.m;
    m[0] = 2 * zNear / width;
    m[5] = 2 * zNear / height;
    m[8] = (right + left) / width;
    m[9] = (top + bottom) / height;
    m[10] = -(zFar + zNear) / depth;
    m[11] = -1;
    m[14] = -2 * zFar * zNear / depth;
    m[15] = 0;
    __glModifyCurrentMatrix(ctx, __glMultiplyCurrentMatrix, &frustum);
}

void GLAPIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    GlContext* ctx = currentContext();
    if (!readyForChange(ctx)) return;
    const double width = right - left, height = top - bottom, depth = zFar - zNear;
    if (width == 0 || height == 0 || depth == 0) return __glSetError(GL_INVALID_VALUE);

    GlMatrix ortho = identityOfType(ctx, kMatrixScaleTranslate);
    float* m = ortho.m;
    m[0] = 2 / width;
    m[5] = 2 / height;
    m[10] = -2 / depth;
    m[12] = -(right + left) / width;
    m[13] = -(top + bottom) / height;
    m[14] = -(zFar + zNear) / depth;

    const GlViewportState& viewport = ctx->state.viewport;
    if (left == 0 && bottom == 0 && right == viewport.width && top == viewport.height && zNear <= 0 && zFar >= 0) {
        ortho.type = kMatrixWindowOrtho;
        ortho.windowWidth = viewport.width;
        ortho.windowHeight = viewport.height;
    }
    __glModifyCurrentMatrix(ctx, __glMultiplyCurrentMatrix, &ortho);
}

}  // namespace sarne
