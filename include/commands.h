// Every command of the driver, once, in the slot order of the loader's table. The table type, the three tables, the
// entry stubs and the loader's entry points are all expansions of these lists.
//
// X(name without "gl", kind, result, (parameters)); the kind says whether a display list holds the command (Recorded)
// or it acts at once even while a list is compiled (Direct).
#pragma once

#include "gl_types.h"

// Lists the commands as calls of a macro X that the user supplies, so one list can yield a table
// type, its contents or a set of functions. An entry's position is its slot: NewList is 0, EndList
// 1, CallList 2, and the extensions follow the last core command. Inserting, removing or
// reordering an entry therefore shifts every later slot. Parameters stand in parentheses so that
// their commas do not split X's arguments. Do not put a double-slash comment inside a list: lines
// are joined before comments are removed, so it would swallow the entries after it.
#define SARNE_COMMANDS(X)  \
    SARNE_CORE_COMMANDS(X) \
    SARNE_EXTENSION_COMMANDS(X)

// clang-format off
#define SARNE_CORE_COMMANDS(X) \
    X(NewList, Direct, void, (GLuint list, GLenum mode)) \
    X(EndList, Direct, void, ()) \
    X(CallList, Recorded, void, (GLuint list)) \
    X(CallLists, Recorded, void, (GLsizei n, GLenum type, const GLvoid* lists)) \
    X(DeleteLists, Direct, void, (GLuint list, GLsizei range)) \
    X(GenLists, Direct, GLuint, (GLsizei range)) \
    X(ListBase, Recorded, void, (GLuint base)) \
    X(Begin, Recorded, void, (GLenum mode)) \
    X(Bitmap, Recorded, void, (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, \
      GLfloat ymove, const GLubyte* bitmap)) \
    X(Color3b, Recorded, void, (GLbyte red, GLbyte green, GLbyte blue)) \
    X(Color3bv, Recorded, void, (const GLbyte* v)) \
    X(Color3d, Recorded, void, (GLdouble red, GLdouble green, GLdouble blue)) \
    X(Color3dv, Recorded, void, (const GLdouble* v)) \
    X(Color3f, Recorded, void, (GLfloat red, GLfloat green, GLfloat blue)) \
    X(Color3fv, Recorded, void, (const GLfloat* v)) \
    X(Color3i, Recorded, void, (GLint red, GLint green, GLint blue)) \
    X(Color3iv, Recorded, void, (const GLint* v)) \
    X(Color3s, Recorded, void, (GLshort red, GLshort green, GLshort blue)) \
    X(Color3sv, Recorded, void, (const GLshort* v)) \
    X(Color3ub, Recorded, void, (GLubyte red, GLubyte green, GLubyte blue)) \
    X(Color3ubv, Recorded, void, (const GLubyte* v)) \
    X(Color3ui, Recorded, void, (GLuint red, GLuint green, GLuint blue)) \
    X(Color3uiv, Recorded, void, (const GLuint* v)) \
    X(Color3us, Recorded, void, (GLushort red, GLushort green, GLushort blue)) \
    X(Color3usv, Recorded, void, (const GLushort* v)) \
    X(Color4b, Recorded, void, (GLbyte red, GLbyte green, GLbyte blue, GLbyte alpha)) \
    X(Color4bv, Recorded, void, (const GLbyte* v)) \
    X(Color4d, Recorded, void, (GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha)) \
    X(Color4dv, Recorded, void, (const GLdouble* v)) \
    X(Color4f, Recorded, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(Color4fv, Recorded, void, (const GLfloat* v)) \
    X(Color4i, Recorded, void, (GLint red, GLint green, GLint blue, GLint alpha)) \
    X(Color4iv, Recorded, void, (const GLint* v)) \
    X(Color4s, Recorded, void, (GLshort red, GLshort green, GLshort blue, GLshort alpha)) \
    X(Color4sv, Recorded, void, (const GLshort* v)) \
    X(Color4ub, Recorded, void, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)) \
    X(Color4ubv, Recorded, void, (const GLubyte* v)) \
    X(Color4ui, Recorded, void, (GLuint red, GLuint green, GLuint blue, GLuint alpha)) \
    X(Color4uiv, Recorded, void, (const GLuint* v)) \
    X(Color4us, Recorded, void, (GLushort red, GLushort green, GLushort blue, GLushort alpha)) \
    X(Color4usv, Recorded, void, (const GLushort* v)) \
    X(EdgeFlag, Recorded, void, (GLboolean flag)) \
    X(EdgeFlagv, Recorded, void, (const GLboolean* flag)) \
    X(End, Recorded, void, ()) \
    X(Indexd, Recorded, void, (GLdouble index)) \
    X(Indexdv, Recorded, void, (const GLdouble* index)) \
    X(Indexf, Recorded, void, (GLfloat index)) \
    X(Indexfv, Recorded, void, (const GLfloat* index)) \
    X(Indexi, Recorded, void, (GLint index)) \
    X(Indexiv, Recorded, void, (const GLint* index)) \
    X(Indexs, Recorded, void, (GLshort index)) \
    X(Indexsv, Recorded, void, (const GLshort* index)) \
    X(Normal3b, Recorded, void, (GLbyte x, GLbyte y, GLbyte z)) \
    X(Normal3bv, Recorded, void, (const GLbyte* v)) \
    X(Normal3d, Recorded, void, (GLdouble x, GLdouble y, GLdouble z)) \
    X(Normal3dv, Recorded, void, (const GLdouble* v)) \
    X(Normal3f, Recorded, void, (GLfloat x, GLfloat y, GLfloat z)) \
    X(Normal3fv, Recorded, void, (const GLfloat* v)) \
    X(Normal3i, Recorded, void, (GLint x, GLint y, GLint z)) \
    X(Normal3iv, Recorded, void, (const GLint* v)) \
    X(Normal3s, Recorded, void, (GLshort x, GLshort y, GLshort z)) \
    X(Normal3sv, Recorded, void, (const GLshort* v)) \
    X(RasterPos2d, Recorded, void, (GLdouble x, GLdouble y)) \
    X(RasterPos2dv, Recorded, void, (const GLdouble* v)) \
    X(RasterPos2f, Recorded, void, (GLfloat x, GLfloat y)) \
    X(RasterPos2fv, Recorded, void, (const GLfloat* v)) \
    X(RasterPos2i, Recorded, void, (GLint x, GLint y)) \
    X(RasterPos2iv, Recorded, void, (const GLint* v)) \
    X(RasterPos2s, Recorded, void, (GLshort x, GLshort y)) \
    X(RasterPos2sv, Recorded, void, (const GLshort* v)) \
    X(RasterPos3d, Recorded, void, (GLdouble x, GLdouble y, GLdouble z)) \
    X(RasterPos3dv, Recorded, void, (const GLdouble* v)) \
    X(RasterPos3f, Recorded, void, (GLfloat x, GLfloat y, GLfloat z)) \
    X(RasterPos3fv, Recorded, void, (const GLfloat* v)) \
    X(RasterPos3i, Recorded, void, (GLint x, GLint y, GLint z)) \
    X(RasterPos3iv, Recorded, void, (const GLint* v)) \
    X(RasterPos3s, Recorded, void, (GLshort x, GLshort y, GLshort z)) \
    X(RasterPos3sv, Recorded, void, (const GLshort* v)) \
    X(RasterPos4d, Recorded, void, (GLdouble x, GLdouble y, GLdouble z, GLdouble w)) \
    X(RasterPos4dv, Recorded, void, (const GLdouble* v)) \
    X(RasterPos4f, Recorded, void, (GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(RasterPos4fv, Recorded, void, (const GLfloat* v)) \
    X(RasterPos4i, Recorded, void, (GLint x, GLint y, GLint z, GLint w)) \
    X(RasterPos4iv, Recorded, void, (const GLint* v)) \
    X(RasterPos4s, Recorded, void, (GLshort x, GLshort y, GLshort z, GLshort w)) \
    X(RasterPos4sv, Recorded, void, (const GLshort* v)) \
    X(Rectd, Recorded, void, (GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2)) \
    X(Rectdv, Recorded, void, (const GLdouble* v1, const GLdouble* v2)) \
    X(Rectf, Recorded, void, (GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)) \
    X(Rectfv, Recorded, void, (const GLfloat* v1, const GLfloat* v2)) \
    X(Recti, Recorded, void, (GLint x1, GLint y1, GLint x2, GLint y2)) \
    X(Rectiv, Recorded, void, (const GLint* v1, const GLint* v2)) \
    X(Rects, Recorded, void, (GLshort x1, GLshort y1, GLshort x2, GLshort y2)) \
    X(Rectsv, Recorded, void, (const GLshort* v1, const GLshort* v2)) \
    X(TexCoord1d, Recorded, void, (GLdouble s)) \
    X(TexCoord1dv, Recorded, void, (const GLdouble* v)) \
    X(TexCoord1f, Recorded, void, (GLfloat s)) \
    X(TexCoord1fv, Recorded, void, (const GLfloat* v)) \
    X(TexCoord1i, Recorded, void, (GLint s)) \
    X(TexCoord1iv, Recorded, void, (const GLint* v)) \
    X(TexCoord1s, Recorded, void, (GLshort s)) \
    X(TexCoord1sv, Recorded, void, (const GLshort* v)) \
    X(TexCoord2d, Recorded, void, (GLdouble s, GLdouble t)) \
    X(TexCoord2dv, Recorded, void, (const GLdouble* v)) \
    X(TexCoord2f, Recorded, void, (GLfloat s, GLfloat t)) \
    X(TexCoord2fv, Recorded, void, (const GLfloat* v)) \
    X(TexCoord2i, Recorded, void, (GLint s, GLint t)) \
    X(TexCoord2iv, Recorded, void, (const GLint* v)) \
    X(TexCoord2s, Recorded, void, (GLshort s, GLshort t)) \
    X(TexCoord2sv, Recorded, void, (const GLshort* v)) \
    X(TexCoord3d, Recorded, void, (GLdouble s, GLdouble t, GLdouble r)) \
    X(TexCoord3dv, Recorded, void, (const GLdouble* v)) \
    X(TexCoord3f, Recorded, void, (GLfloat s, GLfloat t, GLfloat r)) \
    X(TexCoord3fv, Recorded, void, (const GLfloat* v)) \
    X(TexCoord3i, Recorded, void, (GLint s, GLint t, GLint r)) \
    X(TexCoord3iv, Recorded, void, (const GLint* v)) \
    X(TexCoord3s, Recorded, void, (GLshort s, GLshort t, GLshort r)) \
    X(TexCoord3sv, Recorded, void, (const GLshort* v)) \
    X(TexCoord4d, Recorded, void, (GLdouble s, GLdouble t, GLdouble r, GLdouble q)) \
    X(TexCoord4dv, Recorded, void, (const GLdouble* v)) \
    X(TexCoord4f, Recorded, void, (GLfloat s, GLfloat t, GLfloat r, GLfloat q)) \
    X(TexCoord4fv, Recorded, void, (const GLfloat* v)) \
    X(TexCoord4i, Recorded, void, (GLint s, GLint t, GLint r, GLint q)) \
    X(TexCoord4iv, Recorded, void, (const GLint* v)) \
    X(TexCoord4s, Recorded, void, (GLshort s, GLshort t, GLshort r, GLshort q)) \
    X(TexCoord4sv, Recorded, void, (const GLshort* v)) \
    X(Vertex2d, Recorded, void, (GLdouble x, GLdouble y)) \
    X(Vertex2dv, Recorded, void, (const GLdouble* v)) \
    X(Vertex2f, Recorded, void, (GLfloat x, GLfloat y)) \
    X(Vertex2fv, Recorded, void, (const GLfloat* v)) \
    X(Vertex2i, Recorded, void, (GLint x, GLint y)) \
    X(Vertex2iv, Recorded, void, (const GLint* v)) \
    X(Vertex2s, Recorded, void, (GLshort x, GLshort y)) \
    X(Vertex2sv, Recorded, void, (const GLshort* v)) \
    X(Vertex3d, Recorded, void, (GLdouble x, GLdouble y, GLdouble z)) \
    X(Vertex3dv, Recorded, void, (const GLdouble* v)) \
    X(Vertex3f, Recorded, void, (GLfloat x, GLfloat y, GLfloat z)) \
    X(Vertex3fv, Recorded, void, (const GLfloat* v)) \
    X(Vertex3i, Recorded, void, (GLint x, GLint y, GLint z)) \
    X(Vertex3iv, Recorded, void, (const GLint* v)) \
    X(Vertex3s, Recorded, void, (GLshort x, GLshort y, GLshort z)) \
    X(Vertex3sv, Recorded, void, (const GLshort* v)) \
    X(Vertex4d, Recorded, void, (GLdouble x, GLdouble y, GLdouble z, GLdouble w)) \
    X(Vertex4dv, Recorded, void, (const GLdouble* v)) \
    X(Vertex4f, Recorded, void, (GLfloat x, GLfloat y, GLfloat z, GLfloat w)) \
    X(Vertex4fv, Recorded, void, (const GLfloat* v)) \
    X(Vertex4i, Recorded, void, (GLint x, GLint y, GLint z, GLint w)) \
    X(Vertex4iv, Recorded, void, (const GLint* v)) \
    X(Vertex4s, Recorded, void, (GLshort x, GLshort y, GLshort z, GLshort w)) \
    X(Vertex4sv, Recorded, void, (const GLshort* v)) \
    X(ClipPlane, Recorded, void, (GLenum plane, const GLdouble* equation)) \
    X(ColorMaterial, Recorded, void, (GLenum face, GLenum mode)) \
    X(CullFace, Recorded, void, (GLenum mode)) \
    X(Fogf, Recorded, void, (GLenum pname, GLfloat param)) \
    X(Fogfv, Recorded, void, (GLenum pname, const GLfloat* params)) \
    X(Fogi, Recorded, void, (GLenum pname, GLint param)) \
    X(Fogiv, Recorded, void, (GLenum pname, const GLint* params)) \
    X(FrontFace, Recorded, void, (GLenum mode)) \
    X(Hint, Recorded, void, (GLenum target, GLenum mode)) \
    X(Lightf, Recorded, void, (GLenum light, GLenum pname, GLfloat param)) \
    X(Lightfv, Recorded, void, (GLenum light, GLenum pname, const GLfloat* params)) \
    X(Lighti, Recorded, void, (GLenum light, GLenum pname, GLint param)) \
    X(Lightiv, Recorded, void, (GLenum light, GLenum pname, const GLint* params)) \
    X(LightModelf, Recorded, void, (GLenum pname, GLfloat param)) \
    X(LightModelfv, Recorded, void, (GLenum pname, const GLfloat* params)) \
    X(LightModeli, Recorded, void, (GLenum pname, GLint param)) \
    X(LightModeliv, Recorded, void, (GLenum pname, const GLint* params)) \
    X(LineStipple, Recorded, void, (GLint factor, GLushort pattern)) \
    X(LineWidth, Recorded, void, (GLfloat width)) \
    X(Materialf, Recorded, void, (GLenum face, GLenum pname, GLfloat param)) \
    X(Materialfv, Recorded, void, (GLenum face, GLenum pname, const GLfloat* params)) \
    X(Materiali, Recorded, void, (GLenum face, GLenum pname, GLint param)) \
    X(Materialiv, Recorded, void, (GLenum face, GLenum pname, const GLint* params)) \
    X(PointSize, Recorded, void, (GLfloat size)) \
    X(PolygonMode, Recorded, void, (GLenum face, GLenum mode)) \
    X(PolygonStipple, Recorded, void, (const GLubyte* mask)) \
    X(Scissor, Recorded, void, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(ShadeModel, Recorded, void, (GLenum mode)) \
    X(TexParameterf, Recorded, void, (GLenum target, GLenum pname, GLfloat param)) \
    X(TexParameterfv, Recorded, void, (GLenum target, GLenum pname, const GLfloat* params)) \
    X(TexParameteri, Recorded, void, (GLenum target, GLenum pname, GLint param)) \
    X(TexParameteriv, Recorded, void, (GLenum target, GLenum pname, const GLint* params)) \
    X(TexImage1D, Recorded, void, (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLint border, \
      GLenum format, GLenum type, const GLvoid* pixels)) \
    X(TexImage2D, Recorded, void, (GLenum target, GLint level, GLint internalFormat, GLsizei width, \
      GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels)) \
    X(TexEnvf, Recorded, void, (GLenum target, GLenum pname, GLfloat param)) \
    X(TexEnvfv, Recorded, void, (GLenum target, GLenum pname, const GLfloat* params)) \
    X(TexEnvi, Recorded, void, (GLenum target, GLenum pname, GLint param)) \
    X(TexEnviv, Recorded, void, (GLenum target, GLenum pname, const GLint* params)) \
    X(TexGend, Recorded, void, (GLenum coord, GLenum pname, GLdouble param)) \
    X(TexGendv, Recorded, void, (GLenum coord, GLenum pname, const GLdouble* params)) \
    X(TexGenf, Recorded, void, (GLenum coord, GLenum pname, GLfloat param)) \
    X(TexGenfv, Recorded, void, (GLenum coord, GLenum pname, const GLfloat* params)) \
    X(TexGeni, Recorded, void, (GLenum coord, GLenum pname, GLint param)) \
    X(TexGeniv, Recorded, void, (GLenum coord, GLenum pname, const GLint* params)) \
    X(FeedbackBuffer, Direct, void, (GLsizei size, GLenum type, GLfloat* buffer)) \
    X(SelectBuffer, Direct, void, (GLsizei size, GLuint* buffer)) \
    X(RenderMode, Direct, GLint, (GLenum mode)) \
    X(InitNames, Recorded, void, ()) \
    X(LoadName, Recorded, void, (GLuint name)) \
    X(PassThrough, Recorded, void, (GLfloat token)) \
    X(PopName, Recorded, void, ()) \
    X(PushName, Recorded, void, (GLuint name)) \
    X(DrawBuffer, Recorded, void, (GLenum mode)) \
    X(Clear, Recorded, void, (GLbitfield mask)) \
    X(ClearAccum, Recorded, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)) \
    X(ClearIndex, Recorded, void, (GLfloat index)) \
    X(ClearColor, Recorded, void, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)) \
    X(ClearStencil, Recorded, void, (GLint value)) \
    X(ClearDepth, Recorded, void, (GLclampd depth)) \
    X(StencilMask, Recorded, void, (GLuint mask)) \
    X(ColorMask, Recorded, void, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)) \
    X(DepthMask, Recorded, void, (GLboolean flag)) \
    X(IndexMask, Recorded, void, (GLuint mask)) \
    X(Accum, Recorded, void, (GLenum op, GLfloat value)) \
    X(Disable, Recorded, void, (GLenum cap)) \
    X(Enable, Recorded, void, (GLenum cap)) \
    X(Finish, Direct, void, ()) \
    X(Flush, Direct, void, ()) \
    X(PopAttrib, Recorded, void, ()) \
    X(PushAttrib, Recorded, void, (GLbitfield mask)) \
    X(Map1d, Recorded, void, (GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, \
      const GLdouble* points)) \
    X(Map1f, Recorded, void, (GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, \
      const GLfloat* points)) \
    X(Map2d, Recorded, void, (GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, \
      GLdouble v2, GLint vstride, GLint vorder, const GLdouble* points)) \
    X(Map2f, Recorded, void, (GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, \
      GLfloat v2, GLint vstride, GLint vorder, const GLfloat* points)) \
    X(MapGrid1d, Recorded, void, (GLint un, GLdouble u1, GLdouble u2)) \
    X(MapGrid1f, Recorded, void, (GLint un, GLfloat u1, GLfloat u2)) \
    X(MapGrid2d, Recorded, void, (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2)) \
    X(MapGrid2f, Recorded, void, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2)) \
    X(EvalCoord1d, Recorded, void, (GLdouble u)) \
    X(EvalCoord1dv, Recorded, void, (const GLdouble* v)) \
    X(EvalCoord1f, Recorded, void, (GLfloat u)) \
    X(EvalCoord1fv, Recorded, void, (const GLfloat* v)) \
    X(EvalCoord2d, Recorded, void, (GLdouble u, GLdouble v)) \
    X(EvalCoord2dv, Recorded, void, (const GLdouble* v)) \
    X(EvalCoord2f, Recorded, void, (GLfloat u, GLfloat v)) \
    X(EvalCoord2fv, Recorded, void, (const GLfloat* v)) \
    X(EvalMesh1, Recorded, void, (GLenum mode, GLint i1, GLint i2)) \
    X(EvalPoint1, Recorded, void, (GLint i)) \
    X(EvalMesh2, Recorded, void, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2)) \
    X(EvalPoint2, Recorded, void, (GLint i, GLint j)) \
    X(AlphaFunc, Recorded, void, (GLenum func, GLclampf ref)) \
    X(BlendFunc, Recorded, void, (GLenum sfactor, GLenum dfactor)) \
    X(LogicOp, Recorded, void, (GLenum op)) \
    X(StencilFunc, Recorded, void, (GLenum func, GLint ref, GLuint mask)) \
    X(StencilOp, Recorded, void, (GLenum fail, GLenum zfail, GLenum zpass)) \
    X(DepthFunc, Recorded, void, (GLenum func)) \
    X(PixelZoom, Recorded, void, (GLfloat xfactor, GLfloat yfactor)) \
    X(PixelTransferf, Recorded, void, (GLenum pname, GLfloat param)) \
    X(PixelTransferi, Recorded, void, (GLenum pname, GLint param)) \
    X(PixelStoref, Direct, void, (GLenum pname, GLfloat param)) \
    X(PixelStorei, Direct, void, (GLenum pname, GLint param)) \
    X(PixelMapfv, Recorded, void, (GLenum map, GLsizei mapsize, const GLfloat* values)) \
    X(PixelMapuiv, Recorded, void, (GLenum map, GLsizei mapsize, const GLuint* values)) \
    X(PixelMapusv, Recorded, void, (GLenum map, GLsizei mapsize, const GLushort* values)) \
    X(ReadBuffer, Recorded, void, (GLenum mode)) \
    X(CopyPixels, Recorded, void, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type)) \
    X(ReadPixels, Direct, void, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, \
      GLvoid* pixels)) \
    X(DrawPixels, Recorded, void, (GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels)) \
    X(GetBooleanv, Direct, void, (GLenum pname, GLboolean* params)) \
    X(GetClipPlane, Direct, void, (GLenum plane, GLdouble* equation)) \
    X(GetDoublev, Direct, void, (GLenum pname, GLdouble* params)) \
    X(GetError, Direct, GLenum, ()) \
    X(GetFloatv, Direct, void, (GLenum pname, GLfloat* params)) \
    X(GetIntegerv, Direct, void, (GLenum pname, GLint* params)) \
    X(GetLightfv, Direct, void, (GLenum light, GLenum pname, GLfloat* params)) \
    X(GetLightiv, Direct, void, (GLenum light, GLenum pname, GLint* params)) \
    X(GetMapdv, Direct, void, (GLenum target, GLenum query, GLdouble* values)) \
    X(GetMapfv, Direct, void, (GLenum target, GLenum query, GLfloat* values)) \
    X(GetMapiv, Direct, void, (GLenum target, GLenum query, GLint* values)) \
    X(GetMaterialfv, Direct, void, (GLenum face, GLenum pname, GLfloat* params)) \
    X(GetMaterialiv, Direct, void, (GLenum face, GLenum pname, GLint* params)) \
    X(GetPixelMapfv, Direct, void, (GLenum map, GLfloat* values)) \
    X(GetPixelMapuiv, Direct, void, (GLenum map, GLuint* values)) \
    X(GetPixelMapusv, Direct, void, (GLenum map, GLushort* values)) \
    X(GetPolygonStipple, Direct, void, (GLubyte* mask)) \
    X(GetString, Direct, const GLubyte*, (GLenum name)) \
    X(GetTexEnvfv, Direct, void, (GLenum target, GLenum pname, GLfloat* params)) \
    X(GetTexEnviv, Direct, void, (GLenum target, GLenum pname, GLint* params)) \
    X(GetTexGendv, Direct, void, (GLenum coord, GLenum pname, GLdouble* params)) \
    X(GetTexGenfv, Direct, void, (GLenum coord, GLenum pname, GLfloat* params)) \
    X(GetTexGeniv, Direct, void, (GLenum coord, GLenum pname, GLint* params)) \
    X(GetTexImage, Direct, void, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels)) \
    X(GetTexParameterfv, Direct, void, (GLenum target, GLenum pname, GLfloat* params)) \
    X(GetTexParameteriv, Direct, void, (GLenum target, GLenum pname, GLint* params)) \
    X(GetTexLevelParameterfv, Direct, void, (GLenum target, GLint level, GLenum pname, GLfloat* params)) \
    X(GetTexLevelParameteriv, Direct, void, (GLenum target, GLint level, GLenum pname, GLint* params)) \
    X(IsEnabled, Direct, GLboolean, (GLenum cap)) \
    X(IsList, Direct, GLboolean, (GLuint list)) \
    X(DepthRange, Recorded, void, (GLclampd zNear, GLclampd zFar)) \
    X(Frustum, Recorded, void, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, \
      GLdouble zFar)) \
    X(LoadIdentity, Recorded, void, ()) \
    X(LoadMatrixf, Recorded, void, (const GLfloat* m)) \
    X(LoadMatrixd, Recorded, void, (const GLdouble* m)) \
    X(MatrixMode, Recorded, void, (GLenum mode)) \
    X(MultMatrixf, Recorded, void, (const GLfloat* m)) \
    X(MultMatrixd, Recorded, void, (const GLdouble* m)) \
    X(Ortho, Recorded, void, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, \
      GLdouble zFar)) \
    X(PopMatrix, Recorded, void, ()) \
    X(PushMatrix, Recorded, void, ()) \
    X(Rotated, Recorded, void, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z)) \
    X(Rotatef, Recorded, void, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z)) \
    X(Scaled, Recorded, void, (GLdouble x, GLdouble y, GLdouble z)) \
    X(Scalef, Recorded, void, (GLfloat x, GLfloat y, GLfloat z)) \
    X(Translated, Recorded, void, (GLdouble x, GLdouble y, GLdouble z)) \
    X(Translatef, Recorded, void, (GLfloat x, GLfloat y, GLfloat z)) \
    X(Viewport, Recorded, void, (GLint x, GLint y, GLsizei width, GLsizei height)) \
    X(ArrayElement, Recorded, void, (GLint index)) \
    X(BindTexture, Recorded, void, (GLenum target, GLuint texture)) \
    X(ColorPointer, Direct, void, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)) \
    X(DisableClientState, Direct, void, (GLenum array)) \
    X(DrawArrays, Recorded, void, (GLenum mode, GLint first, GLsizei count)) \
    X(DrawElements, Recorded, void, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)) \
    X(EdgeFlagPointer, Direct, void, (GLsizei stride, const GLvoid* pointer)) \
    X(EnableClientState, Direct, void, (GLenum array)) \
    X(IndexPointer, Direct, void, (GLenum type, GLsizei stride, const GLvoid* pointer)) \
    X(Indexub, Recorded, void, (GLubyte index)) \
    X(Indexubv, Recorded, void, (const GLubyte* index)) \
    X(InterleavedArrays, Direct, void, (GLenum format, GLsizei stride, const GLvoid* pointer)) \
    X(NormalPointer, Direct, void, (GLenum type, GLsizei stride, const GLvoid* pointer)) \
    X(PolygonOffset, Recorded, void, (GLfloat factor, GLfloat units)) \
    X(TexCoordPointer, Direct, void, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)) \
    X(VertexPointer, Direct, void, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)) \
    X(AreTexturesResident, Direct, GLboolean, (GLsizei n, const GLuint* textures, GLboolean* residences)) \
    X(CopyTexImage1D, Recorded, void, (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, \
      GLsizei width, GLint border)) \
    X(CopyTexImage2D, Recorded, void, (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, \
      GLsizei width, GLsizei height, GLint border)) \
    X(CopyTexSubImage1D, Recorded, void, (GLenum target, GLint level, GLint xoffset, GLint x, GLint y, \
      GLsizei width)) \
    X(CopyTexSubImage2D, Recorded, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, \
      GLint y, GLsizei width, GLsizei height)) \
    X(DeleteTextures, Direct, void, (GLsizei n, const GLuint* textures)) \
    X(GenTextures, Direct, void, (GLsizei n, GLuint* textures)) \
    X(GetPointerv, Direct, void, (GLenum pname, GLvoid** params)) \
    X(IsTexture, Direct, GLboolean, (GLuint texture)) \
    X(PrioritizeTextures, Recorded, void, (GLsizei n, const GLuint* textures, const GLclampf* priorities)) \
    X(TexSubImage1D, Recorded, void, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, \
      GLenum type, const GLvoid* pixels)) \
    X(TexSubImage2D, Recorded, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, \
      GLsizei height, GLenum format, GLenum type, const GLvoid* pixels)) \
    X(PopClientAttrib, Direct, void, ()) \
    X(PushClientAttrib, Direct, void, (GLbitfield mask))

