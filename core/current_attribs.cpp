// The commands that set the current colour, index, edge flag, normal and texture coordinates. They run once or more
// for every vertex, so they only convert and store: nothing is checked or validated.
#include "core/color_convert.h"
#include "geometry/array_processing.h"
#include "geometry/lighting_setup.h"

namespace sarne {
namespace {

// A locked array range that is kept processed holds copies of the current attributes.
inline GlCurrentState& changeCurrent(GlContext* ctx) {
    // Runs before the reference is handed out, so a store through it comes after the processed
    // copies are given up.
    invalidateResidentVertices(ctx);
    return ctx->state.current;
}

// Alpha arrives already converted because the three-component commands need full alpha, and an
// integer 1 of type T would be a tiny fraction under GL's component rules.
template <class T>
inline void storeColor(GlContext* ctx, T red, T green, T blue, float alpha) {
    changeCurrent(ctx).color = {componentToFloat(red), componentToFloat(green), componentToFloat(blue), alpha};
    ctx->vertexCache.colorChanged = true;
}

template <class T>
inline void setColor(T red, T green, T blue, T alpha) {
    GlContext* ctx = currentContext();
    storeColor(ctx, red, green, blue, componentToFloat(alpha));
    // The procedure receives only the context and has to find the new colour there, so it is
    // called after the store.
    ctx->procs.colorChanged(ctx);
}

// Three components imply an alpha of 1, which is passed as a float and skips the conversion.
template <class T>
inline void setColor(T red, T green, T blue) {
    GlContext* ctx = currentContext();
    storeColor(ctx, red, green, blue, 1);
    // The shortcut replaces one known procedure, the plain scaling of the current colour. When
    // another procedure is installed it still has to be called. This is an ordinary `if`, so both
    // branches compile for every T, and the casts to int below let the float types compile as
    // table subscripts.
    if (std::is_same_v<T, GLubyte> && ctx->procs.colorChanged == __glScaleCurrentColor) {
        // Bytes need no clamping, and the pixel paths have them scaled already.
        const GlPixelPathState& tables = ctx->pixelPath;
        // A GLubyte indexes the tables directly: glColor3ub(255, 0, 0) takes entry 255 of the red
        // table and entry 0 of the other two. Alpha is the bare scale factor, since 1 times the
        // scale is the scale.
        ctx->state.current.scaledColor = {tables.defaultRedTable[int(red)], tables.defaultGreenTable[int(green)],
                                          tables.defaultBlueTable[int(blue)], ctx->colorScale.alpha};
    } else {
        ctx->procs.colorChanged(ctx);
    }
}

// An index shares the vertex cache's colour flag, but unlike a colour it calls no procedure
// afterwards.
inline void setIndex(float index) {
    GlContext* ctx = currentContext();
    changeCurrent(ctx).index = index;
    ctx->vertexCache.colorChanged = true;
}

// Normals take the same component conversion as colours. Their length is neither checked nor
// corrected here, and the fourth member of the GlCoord keeps its value.
template <class T>
inline void setNormal(T x, T y, T z) {
    GlCoord& normal = changeCurrent(currentContext()).normal;
    normal.x = componentToFloat(x);
    normal.y = componentToFloat(y);
    normal.z = componentToFloat(z);
}

// The defaults supply the coordinates a command omits, so all four are rewritten each time:
// glTexCoord1f(5) after glTexCoord4f(1, 2, 3, 4) leaves (5, 0, 0, 1). Integers convert by value
// and are not scaled as colours are, so glTexCoord2s(3, 4) gives 3.0 and 4.0.
inline void setTexCoord(float s, float t = 0, float r = 0, float q = 1) {
    changeCurrent(currentContext()).texCoord = {s, t, r, q};
}

}  // namespace

// The number of arguments picks the setColor overload. The `v` forms read exactly three or four
// elements from the caller's array.
#define COLOR_COMMANDS(suffix, T)                                                   \
    void GLAPIENTRY glColor3##suffix(T r, T g, T b) { setColor(r, g, b); }          \
    void GLAPIENTRY glColor4##suffix(T r, T g, T b, T a) { setColor(r, g, b, a); }  \
    void GLAPIENTRY glColor3##suffix##v(const T* v) { setColor(v[0], v[1], v[2]); } \
    void GLAPIENTRY glColor4##suffix##v(const T* v) { setColor(v[0], v[1], v[2], v[3]); }

// The type chosen here decides the conversion, and only the GLubyte instance can take the table
// path in setColor.
COLOR_COMMANDS(b, GLbyte)
COLOR_COMMANDS(s, GLshort)
COLOR_COMMANDS(i, GLint)
COLOR_COMMANDS(ub, GLubyte)
COLOR_COMMANDS(us, GLushort)
COLOR_COMMANDS(ui, GLuint)
COLOR_COMMANDS(f, GLfloat)
COLOR_COMMANDS(d, GLdouble)

#define INDEX_COMMANDS(suffix, T)                         \
    void GLAPIENTRY glIndex##suffix(T c) { setIndex(c); } \
    void GLAPIENTRY glIndex##suffix##v(const T* c) { setIndex(*c); }

INDEX_COMMANDS(ub, GLubyte)
INDEX_COMMANDS(s, GLshort)
INDEX_COMMANDS(i, GLint)
INDEX_COMMANDS(f, GLfloat)
INDEX_COMMANDS(d, GLdouble)

#define NORMAL_COMMANDS(suffix, T)                                           \
    void GLAPIENTRY glNormal3##suffix(T x, T y, T z) { setNormal(x, y, z); } \
    void GLAPIENTRY glNormal3##suffix##v(const T* v) { setNormal(v[0], v[1], v[2]); }

NORMAL_COMMANDS(b, GLbyte)
NORMAL_COMMANDS(s, GLshort)
NORMAL_COMMANDS(i, GLint)
NORMAL_COMMANDS(f, GLfloat)
NORMAL_COMMANDS(d, GLdouble)

#define TEX_COORD_COMMANDS(suffix, T)                                                     \
    void GLAPIENTRY glTexCoord1##suffix(T s) { setTexCoord(s); }                          \
    void GLAPIENTRY glTexCoord2##suffix(T s, T t) { setTexCoord(s, t); }                  \
    void GLAPIENTRY glTexCoord3##suffix(T s, T t, T r) { setTexCoord(s, t, r); }          \
    void GLAPIENTRY glTexCoord4##suffix(T s, T t, T r, T q) { setTexCoord(s, t, r, q); }  \
    void GLAPIENTRY glTexCoord1##suffix##v(const T* v) { setTexCoord(v[0]); }             \
    void GLAPIENTRY glTexCoord2##suffix##v(const T* v) { setTexCoord(v[0], v[1]); }       \
    void GLAPIENTRY glTexCoord3##suffix##v(const T* v) { setTexCoord(v[0], v[1], v[2]); } \
    void GLAPIENTRY glTexCoord4##suffix##v(const T* v) { setTexCoord(v[0], v[1], v[2], v[3]); }

TEX_COORD_COMMANDS(s, GLshort)
TEX_COORD_COMMANDS(i, GLint)
TEX_COORD_COMMANDS(f, GLfloat)
TEX_COORD_COMMANDS(d, GLdouble)

void GLAPIENTRY glEdgeFlag(GLboolean flag) { changeCurrent(currentContext()).edgeFlag = flag ? VERTEX_EDGE : 0; }
// Going through glEdgeFlag turns any non-zero byte into VERTEX_EDGE.
void GLAPIENTRY glEdgeFlagv(const GLboolean* flag) { glEdgeFlag(*flag); }

}  // namespace sarne
