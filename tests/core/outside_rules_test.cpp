// State commands and queries as a program written against OpenGL 1.1 alone uses them: the errors it expects, the
// conversions it reads back, and the attribute groups it pushes and pops.
#include <climits>

#include "tests/core/state_table.h"

namespace sarne::test {
namespace {

// Exercises state commands and queries through public OpenGL calls, on the chip road and on the
// generic road. The fixture opens a new window for each test, so each starts from initial state,
// and a typical test sets a value, reads it back through one or more query types and ends by
// checking the error flag. Expected numbers are worked out by hand from the conversion or
// transformation concerned. Where a result cannot be queried directly, as with lighting, it is
// taken from feedback.
constexpr double kMaxInt = 2147483647.0;

Values getBooleans(GLenum pname) { return READ(GLboolean, glGetBooleanv, pname); }

class Probe : public testing::TestWithParam<Road> {
protected:
    GlWindow window{GetParam()};
};

// Colours, depths and normals map 1 to the largest integer and -1 to the smallest, so 0.5 is
// expected near 1073741824. The tolerance of 2048 is about one part in a million of that range and
// leaves room for single-precision rounding.
TEST_P(Probe, LinearlyMappedIntegers) {
    glClearDepth(0.75);
    EXPECT_TRUE(nearly(getIntegers(GL_DEPTH_CLEAR_VALUE), {0.75 * kMaxInt}, 2048));
    glDepthRange(0.25, 1);
    EXPECT_TRUE(nearly(getIntegers(GL_DEPTH_RANGE), {0.25 * kMaxInt, kMaxInt}, 2048));
    glClearColor(0.5f, 0, 1, 0.25f);
    EXPECT_TRUE(nearly(getIntegers(GL_COLOR_CLEAR_VALUE), {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));
    glClearAccum(-1, 0.5f, 0, 1);
    EXPECT_TRUE(nearly(getIntegers(GL_ACCUM_CLEAR_VALUE), {-kMaxInt - 1, 0.5 * kMaxInt, 0, kMaxInt}, 2048));
    glNormal3f(-1, 0.5f, 0);
    EXPECT_TRUE(nearly(getIntegers(GL_CURRENT_NORMAL), {-kMaxInt - 1, 0.5 * kMaxInt, 0}, 2048));
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, FLOATS(0.5, 0, 1, 0.25));
    EXPECT_TRUE(nearly(getIntegers(GL_LIGHT_MODEL_AMBIENT), {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));
    glColor4f(0.5f, 0, 1, 0.25f);
    // The raster colour is taken from the current colour at this moment, so the call must follow
    // glColor and come before the query.
    glRasterPos2i(0, 0);
    EXPECT_TRUE(nearly(getIntegers(GL_CURRENT_RASTER_COLOR), {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));

    glLightfv(GL_LIGHT2, GL_AMBIENT, FLOATS(0.5, 0, 1, 0.25));
    EXPECT_TRUE(
        nearly(READ(GLint, glGetLightiv, GL_LIGHT2, GL_AMBIENT), {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));
    glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, FLOATS(0.4, 2.6, -1.6));
    // A direction is no colour, so its parts are rounded instead of scaled: 0.4 gives 0, 2.6 gives
    // 3 and -1.6 gives -2.
    EXPECT_EQ(READ(GLint, glGetLightiv, GL_LIGHT2, GL_SPOT_DIRECTION), (Values{0, 3, -2}));
    glMaterialfv(GL_FRONT, GL_EMISSION, FLOATS(0.5, 0, 1, 0.25));
    EXPECT_TRUE(
        nearly(READ(GLint, glGetMaterialiv, GL_FRONT, GL_EMISSION), {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));
    glMaterialf(GL_FRONT, GL_SHININESS, 10.6f);
    EXPECT_EQ(READ(GLint, glGetMaterialiv, GL_FRONT, GL_SHININESS), (Values{11}));
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, FLOATS(0.5, 0, 1, 0.25));
    EXPECT_TRUE(nearly(READ(GLint, glGetTexEnviv, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR),
                       {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, FLOATS(0.5, 0, 1, 0.25));
    EXPECT_TRUE(nearly(READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR),
                       {0.5 * kMaxInt, 0, kMaxInt, 0.25 * kMaxInt}, 2048));
    glTexGenfv(GL_S, GL_OBJECT_PLANE, FLOATS(0.4, 2.6, -1.6, 0.5));
    // Plane coefficients are rounded like the spot direction, and the half goes up: 0.5 reads as
    // 1.
    EXPECT_EQ(READ(GLint, glGetTexGeniv, GL_S, GL_OBJECT_PLANE), (Values{0, 3, -2, 1}));

    // Everything else rounds to nearest.
    glPixelZoom(2.6f, -2.6f);
    EXPECT_EQ(getIntegers(GL_ZOOM_X), Values{3});
    EXPECT_EQ(getIntegers(GL_ZOOM_Y), Values{-3});
    glLineWidth(3.3f);
    EXPECT_EQ(getIntegers(GL_LINE_WIDTH), Values{3});
    glPointSize(2.6f);
    EXPECT_EQ(getIntegers(GL_POINT_SIZE), Values{3});
    glTexCoord4f(2.6f, -2.6f, 0.4f, 1);
    EXPECT_EQ(getIntegers(GL_CURRENT_TEXTURE_COORDS), (Values{3, -3, 0, 1}));
    glFogf(GL_FOG_DENSITY, 2.6f);
    EXPECT_EQ(getIntegers(GL_FOG_DENSITY), Values{3});
    glLoadMatrixf(FLOATS(1.6, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2.6, 0, 0, 1));
    // Matrices are stored by columns, so the -2.6 at index 12 is the x translation; it reads as
    // -3.
    EXPECT_EQ(getIntegers(GL_MODELVIEW_MATRIX), (Values{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, 0, 0, 1}));

    // Booleans are true for any non-zero value.
    glColor4f(0.1f, 0, 0, 0.001f);
    // The alpha of 0.001 must read as true, although it would be 0 after rounding to an integer.
    EXPECT_EQ(getBooleans(GL_CURRENT_COLOR), (Values{1, 0, 0, 1}));
    glClearDepth(0.001);
    EXPECT_EQ(getBooleans(GL_DEPTH_CLEAR_VALUE), Values{1});
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_P(Probe, BadArgumentsChangeNothing) {
    struct Case {
        const char* text;
        void (*call)();
        GLenum error;
    };
// The call may be several statements, of which only the last is meant to fail: two pops after one
// push give the underflow. The lambda captures nothing, so it fits the plain function pointer in
// Case.
#define CASE(call, error)               \
    Case {                              \
#call, [] { call; }, GL_##error \
    }
    // Rows for one command usually break one argument at a time, so that each check is met by
    // itself. The glMap1f rows have in turn equal end points, a stride of 2 for three components,
    // an order of 0, an order of 31 and a target of the other dimension. A row that needs valid
    // statements first may leave state changed, and that state must be put back after the loop.
    const Case cases[] = {
        CASE(glViewport(0, 0, -1, 5), INVALID_VALUE),
        CASE(glViewport(0, 0, 5, -1), INVALID_VALUE),
        CASE(glScissor(0, 0, -1, 5), INVALID_VALUE),
        CASE(glScissor(0, 0, 5, -1), INVALID_VALUE),
        CASE(glLineWidth(0), INVALID_VALUE),
        CASE(glLineWidth(-1), INVALID_VALUE),
        CASE(glPointSize(-1), INVALID_VALUE),
        CASE(glMatrixMode(GL_COLOR), INVALID_ENUM),
        CASE(glFrustum(-1, 1, -1, 1, 0, 1), INVALID_VALUE),
        CASE(glFrustum(-1, 1, -1, 1, 1, -1), INVALID_VALUE),
        CASE(glFrustum(1, 1, -1, 1, 1, 2), INVALID_VALUE),
        CASE(glFrustum(-1, 1, 1, 1, 1, 2), INVALID_VALUE),
        CASE(glFrustum(-1, 1, -1, 1, 2, 2), INVALID_VALUE),
        CASE(glClipPlane(GL_CLIP_PLANE0 + 6, DOUBLES(1, 2, 3, 4)), INVALID_ENUM),
        CASE(glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP), INVALID_ENUM),
        CASE(glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP), INVALID_ENUM),
        CASE(glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_LINEAR), INVALID_ENUM),
        CASE(glTexGenf(GL_S, GL_OBJECT_PLANE, 1), INVALID_ENUM),
        CASE(glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 1), INVALID_ENUM),
        CASE(glTexEnvi(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_DECAL), INVALID_ENUM),
        CASE(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_LINEAR), INVALID_ENUM),
        CASE(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR), INVALID_ENUM),
        CASE(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 0), INVALID_ENUM),
        CASE(glTexParameteri(0x806F, GL_TEXTURE_WRAP_S, GL_CLAMP), INVALID_ENUM),
        CASE(glAccum(GL_ACCUM + 5, 1), INVALID_ENUM),
        CASE(glMapGrid1f(0, 0, 1), INVALID_VALUE),
        CASE(glMapGrid2f(1, 0, 1, -1, 0, 1), INVALID_VALUE),
        CASE(glMap1f(GL_MAP1_VERTEX_3, 0, 0, 3, 2, FLOATS(0, 0, 0, 1, 1, 1)), INVALID_VALUE),
        CASE(glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 2, FLOATS(0, 0, 0, 1, 1, 1)), INVALID_VALUE),
        CASE(glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, FLOATS(0, 0, 0, 1, 1, 1)), INVALID_VALUE),
        CASE(glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 31, FLOATS(0, 0, 0, 1, 1, 1)), INVALID_VALUE),
        CASE(glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, FLOATS(0, 0, 0, 1, 1, 1)), INVALID_ENUM),
        CASE(glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 2, 1, FLOATS(0, 0, 0)), INVALID_VALUE),
        CASE(glEvalMesh1(GL_FILL, 0, 1), INVALID_ENUM),
        CASE(glEvalMesh2(GL_POLYGON, 0, 1, 0, 1), INVALID_ENUM),
        CASE(glVertexPointer(1, GL_FLOAT, 0, nullptr), INVALID_VALUE),
        CASE(glVertexPointer(2, GL_FLOAT, -4, nullptr), INVALID_VALUE),
        CASE(glVertexPointer(2, GL_UNSIGNED_BYTE, 0, nullptr), INVALID_ENUM),
        CASE(glColorPointer(2, GL_FLOAT, 0, nullptr), INVALID_VALUE),
        CASE(glColorPointer(3, GL_FLOAT, -1, nullptr), INVALID_VALUE),
        CASE(glNormalPointer(GL_UNSIGNED_BYTE, 0, nullptr), INVALID_ENUM),
        CASE(glIndexPointer(GL_BYTE, 0, nullptr), INVALID_ENUM),
        CASE(glTexCoordPointer(5, GL_FLOAT, 0, nullptr), INVALID_VALUE),
        CASE(glEdgeFlagPointer(-1, nullptr), INVALID_VALUE),
        CASE(glInterleavedArrays(GL_RGB, 0, nullptr), INVALID_ENUM),
        CASE(glInterleavedArrays(GL_V2F, -1, nullptr), INVALID_VALUE),
        CASE(glDrawArrays(GL_POINTS, 0, -1), INVALID_VALUE),
        CASE(glDrawArrays(GL_POLYGON + 1, 0, 1), INVALID_ENUM),
        CASE(glDrawElements(GL_POINTS, 1, GL_INT, ""), INVALID_ENUM),
        CASE(glDrawElements(GL_POINTS, -1, GL_UNSIGNED_BYTE, ""), INVALID_VALUE),
        CASE(glPushAttrib(0); glPopAttrib(); glPopAttrib(), STACK_UNDERFLOW),
        CASE(glPopMatrix(), STACK_UNDERFLOW),
        CASE(glReadBuffer(GL_AUX0), INVALID_OPERATION),
        CASE(glPixelStorei(GL_PACK_ALIGNMENT, 3), INVALID_VALUE),
        CASE(glPixelStorei(GL_UNPACK_ROW_LENGTH, -1), INVALID_VALUE),
        CASE(glPixelStorei(GL_PACK_SKIP_PIXELS, -1), INVALID_VALUE),
        CASE(glPixelStorei(GL_ZOOM_X, 1), INVALID_ENUM),
        CASE(glPixelTransferf(GL_ZOOM_X, 1), INVALID_ENUM),
        CASE(glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 3, FLOATS(0, 0, 0)), INVALID_VALUE),
        CASE(glPixelMapfv(GL_PIXEL_MAP_R_TO_R, -1, FLOATS(0)), INVALID_VALUE),
        CASE(glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 65537, FLOATS(0)), INVALID_VALUE),
        CASE(glPixelMapfv(GL_ZOOM_X, 1, FLOATS(0)), INVALID_ENUM),
        CASE(glIndexMask(0); glColorMaterial(GL_FRONT, GL_FRONT), INVALID_ENUM),
        CASE(glDepthFunc(GL_LESS); glDepthFunc(GL_KEEP), INVALID_ENUM),
        CASE(glFeedbackBuffer(1, GL_2D + 99, FLOATS(0)), INVALID_ENUM),
        CASE(glFeedbackBuffer(-1, GL_2D, FLOATS(0)), INVALID_VALUE),
        CASE(glGenTextures(-1, nullptr), INVALID_VALUE),
        CASE(glDeleteTextures(-1, nullptr), INVALID_VALUE),
        CASE(glBindTexture(GL_TEXTURE_1D + 7, 1), INVALID_ENUM),
        CASE(glPrioritizeTextures(-1, nullptr, nullptr), INVALID_VALUE),
        CASE(glAreTexturesResident(-1, nullptr, nullptr), INVALID_VALUE),
        CASE(glGetTexLevelParameteriv(GL_TEXTURE_2D, -1, GL_TEXTURE_WIDTH, INTS(0)), INVALID_VALUE),
        CASE(glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WRAP_S, INTS(0)), INVALID_ENUM),
        CASE(glGetTexGeniv(GL_S, GL_TEXTURE_ENV_MODE, INTS(0)), INVALID_ENUM),
        CASE(glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_GEN_MODE, INTS(0)), INVALID_ENUM),
        CASE(glGetMaterialfv(GL_FRONT, GL_SPOT_CUTOFF, FLOATS(0)), INVALID_ENUM),
        CASE(glGetLightfv(GL_LIGHT0, GL_SHININESS, FLOATS(0)), INVALID_ENUM),
        CASE(glHint(GL_LINE_SMOOTH_HINT, GL_FOG), INVALID_ENUM),
        CASE(glCopyPixels(0, 0, -1, 1, GL_COLOR), INVALID_VALUE),
        CASE(glCopyPixels(0, 0, 1, 1, GL_RGB), INVALID_ENUM),
        CASE(glReadPixels(0, 0, -1, 1, GL_RGB, GL_FLOAT, nullptr), INVALID_VALUE),
        CASE(glDrawPixels(-1, 1, GL_RGB, GL_FLOAT, nullptr), INVALID_VALUE),
        CASE(glDrawPixels(1, 1, GL_RGB, GL_BITMAP, FLOATS(0)), INVALID_ENUM),
        CASE(glDrawPixels(1, 1, GL_COLOR, GL_FLOAT, FLOATS(0)), INVALID_ENUM),
        CASE(glLightModeli(GL_LIGHT_MODEL_TWO_SIDE + 9, 0), INVALID_ENUM),
        CASE(glGetPixelMapfv(GL_ZOOM_X, FLOATS(0)), INVALID_ENUM),
    };