// These slots begin right after PushClientAttrib, so adding a core command moves all of them. The
// EXT array commands are not aliases of the core ones: the pointer setters take an extra count
// before the pointer, and EdgeFlagPointerEXT wants a GLboolean pointer, so each needs an entry
// with its own signature. The kinds follow the core list: array pointers and queries are Direct,
// while drawing and colour table changes are Recorded. AddSwapHintRectWIN is Direct, so a hint
// given while a display list is compiled acts at once and is not replayed with the list.
#define SARNE_EXTENSION_COMMANDS(X) \
    X(ArrayElementEXT, Recorded, void, (GLint index)) \
    X(ColorPointerEXT, Direct, void, (GLint size, GLenum type, GLsizei stride, GLsizei count, \
      const GLvoid* pointer)) \
    X(DrawArraysEXT, Recorded, void, (GLenum mode, GLint first, GLsizei count)) \
    X(EdgeFlagPointerEXT, Direct, void, (GLsizei stride, GLsizei count, const GLboolean* pointer)) \
    X(GetPointervEXT, Direct, void, (GLenum pname, GLvoid** params)) \
    X(IndexPointerEXT, Direct, void, (GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer)) \
    X(NormalPointerEXT, Direct, void, (GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer)) \
    X(TexCoordPointerEXT, Direct, void, (GLint size, GLenum type, GLsizei stride, GLsizei count, \
      const GLvoid* pointer)) \
    X(VertexPointerEXT, Direct, void, (GLint size, GLenum type, GLsizei stride, GLsizei count, \
      const GLvoid* pointer)) \
    X(ColorSubTableEXT, Recorded, void, (GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type, \
      const GLvoid* data)) \
    X(ColorTableEXT, Recorded, void, (GLenum target, GLenum internalFormat, GLsizei width, GLenum format, \
      GLenum type, const GLvoid* data)) \
    X(CopyColorTableEXT, Recorded, void, (GLenum target, GLenum internalFormat, GLint x, GLint y, GLsizei width)) \
    X(GetColorTableEXT, Direct, void, (GLenum target, GLenum format, GLenum type, GLvoid* data)) \
    X(GetColorTableParameterfvEXT, Direct, void, (GLenum target, GLenum pname, GLfloat* params)) \
    X(GetColorTableParameterivEXT, Direct, void, (GLenum target, GLenum pname, GLint* params)) \
    X(LockArraysEXT, Direct, void, (GLint first, GLsizei count)) \
    X(UnlockArraysEXT, Direct, void, ()) \
    X(CullParameterdvEXT, Direct, void, (GLenum pname, GLdouble* params)) \
    X(CullParameterfvEXT, Direct, void, (GLenum pname, GLfloat* params)) \
    X(AddSwapHintRectWIN, Direct, void, (GLint x, GLint y, GLsizei width, GLsizei height))
// clang-format on
