// Which form each simple command has. The lists give every command its __glRecord routine and every opcode its
// __glReplay routine, and the replay table is filled from them.
#pragma once

#include "core/lighting_commands.h"
#include "core/param_counts.h"
#include "dlist/forms.h"
#include "pixel/texture/tex_params.h"

// clang-format off
#define SARNE_PLAIN_COMMANDS(X) \
    X(ListBase) X(ColorMaterial) X(CullFace) X(Fogf) X(Fogi) X(FrontFace) X(Hint) X(LineStipple) X(LineWidth) \
    X(PointSize) X(PolygonMode) X(Scissor) X(ShadeModel) X(InitNames) X(LoadName) X(PassThrough) X(PopName) \
    X(PushName) X(DrawBuffer) X(Clear) X(ClearAccum) X(ClearIndex) X(ClearColor) X(ClearStencil) X(ClearDepth) \
    X(StencilMask) X(ColorMask) X(DepthMask) X(IndexMask) X(Accum) X(PopAttrib) X(PushAttrib) X(MapGrid1d) \
    X(MapGrid1f) X(MapGrid2d) X(MapGrid2f) X(EvalMesh1) X(EvalPoint1) X(EvalMesh2) X(EvalPoint2) X(AlphaFunc) \
    X(BlendFunc) X(LogicOp) X(StencilFunc) X(StencilOp) X(DepthFunc) X(PixelZoom) X(PixelTransferf) \
    X(PixelTransferi) X(ReadBuffer) X(CopyPixels) X(DepthRange) X(Frustum) X(LoadIdentity) X(MatrixMode) X(Ortho) \
    X(PopMatrix) X(PushMatrix) X(Rotated) X(Rotatef) X(Scaled) X(Scalef) X(Translated) X(Translatef) X(Viewport) \
    X(CopyColorTableEXT) X(PolygonOffset) X(CopyTexImage1D) X(CopyTexImage2D) X(CopyTexSubImage1D) \
    X(CopyTexSubImage2D) X(BindTexture)

// Each of these takes 16 values, the count given to their form below.
#define SARNE_MATRIX_COMMANDS(X) X(LoadMatrixf) X(LoadMatrixd) X(MultMatrixf) X(MultMatrixd)
// These have a form of their own because the number of values is an argument of the command, not
// fixed by its name.
#define SARNE_PIXEL_MAP_COMMANDS(X) X(PixelMapfv) X(PixelMapuiv) X(PixelMapusv)