#undef CASE
    // Starts from state that differs from the initial values, so a refused call that resets
    // something to its default is noticed as well.
    changeEverything();
    // Selects the modelview stack, which holds a single matrix at this point, for the glPopMatrix
    // row that must underflow.
    glMatrixMode(GL_MODELVIEW);
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.text);
        bad.call();
        EXPECT_EQ(glGetError(), bad.error);
        // The second read shows that the call recorded one error and that reading cleared it.
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
    // Undoes what the test itself changed: the matrix mode set before the loop, and the index mask
    // and depth function that two rows set on purpose. Without these lines expectChangedIn would
    // report them as damage from a bad call.
    glMatrixMode(GL_TEXTURE);
    glIndexMask(~0u);
    glDepthFunc(GL_GEQUAL);
    expectChangedIn(GL_ALL_ATTRIB_BITS);
}

TEST_P(Probe, QueriesInsideAPrimitiveAnswerNothing) {
    glBegin(GL_POINTS);
    // Inside a primitive glGetError returns zero and records GL_INVALID_OPERATION, which is what
    // the reads after glEnd find. The second of them shows that it was recorded once.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << "an error inside a primitive is itself an error";
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

    glBegin(GL_POINTS);
    EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
    // glGenLists is refused and returns 0, which names no list, so the outer query has to answer
    // false too.
    EXPECT_FALSE(glIsList(glGenLists(1)));
    EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    glEnd();
    // Several calls were refused above, but the flag keeps one error, so a single read accounts
    // for them all.
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    EXPECT_EQ(getInteger(GL_RENDER_MODE), GL_RENDER);
    // Asked again outside the primitive, where the query works, to show that the refused
    // glGenLists reserved nothing.
    EXPECT_FALSE(glIsList(1));
}

