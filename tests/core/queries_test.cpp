// The initial state, what the state commands keep of their arguments, and how the queries convert it.
#include <climits>

#include "tests/core/state_table.h"

namespace sarne::test {
namespace {

// The integer that a component of 1 is expected to read back as, 1151 below INT_MAX. Smaller
// components scale with it, so 0.5 gives 1073741248, exactly half.
constexpr double kIntegerOne = 2147482496;

// Needs a current context and a name that glGetString knows: it returns null otherwise, and a
// std::string cannot be built from null.
std::string getString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

TEST(Queries, StateStartsAsOpenGlDefinesItAndFollowsItsCommands) {
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        GlWindow window({.displayBits = bits});
        // Must come before changeEverything, as it checks the state that a new context starts
        // with.
        expectInitialIn(GL_ALL_ATTRIB_BITS);
        changeEverything();
        expectChangedIn(GL_ALL_ATTRIB_BITS);
        // Letting go of the context and making it current again must not reset anything: the state
        // belongs to the context, so the same changed values are expected a second time.
        wglMakeCurrent(nullptr, nullptr);
        ASSERT_TRUE(window.makeCurrent());
        expectChangedIn(GL_ALL_ATTRIB_BITS);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
}

TEST(Queries, StringsLimitsAndFormat) {
    // A single-buffered window is why GL_DOUBLEBUFFER is expected to be 0 below, and why drawing
    // and reading start at GL_FRONT rather than GL_BACK.
    GlWindow window({.doubleBuffer = false});
    EXPECT_EQ(getString(GL_VENDOR), "Quorvex");
    EXPECT_EQ(getString(GL_RENDERER), "Sarne 3D");
    EXPECT_EQ(getString(GL_VERSION), "1.1.0");
    // The comparison is exact, so the order of the names and the space after the last one count
    // too.
    EXPECT_EQ(getString(GL_EXTENSIONS),
              "GL_EXT_abgr GL_EXT_bgra GL_EXT_compiled_vertex_array GL_EXT_packed_pixels GL_EXT_paletted_texture "
              "GL_EXT_vertex_array GL_WIN_swap_hint ");

    // No state command has run in this window, so these are limits, properties of the format and
    // initial values. The colour bits, 5 + 6 + 5, add up to a 16-bit pixel.
    const std::pair<GLenum, Values> answers[] = {
        {GL_MAX_MODELVIEW_STACK_DEPTH, {32}},
        {GL_MAX_PROJECTION_STACK_DEPTH, {2}},
        {GL_MAX_TEXTURE_STACK_DEPTH, {10}},
        {GL_MAX_ATTRIB_STACK_DEPTH, {16}},
        {GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, {16}},
        {GL_MAX_NAME_STACK_DEPTH, {128}},
        {GL_MAX_LIST_NESTING, {64}},
        {GL_MAX_LIGHTS, {8}},
        {GL_MAX_CLIP_PLANES, {6}},
        {GL_MAX_TEXTURE_SIZE, {1024}},
        {GL_MAX_EVAL_ORDER, {30}},
        {GL_MAX_PIXEL_MAP_TABLE, {65536}},
        {GL_MAX_VIEWPORT_DIMS, {2048, 2048}},
        {GL_SUBPIXEL_BITS, {3}},
        {GL_POINT_SIZE_RANGE, {0.5, 10}},
        {GL_POINT_SIZE_GRANULARITY, {0.125}},
        {GL_LINE_WIDTH_RANGE, {0.5, 10}},
        {GL_LINE_WIDTH_GRANULARITY, {0.125}},
        {GL_RED_BITS, {5}},
        {GL_GREEN_BITS, {6}},
        {GL_BLUE_BITS, {5}},
        {GL_ALPHA_BITS, {0}},
        {GL_INDEX_BITS, {0}},
        {GL_DEPTH_BITS, {16}},
        {GL_STENCIL_BITS, {8}},
        {GL_ACCUM_RED_BITS, {16}},
        {GL_ACCUM_GREEN_BITS, {16}},
        {GL_ACCUM_BLUE_BITS, {16}},
        {GL_RGBA_MODE, {1}},
        {GL_INDEX_MODE, {0}},
        {GL_DOUBLEBUFFER, {0}},
        {GL_STEREO, {0}},
        {GL_AUX_BUFFERS, {0}},
        {GL_DRAW_BUFFER, {GL_FRONT}},
        {GL_READ_BUFFER, {GL_FRONT}},
        {GL_RENDER_MODE, {GL_RENDER}},
        {GL_FEEDBACK_BUFFER_TYPE, {GL_2D}},
        {GL_CURRENT_RASTER_INDEX, {1}},
        {GL_CURRENT_RASTER_POSITION_VALID, {1}},
        {GL_CULL_VERTEX_EYE_POSITION_EXT, {0, 0, 1, 0}},
    };
    // Read as floats, so that fractions such as the 0.125 granularity are compared without being
    // rounded.
    for (const auto& [pname, expected] : answers) EXPECT_EQ(getFloats(pname), expected) << std::hex << pname;
}

// OpenGL's names lie in a few runs, so trying them all also finds a name that answers in one type only.
TEST(Queries, EveryNameAnswersAlikeInAllFourTypes) {
    GlWindow window;
    changeEverything();
    int known = 0;
    // Both ends of a run are included. Numbers within a run that name no state are tried as well,
    // and have to be refused.
    for (auto [first, last] : {std::pair{0x0B00, 0x0DFF},
                               {0x2A00, 0x2A10},
                               {0x3000, 0x3010},
                               {0x4000, 0x4010},
                               {0x8030, 0x8090},
                               {0x81A0, 0x81B0}}) {
        for (int pname = first; pname <= last; ++pname) {
            SCOPED_TRACE(testing::Message() << std::hex << pname);
            const Values floats = getFloats(pname);
            // An empty answer must go with GL_INVALID_ENUM and a filled one with no error. The
            // check has to directly follow the float query, because the queries below raise errors
            // of their own for an unknown name.
            ASSERT_EQ(glGetError(), floats.empty() ? GL_INVALID_ENUM : GL_NO_ERROR);
            known += !floats.empty();
            Values truths;
            // The expected booleans are derived from the floats: zero is false and everything else
            // true. For an unknown name the list stays empty, so the boolean query must stay
            // silent too.
            for (double value : floats) truths.push_back(value != 0);
            EXPECT_EQ(READ(GLdouble, glGetDoublev, pname), floats);
            EXPECT_EQ(READ(GLboolean, glGetBooleanv, pname), truths);
            // Only the number of values is compared, since integers may be scaled or rounded and
            // so differ from the floats. The test IntegersAreScaledOrRounded covers the values.
            EXPECT_EQ(getIntegers(pname).size(), floats.size());
            // Throws away the error that an unknown name leaves behind. OpenGL keeps an error
            // until it is read, so it would otherwise be blamed on the next name.
            glGetError();
        }
    }
    // The exact total, 249, catches a name that is lost or newly accepted in all four types at
    // once, which the comparisons above cannot notice. It has to change whenever a name is added
    // to these runs.
    EXPECT_EQ(known, 182 + 67);  // values and capabilities
}

TEST(Queries, StacksModesAndArraysAreReportedAsGiven) {
    GlWindow window;
    GLfloat feedback[5];
    GLuint selection[6];
    glFeedbackBuffer(5, GL_3D, feedback);
    glSelectBuffer(6, selection);
    // Selection mode can only be entered once glSelectBuffer has supplied a buffer, and the name
    // stack ignores glPushName in any other mode. The order of these three steps is therefore
    // fixed.
    glRenderMode(GL_SELECT);
    for (int i = 0; i < 4; ++i) glPushName(i);
    // A matrix stack starts at depth 1, so two pushes make 3, while the name and attribute stacks
    // count from 0. The translation then changes the top matrix only and shows up in elements 12
    // to 14.
    glPushMatrix();
    glPushMatrix();
    glTranslatef(1, 2, 3);
    // A mask of 0 saves nothing but still takes up a level, so the client stack depth becomes 1.
    glPushClientAttrib(0);
    // A stride of 0 means tightly packed, yet the query must return the 0 that was given and not
    // the 6 bytes that three shorts take up.
    glColorPointerEXT(3, GL_SHORT, 0, 9, selection);
    glTexCoordPointer(2, GL_DOUBLE, 40, feedback);
    glLockArraysEXT(7, 11);
    glPixelStorei(GL_PACK_SKIP_ROWS, 12);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 13);
    // Three entries are allowed here because only the maps indexed by a colour or stencil index
    // need a power of two. The blue map is left alone and keeps its initial size of 1.
    glPixelMapfv(GL_PIXEL_MAP_G_TO_G, 3, FLOATS(0, 0, 0));
    glCullParameterdvEXT(GL_CULL_VERTEX_OBJECT_POSITION_EXT, DOUBLES(1, 2, 3, 4));
    glEnable(GL_NORMAL_ARRAY);
    // Opened last, because the commands above would be compiled into the list instead of only
    // being executed. The queries below are not compiled but run at once, and the list must still
    // be open for its index and mode to be reported.
    glNewList(14, GL_COMPILE);

