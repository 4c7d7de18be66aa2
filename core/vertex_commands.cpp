// The commands that take a position: glVertex and glRasterPos, and glBitmap, which moves the latter.
#include "core/command.h"

namespace sarne {
namespace {

// Primitive assembly's vertex entry. Outside glBegin and glEnd the vertex ends in a procedure that drops it.
template <int kCoordinates>
inline void assembleVertex(const GlCoord& position) {
    GlContext* ctx = currentContext();
    const GlMatrix& composite = ctx->matrixStacks.modelviewTop->composite;
    // The vertex is built in place in the slot that assembly offers next, so nothing is copied
    // when it is taken up.
    GlVertex* v = ctx->assembly.next;
    v->obj = position;
    // The coordinate count picks the transform, as 2 and 3 coordinates leave w at 1, and 2 leave z
    // at 0.
    composite.xform(kCoordinates)(&v->clip, &v->obj, &composite);
    // A plain assignment, which wipes what an earlier vertex left in the slot. It must come before
    // the clip codes are added, or they would be lost.
    v->flags = sizeClassFlags(kCoordinates);
    // Counts of 2, 3 and 4 map to entries 0, 1 and 2.
    const uint32_t clipCodes = ctx->procs.clipProject[kCoordinates - 2](ctx, v);
    v->flags |= clipCodes;
    ctx->procs.captureAttribs(ctx, v);
}

// The other forms reach the float vector forms through the table, because the vertex cache replaces those.
template <class... T>
inline void submitVertex(T... coordinates) {
    // Every type is narrowed to float here, so doubles keep only float precision.
    const GLfloat v[] = {static_cast<GLfloat>(coordinates)...};
    const auto& entries = currentContext()->execDispatch->entries;
    (sizeof...(T) == 2 ? entries.Vertex2fv : sizeof...(T) == 3 ? entries.Vertex3fv : entries.Vertex4fv)(v);
}

void setRasterPos(int count, const GLfloat* coordinates) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The raster position is transformed at once with the current state, so pending changes must
    // be validated before the call.
    validateIfNeeded(ctx);
    ctx->procs.rasterPos[count - 2](ctx, coordinates);
}

template <class... T>
inline void submitRasterPos(T... coordinates) {
    const GLfloat v[] = {static_cast<GLfloat>(coordinates)...};
    setRasterPos(sizeof...(T), v);
}

}  // namespace

void GLAPIENTRY glVertex2fv(const GLfloat* v) { assembleVertex<2>({v[0], v[1], 0, 1}); }
void GLAPIENTRY glVertex3fv(const GLfloat* v) { assembleVertex<3>({v[0], v[1], v[2], 1}); }
void GLAPIENTRY glVertex4fv(const GLfloat* v) { assembleVertex<4>({v[0], v[1], v[2], v[3]}); }

// The name is pasted into both the GL entry point and its submit function, so Vertex needs
// submitVertex and RasterPos needs submitRasterPos.
#define SCALAR_FORMS(Name, suffix, T)                                             \
    void GLAPIENTRY gl##Name##2##suffix(T x, T y) { submit##Name(x, y); }         \
    void GLAPIENTRY gl##Name##3##suffix(T x, T y, T z) { submit##Name(x, y, z); } \
    void GLAPIENTRY gl##Name##4##suffix(T x, T y, T z, T w) { submit##Name(x, y, z, w); }

#define VECTOR_FORMS(Name, suffix, T)                                                      \
    void GLAPIENTRY gl##Name##2##suffix##v(const T* v) { submit##Name(v[0], v[1]); }       \
    void GLAPIENTRY gl##Name##3##suffix##v(const T* v) { submit##Name(v[0], v[1], v[2]); } \
    void GLAPIENTRY gl##Name##4##suffix##v(const T* v) { submit##Name(v[0], v[1], v[2], v[3]); }

#define BOTH_FORMS(Name, suffix, T) \
    SCALAR_FORMS(Name, suffix, T)   \
    VECTOR_FORMS(Name, suffix, T)

// Vertex takes only the scalar float forms, because its float vector forms are defined above and
// the others end in them.
BOTH_FORMS(Vertex, s, GLshort)
BOTH_FORMS(Vertex, i, GLint)
SCALAR_FORMS(Vertex, f, GLfloat)
BOTH_FORMS(Vertex, d, GLdouble)

BOTH_FORMS(RasterPos, s, GLshort)
BOTH_FORMS(RasterPos, i, GLint)
BOTH_FORMS(RasterPos, f, GLfloat)
BOTH_FORMS(RasterPos, d, GLdouble)

void GLAPIENTRY glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                         const GLubyte* bitmap) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // Earlier vertices and chip work are flushed first, so that the bitmap lands on top of them in
    // command order.
    flushVertexCache(ctx);
    ctx->procs.flushHw(ctx);
    validateIfNeeded(ctx);
    // A zero size is let through, since such a call can still move the raster position by xmove
    // and ymove.
    if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);
    ctx->procs.bitmap(ctx, width, height, xorig, yorig, xmove, ymove, bitmap);
}

}  // namespace sarne