TEST_P(Probe, AttributeGroupsHoldWhatOpenGlListsInThem) {
    GLuint textures[2];
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_1D, textures[0]);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // The push has to save both the bindings and the parameters of the bound textures. The wrap
    // mode is changed while textures[1] is still bound and the binding is dropped afterwards, so
    // the pop must bring back the texture and its GL_CLAMP as well.
    glPushAttrib(GL_TEXTURE_BIT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_1D, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_GEN_Q);
    glEnable(GL_TEXTURE_1D);
    glPopAttrib();
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_1D), static_cast<GLint>(textures[0]));
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[1]));
    EXPECT_EQ(READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), Values{GL_CLAMP});
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_Q));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));

    // The raster position and its validity are current state.
    glRasterPos2i(1, 1);
    glPushAttrib(GL_CURRENT_BIT);
    // A w of 0 gives an invalid position, so the flag goes to 0 and the pop has something to
    // restore.
    glRasterPos4f(0, 0, 0, 0);
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), 0);
    glPopAttrib();
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), 1);

    const std::pair<GLbitfield, GLenum> enables[] = {
        {GL_TRANSFORM_BIT, GL_NORMALIZE},     {GL_TRANSFORM_BIT, GL_CLIP_PLANE3},
        {GL_EVAL_BIT, GL_AUTO_NORMAL},        {GL_EVAL_BIT, GL_MAP2_TEXTURE_COORD_3},
        {GL_LIGHTING_BIT, GL_LIGHT4},         {GL_LIGHTING_BIT, GL_COLOR_MATERIAL},
        {GL_COLOR_BUFFER_BIT, GL_LOGIC_OP},   {GL_COLOR_BUFFER_BIT, GL_ALPHA_TEST},
        {GL_DEPTH_BUFFER_BIT, GL_DEPTH_TEST}, {GL_STENCIL_BUFFER_BIT, GL_STENCIL_TEST},
        {GL_SCISSOR_BIT, GL_SCISSOR_TEST},    {GL_FOG_BIT, GL_FOG},
        {GL_POLYGON_BIT, GL_POLYGON_STIPPLE},
    };
    // Each switch is tried twice. With only its own group pushed, the pop must turn it off again.
    // With every other group pushed, it must stay on, which shows that no second group holds it.
    // GL_ENABLE_BIT is left out of the second push because it holds the enables of all these
    // groups, and the final glDisable returns the switch to its initial state.
    for (auto [group, cap] : enables) {
        SCOPED_TRACE(testing::Message() << std::hex << group << " " << cap);
        glPushAttrib(group);
        glEnable(cap);
        glPopAttrib();
        EXPECT_FALSE(glIsEnabled(cap));
        glPushAttrib(~(group | GL_ENABLE_BIT));
        glEnable(cap);
        glPopAttrib();
        EXPECT_TRUE(glIsEnabled(cap)) << "no other group holds it";
        glDisable(cap);
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(Probe, EvaluationLeavesTheCurrentAttributes) {
    // Maps of order 1 have a single control point, so they give the same value at any coordinate.
    // Each colour, normal and texture coordinate here differs from the current one set below, so a
    // value that leaked out of an evaluation would be seen.
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, FLOATS(0, 0, 0));
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 1, FLOATS(0.9, 0.8, 0.7, 0.6));
    glMap1f(GL_MAP1_NORMAL, 0, 1, 3, 1, FLOATS(1, 0, 0));
    glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 1, FLOATS(7, 8));
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 3, 1, FLOATS(0, 0, 0));
    glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, 1, 0, 1, 4, 1, FLOATS(0.9, 0.8, 0.7, 0.6));
    for (GLenum map : {GL_MAP1_VERTEX_3, GL_MAP1_COLOR_4, GL_MAP1_NORMAL, GL_MAP1_TEXTURE_COORD_2, GL_MAP2_VERTEX_3,
                       GL_MAP2_COLOR_4})
        glEnable(map);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glNormal3f(0, 1, 0);
    glTexCoord2f(3, 4);
    // Compares the three current attributes with the values set just above; the argument names the
    // evaluation that came before.
    const auto expectCurrent = [](const char* after) {
        EXPECT_TRUE(nearly(getFloats(GL_CURRENT_COLOR), {0.1, 0.2, 0.3, 0.4}, 1e-6)) << after;
        EXPECT_TRUE(nearly(getFloats(GL_CURRENT_NORMAL), {0, 1, 0})) << after;
        EXPECT_TRUE(nearly(getFloats(GL_CURRENT_TEXTURE_COORDS), {3, 4, 0, 1})) << after;
    };
    glBegin(GL_POINTS), glEvalCoord1f(0.5f), glEnd();
    expectCurrent("glEvalCoord1");
    glBegin(GL_POINTS), glEvalCoord2f(0.5f, 0.5f), glEnd();
    expectCurrent("glEvalCoord2");
    glMapGrid1f(2, 0, 1);
    glEvalMesh1(GL_LINE, 0, 2);
    expectCurrent("glEvalMesh1");
    glMapGrid2f(2, 0, 1, 2, 0, 1);
    glEvalMesh2(GL_FILL, 0, 2, 0, 2);
    expectCurrent("glEvalMesh2");
    glBegin(GL_POINTS), glEvalPoint2(1, 1), glEnd();
    expectCurrent("glEvalPoint2");
    // Compiling and executing at once covers two paths: the commands run while the list is
    // recorded, and once more when glCallList replays it. Both must leave the attributes alone.
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glBegin(GL_POINTS), glEvalCoord1f(0.25f), glEnd();
    glEvalMesh2(GL_LINE, 0, 1, 0, 1);
    glEndList();
    expectCurrent("a list");
    glCallList(1);
    expectCurrent("its replay");
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The material is overwritten when tracking is enabled, when the colour changes and when the
// tracked parameter changes. The front diffuse colour keeps its initial 0.8, as only the back face
// is followed at first. After glDisable, the emission holds the last colour it was given and a new
// colour no longer reaches it.
TEST_P(Probe, ColorMaterialFollowsTheCurrentColor) {
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glColorMaterial(GL_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_BACK, GL_DIFFUSE), {0.1, 0.2, 0.3, 0.4}, 1e-6))
        << "enabling takes the current colour";
    glColor4f(0.5f, 0.6f, 0.7f, 0.8f);
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_BACK, GL_DIFFUSE), {0.5, 0.6, 0.7, 0.8}, 1e-6));
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_FRONT, GL_DIFFUSE), {0.8, 0.8, 0.8, 1}, 1e-6));
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_FRONT, GL_EMISSION), {0.5, 0.6, 0.7, 0.8}, 1e-6))
        << "a new mode takes the current colour";
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 1);
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_BACK, GL_EMISSION), {0.5, 0.6, 0.7, 0.8}, 1e-6));
}

