// Every piece of state that an attribute group holds: how to read it, its initial value, and the value that
// changeEverything gives it. No two neighbours change to the same value, so a query of the wrong field shows.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/support/gl_window.h"

namespace sarne::test {

using Values = std::vector<double>;

// One row of the table: a query and the two results it may give. expectState calls read and
// compares the answer with initial or changed, depending on whether groups shares a bit with the
// mask it is given.
struct StateItem {
    std::string name;
    // One shared bit is enough, so the GL_POLYGON_STIPPLE switch follows the polygon, the stipple
    // and the enable group alike.
    GLbitfield groups;  // any of these restores it
    std::function<Values()> read;
    // Both need as many numbers as the query writes, since nearly compares lengths too. A row with
    // the same value twice checks that changing a related field leaves this one alone.
    Values initial, changed;
};

// Calls a query with room for more than it may write, and returns what it wrote.
template <class T, class Query>
Values written(Query query) {
    // Marks what a query has not written. The end of the buffer is trimmed by it, so a result
    // whose last number is 77 would come back too short: no row may end in 77.
    constexpr T kUntouched = 77;
    // The round brackets make 200 elements of 77, where braces would make a list of two numbers.
    // The longest answer in the table is the stipple pattern with 128 bytes.
    std::vector<T> buffer(200, kUntouched);
    query(buffer.data());
    while (!buffer.empty() && buffer.back() == kUntouched) buffer.pop_back();
    return {buffer.begin(), buffer.end()};
}

// The output pointer goes last. __VA_OPT__ drops the comma when there are no other arguments, as
// for glGetPolygonStipple. The lambda may capture by reference because written runs it before
// returning.
#define READ(T, command, ...) written<T>([&](T* out) { command(__VA_ARGS__ __VA_OPT__(, ) out); })

inline Values getFloats(GLenum pname) { return READ(GLfloat, glGetFloatv, pname); }
inline Values getIntegers(GLenum pname) { return READ(GLint, glGetIntegerv, pname); }

// Compares lengths first, then the numbers in pairs. The tolerance is absolute: it absorbs the
// difference between 0.1f and 0.1, while 3.25 against 3.3 fails, and large values get no extra
// slack.
inline testing::AssertionResult nearly(const Values& actual, const Values& expected, double tolerance = 1e-3) {
    const auto close = [=](double a, double b) { return std::abs(a - b) <= tolerance; };
    if (std::ranges::equal(actual, expected, close)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " instead of "
                                       << testing::PrintToString(expected);
}

#define PLAIN(pname) [] { return getFloats(pname); }
// The preprocessor splits {0, 1}, {2, 3} at every comma, braces or not, into four arguments;
// __VA_ARGS__ joins them again, so the initial and changed lists arrive intact.
#define ITEM(groups, pname, ...) \
    StateItem { #pname, groups, PLAIN(pname), __VA_ARGS__ }
// For queries that take an object before the pname. The row's name joins both, as in "GL_LIGHT7
// GL_AMBIENT", because several objects share a pname.
#define OBJECT(groups, command, object, pname, ...)                                                   \
    StateItem {                                                                                       \
#object " " #pname, groups, [] { return READ(GLfloat, command, object, pname); }, __VA_ARGS__ \
    }
// For a capability that starts disabled and that changeEverything enables. It gets GL_ENABLE_BIT
// on top of its own groups, so SWITCH(0, cap) belongs to that group alone. GL_DITHER starts
// enabled and is therefore written out as an ITEM.
#define SWITCH(groups, cap) ITEM((groups) | GL_ENABLE_BIT, cap, {0}, {1})

// For a window of 64 x 64 pixels with two buffers.
inline const std::vector<StateItem> kStateItems = {
    ITEM(GL_CURRENT_BIT, GL_CURRENT_COLOR, {1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_INDEX, {1}, {7}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_NORMAL, {0, 0, 1}, {0.5, -0.5, 0.25}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_TEXTURE_COORDS, {0, 0, 0, 1}, {2, 3, 4, 5}),
    ITEM(GL_CURRENT_BIT, GL_EDGE_FLAG, {1}, {0}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_RASTER_POSITION, {0, 0, 0, 1}, {48, 16, 0.25, 2}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_RASTER_COLOR, {1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_RASTER_TEXTURE_COORDS, {0, 0, 0, 1}, {2, 3, 4, 5}),
    ITEM(GL_CURRENT_BIT, GL_CURRENT_RASTER_DISTANCE, {0}, {0.5}),
    ITEM(GL_POINT_BIT, GL_POINT_SIZE, {1}, {2.6}),
    SWITCH(GL_POINT_BIT, GL_POINT_SMOOTH),
    ITEM(GL_LINE_BIT, GL_LINE_WIDTH, {1}, {3.3}),
    ITEM(GL_LINE_BIT, GL_LINE_STIPPLE_PATTERN, {0xFFFF}, {0x8421}),
    ITEM(GL_LINE_BIT, GL_LINE_STIPPLE_REPEAT, {1}, {5}),
    SWITCH(GL_LINE_BIT, GL_LINE_STIPPLE),
    SWITCH(GL_LINE_BIT, GL_LINE_SMOOTH),
    ITEM(GL_POLYGON_BIT, GL_POLYGON_MODE, {GL_FILL, GL_FILL}, {GL_LINE, GL_POINT}),
    ITEM(GL_POLYGON_BIT, GL_CULL_FACE_MODE, {GL_BACK}, {GL_FRONT}),
    ITEM(GL_POLYGON_BIT, GL_FRONT_FACE, {GL_CCW}, {GL_CW}),
    ITEM(GL_POLYGON_BIT, GL_POLYGON_OFFSET_FACTOR, {0}, {1.5}),
    ITEM(GL_POLYGON_BIT, GL_POLYGON_OFFSET_UNITS, {0}, {-4}),
    SWITCH(GL_POLYGON_BIT, GL_POLYGON_SMOOTH),
    SWITCH(GL_POLYGON_BIT, GL_CULL_FACE),
    SWITCH(GL_POLYGON_BIT, GL_POLYGON_OFFSET_POINT),
    SWITCH(GL_POLYGON_BIT, GL_POLYGON_OFFSET_LINE),
    SWITCH(GL_POLYGON_BIT, GL_POLYGON_OFFSET_FILL),
    SWITCH(GL_POLYGON_BIT | GL_POLYGON_STIPPLE_BIT, GL_POLYGON_STIPPLE),
    {"stipple", GL_POLYGON_STIPPLE_BIT, [] { return READ(GLubyte, glGetPolygonStipple); }, Values(128, 0xFF),
     Values(128, 0x35)},
    ITEM(GL_PIXEL_MODE_BIT, GL_RED_SCALE, {1}, {2}),
    ITEM(GL_PIXEL_MODE_BIT, GL_GREEN_SCALE, {1}, {3}),
    ITEM(GL_PIXEL_MODE_BIT, GL_BLUE_SCALE, {1}, {4}),
    ITEM(GL_PIXEL_MODE_BIT, GL_ALPHA_SCALE, {1}, {5}),
    ITEM(GL_PIXEL_MODE_BIT, GL_DEPTH_SCALE, {1}, {6}),
    ITEM(GL_PIXEL_MODE_BIT, GL_RED_BIAS, {0}, {7}),
    ITEM(GL_PIXEL_MODE_BIT, GL_GREEN_BIAS, {0}, {8}),
    ITEM(GL_PIXEL_MODE_BIT, GL_BLUE_BIAS, {0}, {9}),
    ITEM(GL_PIXEL_MODE_BIT, GL_ALPHA_BIAS, {0}, {10}),
    ITEM(GL_PIXEL_MODE_BIT, GL_DEPTH_BIAS, {0}, {11}),
    ITEM(GL_PIXEL_MODE_BIT, GL_INDEX_SHIFT, {0}, {12}),
    ITEM(GL_PIXEL_MODE_BIT, GL_INDEX_OFFSET, {0}, {13}),
    ITEM(GL_PIXEL_MODE_BIT, GL_MAP_COLOR, {0}, {1}),
    ITEM(GL_PIXEL_MODE_BIT, GL_MAP_STENCIL, {0}, {0}),
    ITEM(GL_PIXEL_MODE_BIT, GL_ZOOM_X, {1}, {-2}),
    ITEM(GL_PIXEL_MODE_BIT, GL_ZOOM_Y, {1}, {0.5}),
    ITEM(GL_PIXEL_MODE_BIT, GL_READ_BUFFER, {GL_BACK}, {GL_FRONT_LEFT}),
    ITEM(GL_LIGHTING_BIT, GL_SHADE_MODEL, {GL_SMOOTH}, {GL_FLAT}),
    ITEM(GL_LIGHTING_BIT, GL_COLOR_MATERIAL_FACE, {GL_FRONT_AND_BACK}, {GL_BACK}),
    ITEM(GL_LIGHTING_BIT, GL_COLOR_MATERIAL_PARAMETER, {GL_AMBIENT_AND_DIFFUSE}, {GL_SPECULAR}),
    ITEM(GL_LIGHTING_BIT, GL_LIGHT_MODEL_AMBIENT, {0.2, 0.2, 0.2, 1}, {0.5, -0.25, 2, 0.75}),
    ITEM(GL_LIGHTING_BIT, GL_LIGHT_MODEL_LOCAL_VIEWER, {0}, {0}),
    ITEM(GL_LIGHTING_BIT, GL_LIGHT_MODEL_TWO_SIDE, {0}, {1}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 1}, {0.2, 0.3, 0.4, 0.5}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT0, GL_SPECULAR, {1, 1, 1, 1}, {1, 1, 1, 1}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_AMBIENT, {0, 0, 0, 1}, {0.3, 0.4, 0.5, 0.6}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_DIFFUSE, {0, 0, 0, 1}, {0, 0, 0, 1}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_SPECULAR, {0, 0, 0, 1}, {1.5, -1, 0.6, 0.7}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_POSITION, {0, 0, 1, 0}, {1, 2, 3, 1}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_SPOT_DIRECTION, {0, 0, -1}, {3, 0, 4}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_SPOT_EXPONENT, {0}, {9}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_SPOT_CUTOFF, {180}, {90}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_CONSTANT_ATTENUATION, {1}, {2}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_LINEAR_ATTENUATION, {0}, {3}),
    OBJECT(GL_LIGHTING_BIT, glGetLightfv, GL_LIGHT7, GL_QUADRATIC_ATTENUATION, {0}, {4}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_FRONT, GL_AMBIENT, {0.2, 0.2, 0.2, 1}, {0.4, 0.5, 0.6, 0.7}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_FRONT, GL_DIFFUSE, {0.8, 0.8, 0.8, 1}, {0.4, 0.5, 0.6, 0.7}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_FRONT, GL_SPECULAR, {0, 0, 0, 1}, {0.5, 0.6, 0.7, 0.8}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_FRONT, GL_SHININESS, {0}, {128}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_FRONT, GL_COLOR_INDEXES, {0, 1, 1}, {4, 5, 6}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_BACK, GL_DIFFUSE, {0.8, 0.8, 0.8, 1}, {0.8, 0.8, 0.8, 1}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_BACK, GL_EMISSION, {0, 0, 0, 1}, {0.6, 0.7, 0.8, 0.9}),
    OBJECT(GL_LIGHTING_BIT, glGetMaterialfv, GL_BACK, GL_SHININESS, {0}, {128}),
    SWITCH(GL_LIGHTING_BIT, GL_LIGHTING),
    SWITCH(GL_LIGHTING_BIT, GL_COLOR_MATERIAL),
    SWITCH(GL_LIGHTING_BIT, GL_LIGHT7),
    ITEM(GL_FOG_BIT, GL_FOG_MODE, {GL_EXP}, {GL_LINEAR}),
    ITEM(GL_FOG_BIT, GL_FOG_COLOR, {0, 0, 0, 0}, {0.25, 1, 0, 0.5}),
    ITEM(GL_FOG_BIT, GL_FOG_DENSITY, {1}, {0.125}),
    ITEM(GL_FOG_BIT, GL_FOG_START, {0}, {-3}),
    ITEM(GL_FOG_BIT, GL_FOG_END, {1}, {40}),
    SWITCH(GL_FOG_BIT, GL_FOG),
    ITEM(GL_DEPTH_BUFFER_BIT, GL_DEPTH_FUNC, {GL_LESS}, {GL_GEQUAL}),
    ITEM(GL_DEPTH_BUFFER_BIT, GL_DEPTH_WRITEMASK, {1}, {0}),
    ITEM(GL_DEPTH_BUFFER_BIT, GL_DEPTH_CLEAR_VALUE, {1}, {0.75}),
    SWITCH(GL_DEPTH_BUFFER_BIT, GL_DEPTH_TEST),
    ITEM(GL_ACCUM_BUFFER_BIT, GL_ACCUM_CLEAR_VALUE, {0, 0, 0, 0}, {-1, -0.5, 0.5, 1}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_FUNC, {GL_ALWAYS}, {GL_NOTEQUAL}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_REF, {0}, {255}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_VALUE_MASK, {0xFF}, {0x0F}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_WRITEMASK, {0xFF}, {0x3C}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_CLEAR_VALUE, {0}, {0x23}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_FAIL, {GL_KEEP}, {GL_ZERO}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_PASS_DEPTH_FAIL, {GL_KEEP}, {GL_INVERT}),
    ITEM(GL_STENCIL_BUFFER_BIT, GL_STENCIL_PASS_DEPTH_PASS, {GL_KEEP}, {GL_DECR}),
    SWITCH(GL_STENCIL_BUFFER_BIT, GL_STENCIL_TEST),
    ITEM(GL_VIEWPORT_BIT, GL_VIEWPORT, {0, 0, 64, 64}, {1, 2, 30, 40}),
    ITEM(GL_VIEWPORT_BIT, GL_DEPTH_RANGE, {0, 1}, {0.25, 0.5}),
    ITEM(GL_TRANSFORM_BIT, GL_MATRIX_MODE, {GL_MODELVIEW}, {GL_TEXTURE}),
    {"clip plane",
     GL_TRANSFORM_BIT,
     [] { return READ(GLdouble, glGetClipPlane, GL_CLIP_PLANE5); },
     {0, 0, 0, 0},
     {1, 2, 3, 4}},
    SWITCH(GL_TRANSFORM_BIT, GL_NORMALIZE),
    SWITCH(GL_TRANSFORM_BIT, GL_CLIP_PLANE5),
    SWITCH(0, GL_CULL_VERTEX_EXT),
    ITEM(GL_COLOR_BUFFER_BIT, GL_ALPHA_TEST_FUNC, {GL_ALWAYS}, {GL_GREATER}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_ALPHA_TEST_REF, {0}, {1}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_BLEND_SRC, {GL_ONE}, {GL_SRC_ALPHA_SATURATE}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_BLEND_DST, {GL_ZERO}, {GL_SRC_COLOR}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_LOGIC_OP_MODE, {GL_COPY}, {GL_SET}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_COLOR_CLEAR_VALUE, {0, 0, 0, 0}, {0, 0.25, 1, 0}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_INDEX_CLEAR_VALUE, {0}, {3.25}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_COLOR_WRITEMASK, {1, 1, 1, 1}, {0, 2, 1, 0}),
    ITEM(GL_COLOR_BUFFER_BIT, GL_DRAW_BUFFER, {GL_BACK}, {GL_LEFT}),
    ITEM(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT, GL_DITHER, {1}, {0}),
    SWITCH(GL_COLOR_BUFFER_BIT, GL_ALPHA_TEST),
    SWITCH(GL_COLOR_BUFFER_BIT, GL_BLEND),
    SWITCH(GL_COLOR_BUFFER_BIT, GL_INDEX_LOGIC_OP),
    SWITCH(GL_COLOR_BUFFER_BIT, GL_COLOR_LOGIC_OP),
    ITEM(GL_HINT_BIT, GL_PERSPECTIVE_CORRECTION_HINT, {GL_DONT_CARE}, {GL_NICEST}),
    ITEM(GL_HINT_BIT, GL_POINT_SMOOTH_HINT, {GL_DONT_CARE}, {GL_FASTEST}),
    ITEM(GL_HINT_BIT, GL_LINE_SMOOTH_HINT, {GL_DONT_CARE}, {GL_DONT_CARE}),
    ITEM(GL_HINT_BIT, GL_POLYGON_SMOOTH_HINT, {GL_DONT_CARE}, {GL_NICEST}),
    ITEM(GL_HINT_BIT, GL_FOG_HINT, {GL_DONT_CARE}, {GL_FASTEST}),
    ITEM(GL_EVAL_BIT, GL_MAP1_GRID_DOMAIN, {0, 1}, {2, 3}),
    ITEM(GL_EVAL_BIT, GL_MAP1_GRID_SEGMENTS, {1}, {4}),
    ITEM(GL_EVAL_BIT, GL_MAP2_GRID_DOMAIN, {0, 1, 0, 1}, {5, 6, 7, 8}),
    ITEM(GL_EVAL_BIT, GL_MAP2_GRID_SEGMENTS, {1, 1}, {9, 10}),
    SWITCH(GL_EVAL_BIT, GL_AUTO_NORMAL),
    SWITCH(GL_EVAL_BIT, GL_MAP1_VERTEX_4),
    SWITCH(GL_EVAL_BIT, GL_MAP2_COLOR_4),
    ITEM(GL_LIST_BIT, GL_LIST_BASE, {0}, {1000}),
    ITEM(GL_TEXTURE_BIT, GL_TEXTURE_BINDING_1D, {0}, {0}),
    ITEM(GL_TEXTURE_BIT, GL_TEXTURE_BINDING_2D, {0}, {5}),
    OBJECT(GL_TEXTURE_BIT, glGetTexParameterfv, GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, {GL_REPEAT}, {GL_CLAMP}),
    OBJECT(GL_TEXTURE_BIT, glGetTexParameterfv, GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, {GL_REPEAT}, {GL_REPEAT}),
    OBJECT(GL_TEXTURE_BIT, glGetTexParameterfv, GL_TEXTURE_1D, GL_TEXTURE_PRIORITY, {1}, {0.5}),
    OBJECT(GL_TEXTURE_BIT, glGetTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, {GL_LINEAR}, {GL_NEAREST}),
    OBJECT(GL_TEXTURE_BIT, glGetTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, {GL_NEAREST_MIPMAP_LINEAR},
           {GL_LINEAR}),
    OBJECT(GL_TEXTURE_BIT, glGetTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, {0, 0, 0, 0}, {1, 0.5, 0, 1}),
    OBJECT(GL_TEXTURE_BIT, glGetTexEnvfv, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, {GL_MODULATE}, {GL_BLEND}),
    OBJECT(GL_TEXTURE_BIT, glGetTexEnvfv, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, {0, 0, 0, 0}, {0.7, 0.8, 0.9, 1}),
    OBJECT(GL_TEXTURE_BIT, glGetTexGenfv, GL_S, GL_TEXTURE_GEN_MODE, {GL_EYE_LINEAR}, {GL_SPHERE_MAP}),
    OBJECT(GL_TEXTURE_BIT, glGetTexGenfv, GL_T, GL_OBJECT_PLANE, {0, 1, 0, 0}, {4, 3, 2, 1}),
    OBJECT(GL_TEXTURE_BIT, glGetTexGenfv, GL_Q, GL_EYE_PLANE, {0, 0, 0, 0}, {8, 7, 6, 5}),
    SWITCH(GL_TEXTURE_BIT, GL_TEXTURE_2D),
    SWITCH(GL_TEXTURE_BIT, GL_TEXTURE_GEN_Q),
    ITEM(GL_SCISSOR_BIT, GL_SCISSOR_BOX, {0, 0, 64, 64}, {3, 4, 20, 10}),
    SWITCH(GL_SCISSOR_BIT, GL_SCISSOR_TEST),
};

// An argument vector that lives until the command returns.
template <class T = GLfloat, class... Args>
std::array<T, sizeof...(Args)> arrayOf(Args... values) {
    // Without the cast the braces would reject the narrowing from double to float, as the values
    // are not constants here.
    return {static_cast<T>(values)...};
}
// The array is a temporary that dies at the end of the full expression, so the pointer may go
// straight into a call but must not be kept in a variable.
#define FLOATS(...) arrayOf(__VA_ARGS__).data()
#define INTS(...) arrayOf<GLint>(__VA_ARGS__).data()
#define DOUBLES(...) arrayOf<GLdouble>(__VA_ARGS__).data()

// Starts from the initial state. Some arguments are out of range on purpose; the table has what is kept of them.
inline void changeEverything() {
    // Colour and texture coordinates must be set before glRasterPos4i, which copies them into the
    // raster state that the table reads separately.
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glIndexi(7);
    glNormal3d(0.5, -0.5, 0.25);
    glTexCoord4s(2, 3, 4, 5);
    glEdgeFlag(GL_FALSE);
    // Must run while matrices, viewport and depth range are still initial and lighting is off.
    // Dividing by w = 2 gives (0.5, -0.5, -0.5); in the 64 x 64 viewport that is x = 1.5 * 32 =
    // 48, y = 0.5 * 32 = 16 and depth 0.5 / 2 = 0.25, as the table expects.
    glRasterPos4i(1, -1, -1, 2);

    glPointSize(2.6f);
    glLineWidth(3.3f);
    glLineStipple(5, 0x8421);
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glPolygonOffset(1.5f, -4);
    glPolygonStipple(std::vector<GLubyte>(128, 0x35).data());

    // The list below must keep this order to match the table: the scales get 2 to 6, the biases 7
    // to 11, the index shift 12 and the index offset 13. Starting at 2 keeps the first scale away
    // from its initial 1.
    int value = 2;
    for (GLenum pname : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE, GL_DEPTH_SCALE, GL_RED_BIAS,
                         GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS, GL_DEPTH_BIAS, GL_INDEX_SHIFT, GL_INDEX_OFFSET}) {
        glPixelTransferi(pname, value++);
    }
    // GL_MAP_STENCIL is left out and its row expects 0 both times, so a write that hits both flags
    // shows.
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glPixelZoom(-2, 0.5f);
    glReadBuffer(GL_FRONT_LEFT);

    glShadeModel(GL_FLAT);
    // Colour material is still disabled, so this stores the choice and touches no material. Once
    // it is enabled below, the back specular colour follows the current colour; no row reads that
    // one.
    glColorMaterial(GL_BACK, GL_SPECULAR);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, FLOATS(0.5, -0.25, 2, 0.75));
    // A nonzero value counts as on, so 0.25 reads back as 1. Cutting it to an integer first would
    // turn it into 0.
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.25f);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, FLOATS(0.2, 0.3, 0.4, 0.5));
    glLightfv(GL_LIGHT7, GL_AMBIENT, FLOATS(0.3, 0.4, 0.5, 0.6));
    glLightfv(GL_LIGHT7, GL_SPECULAR, FLOATS(1.5, -1, 0.6, 0.7));
    // GL transforms the position by the modelview matrix at the time of the call. That is still
    // the identity, so 1, 2, 3, 1 comes back unchanged.
    glLightiv(GL_LIGHT7, GL_POSITION, INTS(1, 2, 3, 1));
    glLightiv(GL_LIGHT7, GL_SPOT_DIRECTION, INTS(3, 0, 4));
    glLighti(GL_LIGHT7, GL_SPOT_EXPONENT, 9);
    glLightf(GL_LIGHT7, GL_SPOT_CUTOFF, 90);
    glLightf(GL_LIGHT7, GL_CONSTANT_ATTENUATION, 2);
    glLightf(GL_LIGHT7, GL_LINEAR_ATTENUATION, 3);
    glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, 4);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, FLOATS(0.4, 0.5, 0.6, 0.7));
    glMaterialfv(GL_FRONT, GL_SPECULAR, FLOATS(0.5, 0.6, 0.7, 0.8));
    glMaterialfv(GL_BACK, GL_EMISSION, FLOATS(0.6, 0.7, 0.8, 0.9));
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, INTS(4, 5, 6));

    glFogf(GL_FOG_MODE, GL_LINEAR);
    // The table expects clamping to the range from 0 to 1: 3 becomes 1 and -1 becomes 0.
    glFogfv(GL_FOG_COLOR, FLOATS(0.25, 3, -1, 0.5));
    glFogf(GL_FOG_DENSITY, 0.125f);
    glFogi(GL_FOG_START, -3);
    glFogiv(GL_FOG_END, INTS(40));

    glDepthFunc(GL_GEQUAL);
    glDepthMask(GL_FALSE);
    glClearDepth(0.75);
    // These clear values range from -1 to 1, so -2 becomes -1 and 2 becomes 1.
    glClearAccum(-2, -0.5f, 0.5f, 2);
    // The reference is clamped to 8 stencil bits, 300 to 255, while the mask just loses its high
    // bits, 0xFF0F to 0x0F.
    glStencilFunc(GL_NOTEQUAL, 300, 0xFF0F);
    glStencilMask(0x13C);
    // Cut to 8 bits like the masks, 0x123 to 0x23, and not clamped like the reference.
    glClearStencil(0x123);
    glStencilOp(GL_ZERO, GL_INVERT, GL_DECR);
    glViewport(1, 2, 30, 40);
    glDepthRange(0.25, 0.5);
    glClipPlane(GL_CLIP_PLANE5, DOUBLES(1, 2, 3, 4));
    glMatrixMode(GL_TEXTURE);

    glAlphaFunc(GL_GREATER, 2);
    glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_SRC_COLOR);
    glLogicOp(GL_SET);
    // The table expects 0, 0.25, 1 and 0, so the clamp must also turn NaN into 0 instead of
    // letting it through.
    glClearColor(-0.5f, 0.25f, 1.5f, NAN);
    // The 256 falls away with 8 index bits, and the table expects 3.3 to be kept as 3.25, a
    // coarser step than a float has.
    glClearIndex(256 + 3.3f);
    // Green reads back as 2, not 1: the mask keeps the value as it was given.
    glColorMask(0, 2, 1, 0);
    glDrawBuffer(GL_LEFT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glMapGrid1f(4, 2, 3);
    // The arguments are count, start and end for u, then the same for v; the queries regroup them
    // into the domain 5, 6, 7, 8 and the segments 9, 10.
    glMapGrid2f(9, 5, 6, 10, 7, 8);
    glListBase(1000);
    glScissor(3, 4, 20, 10);

    // Must come before the 2D parameters, which then go to texture 5 and leave the default texture
    // alone. The 1D parameters below change the default 1D texture itself.
    glBindTexture(GL_TEXTURE_2D, 5);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameterf(GL_TEXTURE_1D, GL_TEXTURE_PRIORITY, 0.5f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, FLOATS(1, 0.5, 0, 1));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, FLOATS(0.7, 0.8, 0.9, 1));
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, FLOATS(4, 3, 2, 1));
    glTexGenfv(GL_Q, GL_EYE_PLANE, FLOATS(8, 7, 6, 5));

    glDisable(GL_DITHER);
    // The enables come last because some would alter earlier commands, as lighting would change
    // the colour that glRasterPos4i stores. Each SWITCH row of the table needs its capability in
    // one of these loops or in the call after them.
    for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_STIPPLE, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_CULL_FACE})
        glEnable(cap);
    for (GLenum cap : {GL_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_FILL}) glEnable(cap);
    for (GLenum cap : {GL_POLYGON_STIPPLE, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT7, GL_FOG}) glEnable(cap);
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_NORMALIZE, GL_CLIP_PLANE5, GL_CULL_VERTEX_EXT}) glEnable(cap);
    for (GLenum cap : {GL_ALPHA_TEST, GL_BLEND, GL_INDEX_LOGIC_OP, GL_COLOR_LOGIC_OP, GL_AUTO_NORMAL}) glEnable(cap);
    for (GLenum cap : {GL_MAP1_VERTEX_4, GL_MAP2_COLOR_4, GL_TEXTURE_2D, GL_TEXTURE_GEN_Q}) glEnable(cap);
    glEnable(GL_SCISSOR_TEST);
}

// The items of the given groups have one of their two values, and all the others the other one.
inline void expectState(GLbitfield groups, Values StateItem::*inGroups, Values StateItem::*elsewhere) {
    // A mask of 0 sends every row to elsewhere, which checks the whole table against a single
    // column.
    for (const StateItem& item : kStateItems) {
        // The & binds tighter than the ?:, so one common bit selects inGroups. EXPECT_TRUE carries
        // on after a failure, so one run names all the rows that differ.
        EXPECT_TRUE(nearly(item.read(), item.*(item.groups & groups ? inGroups : elsewhere))) << item.name;
    }
}

// With GL_FOG_BIT, for example, the fog rows must be back at their initial values while the rows
// outside that group still have the changed ones.
inline void expectInitialIn(GLbitfield groups) { expectState(groups, &StateItem::initial, &StateItem::changed); }
// The mirror image: with a mask of 0 it demands the initial state everywhere.
inline void expectChangedIn(GLbitfield groups) { expectState(groups, &StateItem::changed, &StateItem::initial); }

}  // namespace sarne::test
