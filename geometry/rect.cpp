// The glRect commands. A rectangle is issued as an ordinary quad, so it takes whichever road quads take.
#include "geometry/rect.h"

#include "core/command.h"

namespace sarne {
namespace {

// Every glRect form ends here. The coordinates keep the caller's type as far as procs.drawRect,
// which __glDrawRect serves with float parameters.
template <class T>
void rect(T x1, T y1, T x2, T y2) {
    GlContext* ctx = currentContext();
    // Drawing the rectangle opens a glBegin of its own, so the command cannot run inside another
    // one.
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    flushVertexCache(ctx);
    ctx->procs.flushHw(ctx);
    ctx->procs.drawRect(x1, y1, x2, y2);
}

template <class T>
void rect(const T* corner1, const T* corner2) {
    rect(corner1[0], corner1[1], corner2[0], corner2[1]);
}

}  // namespace

// The corners are issued round the outline, so corners (0, 0) and (2, 1) give (0, 0), (2, 0), (2,
// 1), (0, 1), which is counterclockwise with y upwards. Swapping just x1 with x2, or y1 with y2,
// reverses the winding and so the face that shows.
void __glDrawRect(float x1, float y1, float x2, float y2) {
    __glDispatchBegin(GL_QUADS);
    __glDispatchVertex2f(x1, y1);
    __glDispatchVertex2f(x2, y1);
    __glDispatchVertex2f(x2, y2);
    __glDispatchVertex2f(x1, y2);
    __glDispatchEnd();
}

void GLAPIENTRY glRectd(GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2) { rect(x1, y1, x2, y2); }
void GLAPIENTRY glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) { rect(x1, y1, x2, y2); }
void GLAPIENTRY glRecti(GLint x1, GLint y1, GLint x2, GLint y2) { rect(x1, y1, x2, y2); }
void GLAPIENTRY glRects(GLshort x1, GLshort y1, GLshort x2, GLshort y2) { rect(x1, y1, x2, y2); }
void GLAPIENTRY glRectdv(const GLdouble* v1, const GLdouble* v2) { rect(v1, v2); }
void GLAPIENTRY glRectfv(const GLfloat* v1, const GLfloat* v2) { rect(v1, v2); }
void GLAPIENTRY glRectiv(const GLint* v1, const GLint* v2) { rect(v1, v2); }
void GLAPIENTRY glRectsv(const GLshort* v1, const GLshort* v2) { rect(v1, v2); }

}  // namespace sarne