TEST_P(Probe, FlagsReadBackAsTrueOrFalse) {
    glColorMask(2, 0, 255, 1);
    glDepthMask(7);
    glEdgeFlag(3);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 5);
    // A value of -0.5 must count as true, so it has to be tested as a float; cut to an integer it
    // would be 0.
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, -0.5f);
    glPixelTransferi(GL_MAP_COLOR, 9);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 4);
    const std::pair<GLenum, Values> answers[] = {
        {GL_COLOR_WRITEMASK, {1, 0, 1, 1}}, {GL_DEPTH_WRITEMASK, {1}},          {GL_EDGE_FLAG, {1}},
        {GL_LIGHT_MODEL_TWO_SIDE, {1}},     {GL_LIGHT_MODEL_LOCAL_VIEWER, {1}}, {GL_MAP_COLOR, {1}},
        {GL_UNPACK_SWAP_BYTES, {1}},
    };
    // Integer, float and boolean queries must all give 1, not the 2, 255 or 7 that was passed in.
    for (const auto& [pname, expected] : answers) {
        SCOPED_TRACE(testing::Message() << std::hex << pname);
        EXPECT_EQ(getIntegers(pname), expected);
        EXPECT_EQ(getFloats(pname), expected);
        EXPECT_EQ(getBooleans(pname), expected);
    }
    EXPECT_EQ(glIsEnabled(GL_DITHER), GL_TRUE);
}