// The lists below name a scalar form and stand for its vector form too.
#define SARNE_DFIS(X, stem, ...) \
    X(stem##d, __VA_ARGS__) X(stem##f, __VA_ARGS__) X(stem##i, __VA_ARGS__) X(stem##s, __VA_ARGS__)
// Eight types per stem, all recorded under the one colour opcode. As the converted list makes a
// scalar and a vector recorder for each name, Color3 alone yields sixteen.
#define SARNE_COLOR_TYPES(X, stem) \
    SARNE_DFIS(X, stem, kOpColor) X(stem##b, kOpColor) X(stem##ub, kOpColor) X(stem##ui, kOpColor) X(stem##us, kOpColor)

// X(name, number of values)
#define SARNE_UNCONVERTED_COMMANDS(X) \
    X(EdgeFlag, 1) SARNE_DFIS(X, Index, 1) X(Indexub, 1) SARNE_DFIS(X, Rect, 4) \
    SARNE_DFIS(X, RasterPos2, 2) SARNE_DFIS(X, RasterPos3, 3) SARNE_DFIS(X, RasterPos4, 4) \
    X(EvalCoord1d, 1) X(EvalCoord1f, 1) X(EvalCoord2d, 2) X(EvalCoord2f, 2)

// X(name, the opcode it is recorded under)
#define SARNE_CONVERTED_COMMANDS(X) \
    SARNE_COLOR_TYPES(X, Color3) SARNE_COLOR_TYPES(X, Color4) SARNE_DFIS(X, Normal3, kOpNormal) X(Normal3b, kOpNormal) \
    SARNE_DFIS(X, TexCoord1, kOpTexCoord) SARNE_DFIS(X, TexCoord2, kOpTexCoord) \
    SARNE_DFIS(X, TexCoord3, kOpTexCoord) SARNE_DFIS(X, TexCoord4, kOpTexCoord) \
    SARNE_DFIS(X, Vertex2, kOpVertex2) SARNE_DFIS(X, Vertex3, kOpVertex3) SARNE_DFIS(X, Vertex4, kOpVertex4)

// X(name, number of values): what the converted commands are replayed as
#define SARNE_FLOAT_COMMANDS(X) X(Color4f, 4) X(Normal3f, 3) X(TexCoord4f, 4) X(Vertex2f, 2) X(Vertex3f, 3) X(Vertex4f, 4)

// X(name, what its counter's name ends in)
#define SARNE_COUNTED_COMMANDS(X) \
    X(Lightf, Params) X(Lighti, Params) X(LightModelf, Params) X(LightModeli, Params) X(TexParameterf, Values) \
    X(TexParameteri, Values) X(TexEnvf, Values) X(TexEnvi, Values) X(TexGend, Values) X(TexGenf, Values) \
    X(TexGeni, Values)
// Kept apart from the counted commands because the vector recorders must go through the check in
// `recordMaterial`. Scalar recorders and replay routines are made in the same way as for the
// others.
#define SARNE_MATERIAL_COMMANDS(X) X(Materialf, Params) X(Materiali, Params)
// Used for the vector forms only. The scalar Fogf and Fogi stand in the plain list under numbers
// of their own, and listing them with the counted commands would define their recorders twice.
#define SARNE_FOG_COMMANDS(X) X(Fogf, Params) X(Fogi, Params)

namespace sarne {

// Ties a form to a command's number and its dispatch slot. `opcodeOf` runs at compile time, so a
// name missing from the command tables stops the build. The `__VA_OPT__` drops the comma when a
// form takes no further arguments.
#define FORM(Form, name, ...) Form<opcodeOf(#name), &Slots::name __VA_OPT__(, ) __VA_ARGS__>
// The value is variadic because template arguments contain commas, as in `recordMaterial<...,
// GLfloat>`, which the preprocessor would otherwise split.
#define RECORD(name, ...) inline constexpr auto __glRecord##name = __VA_ARGS__;
#define REPLAY(name, ...) inline constexpr GlReplayProc __glReplay##name = __VA_ARGS__;
// For Clear this defines `__glRecordClear` and `__glReplayClear` from the same form, so the layout
// written and the layout read come from one place.
#define BOTH(Form, name, ...) \
    RECORD(name, FORM(Form, name, __VA_ARGS__)::record) REPLAY(name, FORM(Form, name, __VA_ARGS__)::replay)
// Takes the scalar name and adds the v itself: `COUNTED(Lightf, Params)` is the CountedForm for
// Lightfv with the counter `__glCountLightfParams`. The counter's ending has to match the
// function's real name, which is why the lists carry it.
#define COUNTED(name, counter) FORM(CountedForm, name##v, __glCount##name##counter)

// X is redefined before each list and undefined after it, so every expansion gives the same kind
// of list its own definitions.
#define X(name) BOTH(PlainForm, name)
SARNE_PLAIN_COMMANDS(X)
#undef X

#define X(name) BOTH(VectorForm, name, 16)
SARNE_MATRIX_COMMANDS(X)
#undef X

#define X(name) BOTH(PixelMapForm, name)
SARNE_PIXEL_MAP_COMMANDS(X)
#undef X

#define X(name, count) RECORD(name, FORM(PlainForm, name)::record) BOTH(VectorForm, name##v, count)
SARNE_UNCONVERTED_COMMANDS(X)
#undef X

#define X(name, opcode) \
    RECORD(name, ConvertedForm<opcode, &Slots::name>::record) \
    RECORD(name##v, ConvertedForm<opcode, &Slots::name>::recordVector)
SARNE_CONVERTED_COMMANDS(X)
#undef X

#define X(name, count) REPLAY(name##v, FORM(VectorForm, name##v, count)::replay)
SARNE_FLOAT_COMMANDS(X)
#undef X

// Materials are checked when they are recorded, because glEndList merges them without a further look.
template <class Form, class T>
void GLAPIENTRY recordMaterial(GLenum face, GLenum pname, const T* values) {
    GlContext* ctx = currentContext();
    // `values` is read here only for a shininess, the one parameter whose value is checked; the
    // others pass a 0 in its place.
    const GLenum error = __glCheckMaterialParams(face, pname, pname == GL_SHININESS ? values[0] : 0);
    // The error entry has an opcode that is no material, so it splits a run: ambient, bad call,
    // diffuse becomes a merged record, the error and another merged record. The error thus keeps
    // its place among the commands.
    if (error != GL_NO_ERROR) return __glRecordError(ctx, error);
    // `__glMergeListMaterials` skips a list without this flag, so a material recorded without
    // setting it might stay unmerged.
    ctx->lists.build.contentFlags |= kListHasMaterials;
    Form::record(face, pname, values);
}
// These two must come before the scalar recorders below, which take the vector recorder as a
// template argument. Through it Materialf and Materiali get the same check and set the same flag.
RECORD(Materialfv, recordMaterial<COUNTED(Materialf, Params), GLfloat>)
RECORD(Materialiv, recordMaterial<COUNTED(Materiali, Params), GLint>)

#define X(name, counter) RECORD(name##v, COUNTED(name, counter)::record)
SARNE_COUNTED_COMMANDS(X) SARNE_FOG_COMMANDS(X)
#undef X

#define X(name, counter) RECORD(name, COUNTED(name, counter)::recordScalar<__glRecord##name##v>)
SARNE_COUNTED_COMMANDS(X) SARNE_MATERIAL_COMMANDS(X)
#undef X

#define X(name, counter) REPLAY(name##v, COUNTED(name, counter)::replay)
SARNE_COUNTED_COMMANDS(X) SARNE_MATERIAL_COMMANDS(X) SARNE_FOG_COMMANDS(X)
#undef X

#undef COUNTED
#undef BOTH
#undef REPLAY
#undef RECORD
#undef FORM

}  // namespace sarne
// clang-format on