    const std::pair<GLenum, Values> answers[] = {
        {GL_FEEDBACK_BUFFER_SIZE, {5}},
        {GL_FEEDBACK_BUFFER_TYPE, {GL_3D}},
        {GL_SELECTION_BUFFER_SIZE, {6}},
        {GL_RENDER_MODE, {GL_SELECT}},
        {GL_NAME_STACK_DEPTH, {4}},
        {GL_MODELVIEW_STACK_DEPTH, {3}},
        {GL_PROJECTION_STACK_DEPTH, {1}},
        {GL_ATTRIB_STACK_DEPTH, {0}},
        {GL_CLIENT_ATTRIB_STACK_DEPTH, {1}},
        {GL_MODELVIEW_MATRIX, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {GL_COLOR_ARRAY_SIZE, {3}},
        {GL_COLOR_ARRAY_TYPE, {GL_SHORT}},
        {GL_COLOR_ARRAY_STRIDE, {0}},
        {GL_COLOR_ARRAY_COUNT_EXT, {9}},
        {GL_TEXTURE_COORD_ARRAY_STRIDE, {40}},
        {GL_ARRAY_ELEMENT_LOCK_FIRST_EXT, {7}},
        {GL_ARRAY_ELEMENT_LOCK_COUNT_EXT, {11}},
        {GL_PACK_SKIP_ROWS, {12}},
        {GL_UNPACK_SKIP_ROWS, {0}},
        {GL_UNPACK_ROW_LENGTH, {13}},
        {GL_PIXEL_MAP_G_TO_G_SIZE, {3}},
        {GL_PIXEL_MAP_B_TO_B_SIZE, {1}},
        {GL_CULL_VERTEX_OBJECT_POSITION_EXT, {1, 2, 3, 4}},
        {GL_NORMAL_ARRAY, {1}},
        {GL_COLOR_ARRAY, {0}},
        {GL_LIST_INDEX, {14}},
        {GL_LIST_MODE, {GL_COMPILE}},
    };
    for (const auto& [pname, expected] : answers) EXPECT_EQ(getIntegers(pname), expected) << std::hex << pname;

    const std::pair<GLenum, void*> pointers[] = {{GL_FEEDBACK_BUFFER_POINTER, feedback},
                                                 {GL_SELECTION_BUFFER_POINTER, selection},
                                                 {GL_COLOR_ARRAY_POINTER, selection},
                                                 {GL_TEXTURE_COORD_ARRAY_POINTER, feedback},
                                                 {GL_INDEX_ARRAY_POINTER, nullptr}};
    for (const auto& [pname, expected] : pointers) {
        // Starts at an address that no row expects, so a query that writes nothing fails even
        // where null is the right answer.
        void* pointer = &window;
        glGetPointervEXT(pname, &pointer);
        EXPECT_EQ(pointer, expected) << std::hex << pname;
    }
    glEndList();
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(Queries, IntegersAreScaledOrRounded) {
    GlWindow window;
    glColor4f(1, 0, 0.5f, 1);
    // Components are scaled by kIntegerOne, so 0.5 becomes 1073741248.
    EXPECT_EQ(getIntegers(GL_CURRENT_COLOR), (Values{kIntegerOne, 0, 1073741248, kIntegerOne}));
    glColor4f(-1, -1e-10f, 2, 0);  // rounds down, and wraps beyond 1
    // The second component scales to about -0.2 and goes down to -1. The third is 4294964992, too
    // large for an integer, and wraps by 2^32 to -2304.
    EXPECT_EQ(getIntegers(GL_CURRENT_COLOR), (Values{-kIntegerOne, -1, 2 * kIntegerOne - 0x1p32, 0}));

    // A colour index is rounded to the nearest integer instead of scaled, with halves going away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    for (auto [index, rounded] : {std::pair{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.4f, 0}}) {
        glIndexf(index);
        EXPECT_EQ(getInteger(GL_CURRENT_INDEX), rounded) << index;
    }
    // NaN differs from zero in a C++ comparison, so a plain value != 0 would answer true. The
    // query is expected to answer false.
    glIndexf(NAN);
    EXPECT_EQ(READ(GLboolean, glGetBooleanv, GL_CURRENT_INDEX), Values{GL_FALSE});
    // The alpha reference is rounded like an index, not scaled like a component: 0.6 reads as 1.
    glAlphaFunc(GL_LESS, 0.6f);
    EXPECT_EQ(getInteger(GL_ALPHA_TEST_REF), 1);
    // The repeat factor is clamped to 1 through 256 when it is set, and the query shows the
    // clamped value.
    glLineStipple(0, 1);
    EXPECT_EQ(getInteger(GL_LINE_STIPPLE_REPEAT), 1);
    glLineStipple(1000, 1);
    EXPECT_EQ(getInteger(GL_LINE_STIPPLE_REPEAT), 256);

    // These go through buffer units and back, which costs the last bits of a float.
    const auto color = arrayOf<GLint>(INT_MAX, INT_MIN / 2, 0, INT_MAX / 4);
    // Integer colours are scaled the other way, with INT_MAX standing for 1, so INT_MIN / 2
    // becomes -0.5.
    glLightiv(GL_LIGHT1, GL_DIFFUSE, color.data());
    glMaterialiv(GL_BACK, GL_AMBIENT, color.data());
    glFogiv(GL_FOG_COLOR, color.data());
    EXPECT_TRUE(nearly(READ(GLfloat, glGetLightfv, GL_LIGHT1, GL_DIFFUSE), {1, -0.5, 0, 0.25}, 1e-6));
    EXPECT_TRUE(nearly(READ(GLfloat, glGetMaterialfv, GL_BACK, GL_AMBIENT), {1, -0.5, 0, 0.25}, 1e-6));
    // The fog colour is clamped to [0, 1], so the -0.5 that the light and the material keep reads
    // as 0 here.
    EXPECT_TRUE(nearly(getIntegers(GL_FOG_COLOR), {kIntegerOne, 0, 0, INT_MAX / 4}, 256));
}

// OpenGL rounds every float to the nearest integer, but maps colour components, depth ranges, the depth clear value
// and normals from [-1, 1] onto the whole range of integers, whichever query reads them.
TEST(Queries, IntegerQueriesRoundAllFloatsButComponents) {
    GlWindow window;
    constexpr double kHalf = 1073741248, kQuarter = 536870624;  // of kIntegerOne
    // Each row sets one piece of state and reads it back as integers. An eye plane of 0.5, -0.5,
    // 1.49, 2.5 is rounded to 1, -1, 1, 3, whereas a depth range starting at 0.25 is scaled to
    // kQuarter. All rows share one context, so the order matters: the eye plane and the spot
    // direction are transformed by the modelview matrix when set, and must come before the row
    // that scales it.
    const struct {
        const char* what;
        void (*set)();
        Values (*read)();
        Values expected;
        // The largest difference allowed, in integer steps. Rows that leave it out ask for an
        // exact match.
        double tolerance = 0;  // for colours that are kept in buffer units
    } cases[] = {
        {"default texture priority",
         [] {},
         [] { return READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_PRIORITY); },
         {1}},
        {"texture priority",
         [] { glTexParameterf(GL_TEXTURE_1D, GL_TEXTURE_PRIORITY, 0.49f); },
         [] { return READ(GLint, glGetTexParameteriv, GL_TEXTURE_1D, GL_TEXTURE_PRIORITY); },
         {0}},
        {"texture border colour",
         [] { glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, FLOATS(1, 0.5, 0, 0.25)); },
         [] { return READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR); },
         {kIntegerOne, kHalf, 0, kQuarter}},
        {"texture environment colour",
         [] { glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, FLOATS(1, 0.5, 0, 0.25)); },
         [] { return READ(GLint, glGetTexEnviv, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR); },
         {kIntegerOne, kHalf, 0, kQuarter},
         256},
        {"eye plane",
         [] { glTexGenfv(GL_S, GL_EYE_PLANE, FLOATS(0.5, -0.5, 1.49, 2.5)); },
         [] { return READ(GLint, glGetTexGeniv, GL_S, GL_EYE_PLANE); },
         {1, -1, 1, 3}},
        {"spot direction",
         [] { glLightfv(GL_LIGHT3, GL_SPOT_DIRECTION, FLOATS(0.5, -1.5, 2.5)); },
         [] { return READ(GLint, glGetLightiv, GL_LIGHT3, GL_SPOT_DIRECTION); },
         {1, -2, 3}},
        {"spot cutoff",
         [] { glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 22.5f); },
         [] { return READ(GLint, glGetLightiv, GL_LIGHT3, GL_SPOT_CUTOFF); },
         {23}},
        {"quadratic attenuation",
         [] { glLightf(GL_LIGHT3, GL_QUADRATIC_ATTENUATION, 1.5f); },
         [] { return READ(GLint, glGetLightiv, GL_LIGHT3, GL_QUADRATIC_ATTENUATION); },
         {2}},
        {"light colour",
         [] { glLightfv(GL_LIGHT3, GL_SPECULAR, FLOATS(0.25, 0, 0.5, 1)); },
         [] { return READ(GLint, glGetLightiv, GL_LIGHT3, GL_SPECULAR); },
         {kQuarter, 0, kHalf, kIntegerOne},
         256},
        {"shininess",
         [] { glMaterialf(GL_FRONT, GL_SHININESS, 12.5f); },
         [] { return READ(GLint, glGetMaterialiv, GL_FRONT, GL_SHININESS); },
         {13}},
        {"colour indexes",
         [] { glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, FLOATS(0.5, 1.5, 2.5)); },
         [] { return READ(GLint, glGetMaterialiv, GL_FRONT, GL_COLOR_INDEXES); },
         {1, 2, 3}},
        {"material colour",
         [] { glMaterialfv(GL_FRONT, GL_DIFFUSE, FLOATS(0.5, 0, 1, 0.25)); },
         [] { return READ(GLint, glGetMaterialiv, GL_FRONT, GL_DIFFUSE); },
         {kHalf, 0, kIntegerOne, kQuarter}},
        {"control points",
         [] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, FLOATS(0.5, -0.5, 1.5, 2.5, 0.49, -2.5)); },
         [] { return READ(GLint, glGetMapiv, GL_MAP1_VERTEX_3, GL_COEFF); },
         {1, -1, 2, 3, 0, -3}},
        {"point size", [] { glPointSize(2.5f); }, [] { return getIntegers(GL_POINT_SIZE); }, {3}},
        {"zoom", [] { glPixelZoom(-1.5f, 0.5f); }, [] { return getIntegers(GL_ZOOM_X); }, {-2}},
        {"fog end", [] { glFogf(GL_FOG_END, -2.5f); }, [] { return getIntegers(GL_FOG_END); }, {-3}},
        {"clear index", [] { glClearIndex(2.5f); }, [] { return getIntegers(GL_INDEX_CLEAR_VALUE); }, {3}},
        {"matrix",
         [] { glScalef(2.5f, -0.5f, 1); },
         [] { return getIntegers(GL_MODELVIEW_MATRIX); },
         {3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"grid domain",
         [] { glMapGrid2f(1, 0.5f, 2.5f, 1, -0.5f, 1.5f); },
         [] { return getIntegers(GL_MAP2_GRID_DOMAIN); },
         {1, 3, -1, 2}},
        {"depth range",
         [] { glDepthRange(0.25, 1); },
         [] { return getIntegers(GL_DEPTH_RANGE); },
         {kQuarter, kIntegerOne}},
        {"depth clear value", [] { glClearDepth(0.5); }, [] { return getIntegers(GL_DEPTH_CLEAR_VALUE); }, {kHalf}},
        {"normal",
         [] { glNormal3f(0, -1, 0.5f); },
         [] { return getIntegers(GL_CURRENT_NORMAL); },
         {0, -kIntegerOne, kHalf}},
        {"accumulation clear value",
         [] { glClearAccum(-0.5f, 0, 0.25f, 1); },
         [] { return getIntegers(GL_ACCUM_CLEAR_VALUE); },
         {-kHalf, 0, kQuarter, kIntegerOne}},
    };
    for (const auto& [what, set, read, expected, tolerance] : cases) {
        set();
        EXPECT_TRUE(nearly(read(), expected, tolerance)) << what;
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Only a level of indices has index bits, as many as each of its stored texels has.
TEST(Queries, TextureIndexSize) {
    GlWindow window;
    const GLubyte texels[8] = {};  // two rows, each padded to four bytes
    // The second number is the expected index size. Formats of 1 and 4 bits are stored in 8-bit
    // texels and the 12-bit format in 16-bit ones, so the answer is the stored size and not the
    // requested one.
    const std::pair<GLint, double> cases[] = {{GL_COLOR_INDEX8_EXT, 8},   {GL_COLOR_INDEX1_EXT, 8},
                                              {GL_COLOR_INDEX4_EXT, 8},   {GL_COLOR_INDEX12_EXT, 16},
                                              {GL_COLOR_INDEX16_EXT, 16}, {GL_RGBA, 0},
                                              {GL_LUMINANCE8, 0}};
    for (const auto& [internalFormat, bits] : cases) {
        // A size of 0 marks a format without indices, which needs a source of luminance instead,
        // as index data cannot fill an RGBA or luminance texture without GL_INVALID_OPERATION or a
        // lookup through the pixel maps.
        const GLenum format = bits ? GL_COLOR_INDEX : GL_LUMINANCE;
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, 2, 2, 0, format, GL_UNSIGNED_BYTE, texels);
        // A proxy keeps the description of a level but no texels, so it needs no data and must
        // still report the same index size.
        glTexImage1D(GL_PROXY_TEXTURE_1D, 2, internalFormat, 2, 0, format, GL_UNSIGNED_BYTE, nullptr);
        EXPECT_EQ(READ(GLint, glGetTexLevelParameteriv, GL_TEXTURE_2D, 0, GL_TEXTURE_INDEX_SIZE_EXT), Values{bits})
            << std::hex << internalFormat;
        EXPECT_EQ(READ(GLfloat, glGetTexLevelParameterfv, GL_PROXY_TEXTURE_1D, 2, GL_TEXTURE_INDEX_SIZE_EXT),
                  Values{bits});
        // Level 1 is not given an image in this test, so it has no index bits whatever level 0
        // holds.
        EXPECT_EQ(READ(GLint, glGetTexLevelParameteriv, GL_TEXTURE_2D, 1, GL_TEXTURE_INDEX_SIZE_EXT), Values{0});
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(Queries, AttributeCommandsConvertEveryArgumentType) {
    GlWindow window;
    const auto color = [](const Values& expected) { return nearly(getFloats(GL_CURRENT_COLOR), expected, 1e-6); };
    // Signed integers map as (2c + 1) / (2^bits - 1), so both ends are reached exactly but 0 is
    // not: for bytes it becomes 1 / 255. The three-component form sets alpha to 1.
    glColor3b(-128, 0, 127);
    EXPECT_TRUE(color({-1, 1 / 255., 1, 1}));
    // Unsigned integers are divided by their largest value: 51 / 255 is 0.2.
    glColor4ubv(arrayOf<GLubyte>(255, 0, 51, 102).data());
    EXPECT_TRUE(color({1, 0, 0.2, 0.4}));
    glColor4s(-32768, 0, 32767, 100);
    EXPECT_TRUE(color({-1, 1 / 65535., 1, 201 / 65535.}));
    glColor3usv(arrayOf<GLushort>(65535, 0, 13107).data());
    EXPECT_TRUE(color({1, 0, 0.2, 1}));
    glColor4i(INT_MIN, 0, INT_MAX, 1 << 30);
    EXPECT_TRUE(color({-1, 0, 1, 0.5}));
    glColor3ui(UINT_MAX, 0, 1u << 31);
    EXPECT_TRUE(color({1, 0, 0.5, 1}));
    // Floating-point components are stored as given, without scaling or clamping.
    glColor4dv(DOUBLES(2, -3, 0.1, 0.2));
    EXPECT_TRUE(color({2, -3, 0.1, 0.2}));

    glNormal3s(0, -32768, 32767);
    EXPECT_TRUE(nearly(getFloats(GL_CURRENT_NORMAL), {1 / 65535., -1, 1}, 1e-7));
    // Fills all four coordinates first, so that the one-coordinate form has to show that it resets
    // t and r to 0 and q to 1. Integer coordinates are not scaled: -5 stays -5.
    glTexCoord4f(9, 9, 9, 9);
    glTexCoord1iv(INTS(-5));
    EXPECT_EQ(getFloats(GL_CURRENT_TEXTURE_COORDS), (Values{-5, 0, 0, 1}));
    glIndexub(200);
    EXPECT_EQ(getFloat(GL_CURRENT_INDEX), 200);
}

TEST(Queries, ByteColorsIgnoreThePixelTransfer) {
    GlWindow window({.displayBits = 32});
    glPixelTransferf(GL_RED_SCALE, 0.25f);
    const GLubyte pixel[4] = {};
    // Puts the red scale to use before the byte colour is set. If byte colours went through the
    // pixel transfer, 255 would arrive as 0.25 and not as 1.
    glDrawPixels(1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    glColor3ub(255, 51, 102);
    // The raster position takes a copy of the current colour, which is what the query below reads.
    glRasterPos2f(0, 0);
    EXPECT_TRUE(nearly(getFloats(GL_CURRENT_RASTER_COLOR), {1, 0.2, 0.4, 1}, 1e-6));
}

TEST(Queries, RasterPositionIsCompleteEvenWhenPrimitivesNeedNothing) {
    GlWindow window;
    // With flat shading and neither texturing nor fog enabled, a primitive needs no texture
    // coordinates or eye distance. The raster position must compute both all the same.
    glShadeModel(GL_FLAT);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(3, 0, 0);
    // The modelview is still the identity, so the eye distance is 0.5. The default texture
    // coordinate (0, 0, 0, 1) goes through the texture matrix, which moves s to 3.
    glRasterPos3f(0, 0, -0.5f);
    EXPECT_EQ(getFloat(GL_CURRENT_RASTER_DISTANCE), 0.5f);
    EXPECT_EQ(getFloat(GL_CURRENT_RASTER_TEXTURE_COORDS), 3);
}

// A 24-bit depth buffer mirrors the depth range after 255 clears.
TEST(Queries, RasterDepthDoesNotShowTheMirroredRange) {
    // Both settings are made before the window, so that they are in place when its context is
    // created.
    setenv("GLFORCEZBITS", "24", true);
    host::limitVideoMemory(0);  // the chip's fills need no epochs
    GlWindow window({.width = 16, .height = 16});
    glEnable(GL_DEPTH_TEST);
    // 300 frames run well past the 255 clears after which the range is mirrored, so both states
    // are covered.
    for (int frame = 0; frame < 300; ++frame) {
        glRasterPos3f(0, 0, -0.5f);
        // Saves the raster position before the clear and restores it afterwards, so a depth kept
        // in terms of the old range would show in the frame where the range flips. With the
        // default range, z = -0.5 lies at (-0.5 + 1) / 2 = 0.25.
        glPushAttrib(GL_CURRENT_BIT);
        glClear(GL_DEPTH_BUFFER_BIT);
        glPopAttrib();
        ASSERT_NEAR(getFloats(GL_CURRENT_RASTER_POSITION).at(2), 0.25, 1e-6) << frame;
    }
}

TEST(Queries, LightsAreKeptInEyeSpace) {
    GlWindow window;
    // Each call multiplies from the right, so the last one acts first. The position (1, 0, 5) is
    // scaled to (2, 0, 5), turned to (0, 2, 5) and moved to (10, 2, 5).
    glTranslatef(10, 0, 0);
    glRotatef(90, 0, 0, 1);
    glScalef(2, 4, 1);
    glLightfv(GL_LIGHT2, GL_POSITION, FLOATS(1, 0, 5, 1));
    glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, FLOATS(1, 1, 0));
    EXPECT_EQ(READ(GLint, glGetLightiv, GL_LIGHT2, GL_POSITION), (Values{10, 2, 5, 1}));
    // A vector, carried by the modelview without its translation: stretched, then turned.
    EXPECT_TRUE(nearly(READ(GLfloat, glGetLightfv, GL_LIGHT2, GL_SPOT_DIRECTION), {-4, 2, 0}));
}

TEST(Queries, EvaluatorAndPixelMaps) {
    GlWindow window;
    // Two control points of two values, three floats apart. The zeros between them are skipped,
    // and the query returns the points packed. The domain is rounded as integers are, from 0.4 and
    // 2.6 to 0 and 3.
    glMap1f(GL_MAP1_TEXTURE_COORD_2, 0.4f, 2.6f, 3, 2, FLOATS(1, 2, 0, 3, 4.5, 0));
    EXPECT_EQ(READ(GLint, glGetMapiv, GL_MAP1_TEXTURE_COORD_2, GL_DOMAIN), (Values{0, 3}));
    EXPECT_EQ(READ(GLdouble, glGetMapdv, GL_MAP1_TEXTURE_COORD_2, GL_COEFF), (Values{1, 2, 3, 4.5}));
    EXPECT_EQ(READ(GLfloat, glGetMapfv, GL_MAP1_TEXTURE_COORD_2, GL_ORDER), Values{2});
    // The u points are one float apart and the v points two, so the first u row is 1, 3, 5 and the
    // second 2, 4, 6. The query returns them with v running fastest, whatever the strides were.
    glMap2f(GL_MAP2_INDEX, 1, 2, 1, 2, 3, 4, 2, 3, FLOATS(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(READ(GLfloat, glGetMapfv, GL_MAP2_INDEX, GL_DOMAIN), (Values{1, 2, 3, 4}));
    EXPECT_EQ(READ(GLint, glGetMapiv, GL_MAP2_INDEX, GL_COEFF), (Values{1, 3, 5, 2, 4, 6}));
    EXPECT_EQ(READ(GLint, glGetMapiv, GL_MAP2_INDEX, GL_ORDER), (Values{2, 3}));

    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, FLOATS(0, 0.25, 1, 0.75));
    EXPECT_EQ(READ(GLfloat, glGetPixelMapfv, GL_PIXEL_MAP_I_TO_R), (Values{0, 0.25, 1, 0.75}));
    // Colour maps are scaled to the full range of the type and rounded to nearest: 0.25 * 65535 =
    // 16383.75 gives 16384, and 0.75 * 65535 = 49151.25 gives 49151.
    EXPECT_EQ(READ(GLushort, glGetPixelMapusv, GL_PIXEL_MAP_I_TO_R), (Values{0, 16384, 65535, 49151}));
    EXPECT_EQ(READ(GLuint, glGetPixelMapuiv, GL_PIXEL_MAP_I_TO_R), (Values{0, 0x40000000, 0xFFFFFFFF, 0xBFFFFFFF}));
    // A stencil map holds indices, which are not scaled. The short query keeps the low 16 bits, so
    // 0x12345 reads as 0x2345.
    glPixelMapuiv(GL_PIXEL_MAP_S_TO_S, 2, arrayOf<GLuint>(3, 0x12345).data());
    EXPECT_EQ(READ(GLfloat, glGetPixelMapfv, GL_PIXEL_MAP_S_TO_S), (Values{3, 0x12345}));
    EXPECT_EQ(READ(GLushort, glGetPixelMapusv, GL_PIXEL_MAP_S_TO_S), (Values{3, 0x2345}));
}

TEST(Queries, StippleFollowsBothPixelStores) {
    GlWindow window;
    std::vector<GLubyte> given(128);
    given[0] = 0x03;
    given[127] = 0x10;
    // With the lowest bit first, 0x03 sets the two leftmost pixels of the first row. Packing still
    // puts the highest bit first, so they come back as 0xC0, and 0x10 likewise as 0x08.
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glPolygonStipple(given.data());
    // Each row of 32 pixels takes four bytes and is now padded to eight, hence 256 bytes for 32
    // rows. Byte 127 of the input is byte 3 of row 31, and the padding must stay zero.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    std::vector<GLubyte> packed(256), expected(256);
    glGetPolygonStipple(packed.data());
    expected[0] = 0xC0;
    expected[31 * 8 + 3] = 0x08;
    EXPECT_EQ(packed, expected);
}

TEST(Queries, TextureLevelsAndImages) {
    GlWindow window;
    const auto level = [](GLenum target, GLint number, GLenum pname) {
        return READ(GLint, glGetTexLevelParameteriv, target, number, pname).at(0);
    };
    const GLubyte row[] = {10, 20, 30, 40};
    // The width of 4 includes a border texel at each end, and the queries report it that way.
    glTexImage1D(GL_TEXTURE_1D, 1, GL_LUMINANCE8, 4, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, row);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_BORDER), 1);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_COMPONENTS), GL_LUMINANCE8);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_LUMINANCE_SIZE), 8);
    EXPECT_EQ(level(GL_TEXTURE_1D, 1, GL_TEXTURE_RED_SIZE), 0);
    // Level 0 has no image yet and still reports the initial component count of 1. Reading its
    // texels below must return nothing.
    EXPECT_EQ(level(GL_TEXTURE_1D, 0, GL_TEXTURE_COMPONENTS), 1);
    // Luminance is returned in the red component, so asking for red gives back the original bytes.
    EXPECT_EQ(READ(GLubyte, glGetTexImage, GL_TEXTURE_1D, 1, GL_RED, GL_UNSIGNED_BYTE), (Values{10, 20, 30, 40}));
    EXPECT_EQ(READ(GLubyte, glGetTexImage, GL_TEXTURE_1D, 0, GL_RED, GL_UNSIGNED_BYTE), Values{});

    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGB, 8, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(level(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 16);

    const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 255, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Only the order within each texel changes: red and blue swap places, while green and alpha
    // stay where they are.
    EXPECT_EQ(READ(GLubyte, glGetTexImage, GL_TEXTURE_2D, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE),
              (Values{0, 0, 255, 255, 255, 255, 0, 0}));

    EXPECT_EQ(READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), Values{1});
    EXPECT_EQ(READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_RESIDENT), Values{GL_FALSE});
    // The default filter needs a full set of mipmaps, and this 1 x 2 texture has only level 0.
    // Without this line it would be incomplete and the rectangle drawn untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    // Drawing with the texture is what makes it resident: the same query answers false before this
    // call and true after it.
    glRectf(0, 0, 1, 1);
    EXPECT_EQ(READ(GLint, glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_RESIDENT), Values{GL_TRUE});
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

}  // namespace
}  // namespace sarne::test