TEST_P(Probe, MapsAnswerTheirInitialValues) {
    const std::pair<GLenum, Values> coefficients[] = {
        {GL_MAP1_COLOR_4, {1, 1, 1, 1}},
        {GL_MAP1_INDEX, {1}},
        {GL_MAP1_NORMAL, {0, 0, 1}},
        {GL_MAP1_TEXTURE_COORD_1, {0}},
        {GL_MAP1_TEXTURE_COORD_4, {0, 0, 0, 1}},
        {GL_MAP1_VERTEX_3, {0, 0, 0}},
        {GL_MAP1_VERTEX_4, {0, 0, 0, 1}},
        {GL_MAP2_COLOR_4, {1, 1, 1, 1}},
        {GL_MAP2_NORMAL, {0, 0, 1}},
        {GL_MAP2_TEXTURE_COORD_2, {0, 0}},
        {GL_MAP2_VERTEX_4, {0, 0, 0, 1}},
    };
    for (const auto& [map, expected] : coefficients) {
        SCOPED_TRACE(testing::Message() << std::hex << map);
        // Relies on the two-dimensional targets being numbered after the one-dimensional ones. A
        // map in two directions answers two orders and a domain of four numbers, one in a single
        // direction one order and a domain of two.
        const bool two = map >= GL_MAP2_COLOR_4;
        EXPECT_EQ(READ(GLfloat, glGetMapfv, map, GL_COEFF), expected);
        EXPECT_EQ(READ(GLint, glGetMapiv, map, GL_ORDER), (two ? Values{1, 1} : Values{1}));
        EXPECT_EQ(READ(GLdouble, glGetMapdv, map, GL_DOMAIN), (two ? Values{0, 1, 0, 1} : Values{0, 1}));
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// A plane is multiplied by the inverse modelview when it is given. Under a shift of z by -2,
// object z is eye z plus 2, so the plane (0, 0, 1, 0) is stored as (0, 0, 1, 2). The light
// position is a point and goes through the matrix itself, from z = 0 to z = -2. The object plane
// is left at its initial value.
TEST_P(Probe, PlanesAreReadInEyeCoordinates) {
    glTranslatef(0, 0, -2);
    glClipPlane(GL_CLIP_PLANE1, DOUBLES(0, 0, 1, 0));
    EXPECT_EQ(READ(GLdouble, glGetClipPlane, GL_CLIP_PLANE1), (Values{0, 0, 1, 2}));
    glTexGenfv(GL_T, GL_EYE_PLANE, FLOATS(0, 0, 1, 0));
    EXPECT_EQ(READ(GLfloat, glGetTexGenfv, GL_T, GL_EYE_PLANE), (Values{0, 0, 1, 2}));
    EXPECT_EQ(READ(GLfloat, glGetTexGenfv, GL_T, GL_OBJECT_PLANE), (Values{0, 1, 0, 0}));
    glLightfv(GL_LIGHT1, GL_POSITION, FLOATS(1, 0, 0, 1));
    EXPECT_EQ(READ(GLfloat, glGetLightfv, GL_LIGHT1, GL_POSITION), (Values{1, 0, -2, 1}));
}

// Covers three treatments of an argument: clamping to the valid range, as a clear depth of 2
// becomes 1; rounding to nearest for integer settings given as floats; and scaling for integer
// colours. The rows after that are values which are refused with an error instead of being
// clamped.
TEST_P(Probe, ArgumentsAreClampedRoundedAndScaledAsOpenGlSays) {
    glClearDepth(2);
    EXPECT_EQ(getFloats(GL_DEPTH_CLEAR_VALUE), Values{1});
    glClearDepth(-1);
    EXPECT_EQ(getFloats(GL_DEPTH_CLEAR_VALUE), Values{0});
    glClearAccum(-3, 3, 0.5f, -0.5f);
    EXPECT_EQ(getFloats(GL_ACCUM_CLEAR_VALUE), (Values{-1, 1, 0.5, -0.5}));
    glStencilFunc(GL_ALWAYS, -5, ~0u);
    // A negative reference is raised to 0 and causes no error.
    EXPECT_EQ(getIntegers(GL_STENCIL_REF), Values{0});
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 2);
    EXPECT_EQ(READ(GLfloat, glGetTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), Values{1});
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, -1);
    EXPECT_EQ(READ(GLfloat, glGetTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), Values{0});

    glPixelTransferf(GL_INDEX_SHIFT, 2.6f);
    EXPECT_EQ(getIntegers(GL_INDEX_SHIFT), Values{3});
    glPixelTransferf(GL_INDEX_OFFSET, -2.6f);
    EXPECT_EQ(getIntegers(GL_INDEX_OFFSET), Values{-3});
    glPixelStoref(GL_UNPACK_ROW_LENGTH, 2.6f);
    EXPECT_EQ(getIntegers(GL_UNPACK_ROW_LENGTH), Values{3});
    glPixelStoref(GL_PACK_SKIP_ROWS, 4.4f);
    EXPECT_EQ(getIntegers(GL_PACK_SKIP_ROWS), Values{4});
    glPixelStoref(GL_UNPACK_LSB_FIRST, 0.25f);
    // A flag given as a float is tested against zero, not rounded: 0.25 sets it, though as a
    // number it would round to 0.
    EXPECT_EQ(getIntegers(GL_UNPACK_LSB_FIRST), Values{1});
    glPixelTransferf(GL_MAP_STENCIL, 0.25f);
    EXPECT_EQ(getIntegers(GL_MAP_STENCIL), Values{1});

    // Integer colours stand for the range -1 to 1.
    const auto color = arrayOf<GLint>(INT_MAX, 0, INT_MAX / 2, INT_MAX);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, color.data());
    // The largest integer stands for 1, and half of it for 0.5. Zero may come out a tiny step away
    // from 0, which is why these comparisons are not exact.
    EXPECT_TRUE(nearly(READ(GLfloat, glGetTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR), {1, 0, 0.5, 1}));
    glTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color.data());
    EXPECT_TRUE(nearly(READ(GLfloat, glGetTexEnvfv, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR), {1, 0, 0.5, 1}));
    glLightModeliv(GL_LIGHT_MODEL_AMBIENT, color.data());
    EXPECT_TRUE(nearly(getFloats(GL_LIGHT_MODEL_AMBIENT), {1, 0, 0.5, 1}));
    glMaterialiv(GL_FRONT, GL_EMISSION, color.data());
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_FRONT, GL_EMISSION), {1, 0, 0.5, 1}));
    glLightiv(GL_LIGHT3, GL_SPECULAR, color.data());
    EXPECT_TRUE(nearly(READ(GLfloat, glGetLightfv, GL_LIGHT3, GL_SPECULAR), {1, 0, 0.5, 1}));
    // An angle is not a colour, so the integer 45 is taken as 45 degrees and not scaled.
    glLightiv(GL_LIGHT3, GL_SPOT_CUTOFF, INTS(45));
    EXPECT_EQ(READ(GLfloat, glGetLightfv, GL_LIGHT3, GL_SPOT_CUTOFF), Values{45});
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

    const std::pair<void (*)(), GLenum> refused[] = {
        {[] { glLightf(GL_LIGHT3, GL_CONSTANT_ATTENUATION, -1); }, GL_INVALID_VALUE},
        {[] { glLightf(GL_LIGHT3, GL_QUADRATIC_ATTENUATION, -0.5f); }, GL_INVALID_VALUE},
        {[] { glLightf(GL_LIGHT3, GL_SPOT_EXPONENT, -1); }, GL_INVALID_VALUE},
        {[] { glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, -1); }, GL_INVALID_VALUE},
        {[] { glMaterialf(GL_FRONT, GL_SHININESS, 128.5f); }, GL_INVALID_VALUE},
        {[] { glStencilOp(GL_KEEP, GL_KEEP, 0x8507); }, GL_INVALID_ENUM},
    };
    for (const auto& [call, error] : refused) {
        call();
        EXPECT_EQ(glGetError(), error) << &call - &refused[0].first;
    }
    // The refused calls must leave the 45 set above and the initial attenuation and shininess in
    // place.
    EXPECT_EQ(READ(GLfloat, glGetLightfv, GL_LIGHT3, GL_SPOT_CUTOFF), Values{45});
    EXPECT_EQ(READ(GLfloat, glGetLightfv, GL_LIGHT3, GL_CONSTANT_ATTENUATION), Values{1});
    EXPECT_EQ(READ(GLfloat, glGetMaterialfv, GL_FRONT, GL_SHININESS), Values{0});
}

// The lit colours of points along a line, through feedback.
std::vector<GLfloat> litColors() {
    // Nine points need 72 values, so 200 cannot overflow. In feedback mode each point gives eight
    // floats: a token, three window coordinates and four colour parts.
    std::vector<GLfloat> values(200);
    glFeedbackBuffer(values.size(), GL_3D_COLOR, values.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    for (int i = 0; i < 9; ++i) glVertex3f(-0.8f + 0.2f * i, 0.3f, -0.5f);
    glEnd();
    // Leaving feedback mode returns the number of values written, which trims the vector to what
    // is valid.
    values.resize(glRenderMode(GL_RENDER));
    return values;
}

TEST_P(Probe, ASpotDirectionIsCarriedByTheModelviewAsAVector) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    // With the ambient light black, a point gets colour only from light 1, and so only inside its
    // cone.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, FLOATS(0, 0, 0, 1));
    glLightfv(GL_LIGHT1, GL_DIFFUSE, FLOATS(1, 1, 1, 1));
    glLightfv(GL_LIGHT1, GL_POSITION, FLOATS(0, 0, 0, 1));
    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 20);
    glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 2);
    glNormal3f(0, 0, 1);

    // Given under a stretch of x by 2, the direction (0.4, 0.6, -1) becomes (0.8, 0.6, -1) in the eye.
    glScalef(2, 1, 1);
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, FLOATS(0.4, 0.6, -1));
    // The direction was transformed when it was given, so resetting the matrix must not alter it.
    // Carried like a normal, its x would have been halved to 0.2 and not doubled to 0.8.
    glLoadIdentity();
    EXPECT_TRUE(nearly(READ(GLfloat, glGetLightfv, GL_LIGHT1, GL_SPOT_DIRECTION), {0.8, 0.6, -1}, 1e-6));
    const std::vector<GLfloat> stretched = litColors();
    // Gives the same eye-space direction directly under the identity matrix. Both runs draw the
    // same points, so the feedback values can be compared exactly.
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, FLOATS(0.8, 0.6, -1));
    const std::vector<GLfloat> given = litColors();
    ASSERT_EQ(given.size(), 9u * 8);
    EXPECT_EQ(stretched, given);
    int lit = 0;
    // Red is the fifth of a point's eight floats, after the token and the coordinates. At z = -0.5
    // the axis of the cone passes through (0.4, 0.3), which is point 6, while the points at the
    // far left lie well outside the 20 degrees.
    for (int i = 0; i < 9; ++i) lit += given[8 * i + 4] > 0;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 9) << "the cone should take in only some of the points";
}

// The raster position goes through lighting, texture generation, the texture matrix and clipping
// like a vertex. No light is enabled and the ambient light is black, so the lit colour is the
// emission with the alpha of the diffuse material, 0.5; the red current colour must not appear.
TEST_P(Probe, TheRasterPositionTakesWhatAVertexWould) {
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, FLOATS(0, 0, 0, 1));
    glMaterialfv(GL_FRONT, GL_EMISSION, FLOATS(0.25, 0.5, 0.75, 1));
    glMaterialfv(GL_FRONT, GL_DIFFUSE, FLOATS(0, 0, 0, 0.5));
    glEnable(GL_LIGHTING);
    glColor4f(1, 0, 0, 1);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, FLOATS(2, 0, 0, 1));
    glEnable(GL_TEXTURE_GEN_S);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0, 3, 0);
    // The translations and the glLoadIdentity that follow are meant for the modelview matrix, so
    // the mode has to leave GL_TEXTURE here.
    glMatrixMode(GL_MODELVIEW);
    glTexCoord4f(7, 1, 2, 1);
    glRasterPos3f(0.25f, 0, 0);
    EXPECT_TRUE(nearly(getFloats(GL_CURRENT_RASTER_COLOR), {0.25, 0.5, 0.75, 0.5}, 1e-2)) << "lit";
    // s is generated as 2 * 0.25 + 1 = 1.5, in place of the 7 that was given. The texture matrix
    // then adds 3 to t, taking it from 1 to 4.
    EXPECT_TRUE(nearly(getFloats(GL_CURRENT_RASTER_TEXTURE_COORDS), {1.5, 4, 2, 1})) << "generated, then moved";
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), 1);
    glTranslatef(0, -0.5f, -1.5f);
    // With w = 2 the shift counts double: y is 1 - 0.5 * 2 = 0 and z is 2 - 1.5 * 2 = -1, and
    // dividing by w gives the point. The distance expected is the full length, about 0.559; the
    // depth alone, 0.5, would fail.
    glRasterPos4f(0.5f, 1, 2, 2);  // (0.25, 0, -0.5) in the eye
    EXPECT_NEAR(getFloat(GL_CURRENT_RASTER_DISTANCE), std::sqrt(0.25 * 0.25 + 0.5 * 0.5), 1e-6) << "a distance";
    glLoadIdentity();

    // Outside the volume, or cut by a user plane, the position is not valid.
    glClipPlane(GL_CLIP_PLANE2, DOUBLES(-1, 0, 0, 0));
    glEnable(GL_CLIP_PLANE2);
    glRasterPos3f(0.25f, 0, 0);
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), 0);
    glDisable(GL_CLIP_PLANE2);
    glRasterPos3f(0, 0, 1.5f);
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), 0);
    glRasterPos3f(0, 0, 0);
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), 1);
}

// The array switches are client state, so a server push saves nothing of them: an array disabled
// between push and pop stays disabled. The second half switches the same arrays through glEnable
// and glDisable and expects the same, even with GL_ENABLE_BIT pushed. Each pass ends with its
// array off.
TEST_P(Probe, ClientStateIsNoServerAttribute) {
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY, GL_TEXTURE_COORD_ARRAY,
                         GL_EDGE_FLAG_ARRAY}) {
        SCOPED_TRACE(testing::Message() << std::hex << array);
        glEnableClientState(array);
        EXPECT_EQ(glIsEnabled(array), GL_TRUE);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisableClientState(array);
        glPopAttrib();
        EXPECT_EQ(glIsEnabled(array), GL_FALSE);
        glEnable(array);  // the vertex-array extension's way
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(array);
        glPopAttrib();
        EXPECT_EQ(glIsEnabled(array), GL_FALSE);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
}

INSTANTIATE_TEST_SUITE_P(, Probe, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
