// Bad calls: the error that they record, that they change nothing, and whether they draw what is batched.
#include <regex>

#include "tests/core/state_table.h"

namespace sarne::test {
namespace {

// Makes calls that must be refused, and checks the error recorded, the state left behind and the
// fate of a triangle still waiting in the batch. A BadCall row says which error is due and whether
// the call draws the batch before refusing. The other tests cover a format without a back buffer,
// the rule that the first error is kept, the abort switch, and commands issued inside a primitive.
// Most of them read the error only after glEnd, as glGetError is itself refused before it.
struct BadCall {
    const char* text;
    void (*call)();
    GLenum error;
    bool flushes;
};

constexpr bool kFlushes = true, kKeepsBatch = false;

// Where queries must not write.
GLfloat gFloats[4];
GLint gInts[4];
GLdouble gDoubles[4];
void* gPointer;

// Pastes the error onto GL_INVALID_, which is why the two GL_STACK_UNDERFLOW rows are written out
// in braces.
#define BAD(call, error, flushes)                        \
    BadCall {                                            \
#call, [] { call; }, GL_INVALID_##error, flushes \
    }

// Many rows step just past a valid range, as GL_ALWAYS + 1 does. Where a row has two faults, the
// expected error shows which check comes first: GL_LEFT with a shininess of 200 gives the enum
// error, not the value error. The null vectors go with names that must be refused before the
// pointer is read. A call that moves its check before or after the flush needs its last column
// changed too.
const BadCall kBadCalls[] = {
    BAD(glAlphaFunc(GL_ALWAYS + 1, 0.5f), ENUM, kKeepsBatch),
    BAD(glBlendFunc(GL_SRC_COLOR, GL_ONE), ENUM, kKeepsBatch),
    BAD(glBlendFunc(GL_ZERO, GL_DST_COLOR), ENUM, kKeepsBatch),
    BAD(glLogicOp(GL_SET + 1), ENUM, kKeepsBatch),
    BAD(glDepthFunc(GL_NEVER - 1), ENUM, kFlushes),
    BAD(glStencilFunc(GL_KEEP, 1, 1), ENUM, kKeepsBatch),
    BAD(glStencilOp(GL_INCR, GL_INCR, GL_DECR + 1), ENUM, kKeepsBatch),
    BAD(glDrawBuffer(GL_RIGHT), OPERATION, kFlushes),
    BAD(glDrawBuffer(GL_AUX0), OPERATION, kFlushes),
    BAD(glDrawBuffer(0x500), ENUM, kFlushes),
    BAD(glColorMaterial(GL_LEFT, GL_AMBIENT), ENUM, kKeepsBatch),
    BAD(glColorMaterial(GL_FRONT, GL_SHININESS), ENUM, kKeepsBatch),
    BAD(glCullFace(GL_CW), ENUM, kKeepsBatch),
    BAD(glFrontFace(GL_FRONT), ENUM, kKeepsBatch),
    BAD(glShadeModel(GL_FILL), ENUM, kKeepsBatch),
    BAD(glPolygonMode(GL_FRONT, GL_FLAT), ENUM, kFlushes),
    BAD(glPolygonMode(GL_LEFT, GL_LINE), ENUM, kFlushes),
    BAD(glHint(GL_FOG_HINT, GL_FOG), ENUM, kKeepsBatch),
    BAD(glHint(GL_FOG_HINT + 1, GL_NICEST), ENUM, kFlushes),
    BAD(glPointSize(0), VALUE, kKeepsBatch),
    BAD(glLineWidth(NAN), VALUE, kKeepsBatch),
    BAD(glFogf(GL_FOG_COLOR, 1), ENUM, kKeepsBatch),
    BAD(glFogf(GL_FOG_DENSITY, NAN), VALUE, kFlushes),
    BAD(glFogi(GL_FOG_DENSITY, -1), VALUE, kFlushes),
    BAD(glFogi(GL_FOG_MODE, GL_NEAREST), ENUM, kFlushes),
    BAD(glFogfv(GL_FOG, nullptr), ENUM, kFlushes),
    BAD(glLightf(GL_LIGHT7, GL_POSITION, 1), ENUM, kKeepsBatch),
    BAD(glLightf(GL_LIGHT7 + 1, GL_SPOT_CUTOFF, 1), ENUM, kFlushes),
    BAD(glLightfv(GL_LIGHT7, GL_EMISSION, nullptr), ENUM, kFlushes),
    BAD(glLightf(GL_LIGHT7, GL_SPOT_CUTOFF, 90.5f), VALUE, kFlushes),
    BAD(glLighti(GL_LIGHT7, GL_SPOT_EXPONENT, 129), VALUE, kFlushes),
    BAD(glLightf(GL_LIGHT7, GL_LINEAR_ATTENUATION, NAN), VALUE, kFlushes),
    BAD(glLightModeli(GL_LIGHT_MODEL_AMBIENT, 1), ENUM, kKeepsBatch),
    BAD(glLightModelfv(GL_AMBIENT, nullptr), ENUM, kFlushes),
    BAD(glMaterialf(GL_FRONT, GL_DIFFUSE, 1), ENUM, kKeepsBatch),
    BAD(glMaterialfv(GL_FRONT, GL_POSITION, nullptr), ENUM, kKeepsBatch),
    BAD(glMateriali(GL_LEFT, GL_SHININESS, 200), ENUM, kKeepsBatch),
    BAD(glMaterialf(GL_FRONT, GL_SHININESS, -1), VALUE, kKeepsBatch),
    BAD(glEnable(GL_LIGHT7 + 1), ENUM, kFlushes),
    BAD(glDisable(GL_CLIP_PLANE5 + 1), ENUM, kFlushes),
    BAD(glEnable(GL_MAP1_VERTEX_4 + 1), ENUM, kFlushes),
    BAD(glEnableClientState(GL_FOG), ENUM, kFlushes),
    BAD(glCullParameterfvEXT(GL_CULL_VERTEX_EXT, nullptr), ENUM, kFlushes),
    BAD(glCullParameterdvEXT(GL_CULL_VERTEX_EXT, nullptr), ENUM, kKeepsBatch),
    BAD(glBegin(GL_POLYGON + 1), ENUM, kKeepsBatch),
    BAD(glEnd(), OPERATION, kKeepsBatch),
    BAD(glRenderMode(GL_SELECT + 1), ENUM, kKeepsBatch),
    BAD(glRenderMode(GL_SELECT), OPERATION, kKeepsBatch),
    BAD(glRenderMode(GL_FEEDBACK), OPERATION, kKeepsBatch),
    BAD(glBitmap(-1, 1, 0, 0, 5, 5, nullptr), VALUE, kFlushes),
    {"glPopAttrib", [] { glPopAttrib(); }, GL_STACK_UNDERFLOW, kFlushes},
    {"glPopClientAttrib", [] { glPopClientAttrib(); }, GL_STACK_UNDERFLOW, kFlushes},
    BAD(glIsEnabled(GL_FOG_MODE), ENUM, kKeepsBatch),
    BAD(glGetString(GL_EXTENSIONS + 1), ENUM, kKeepsBatch),
    BAD(glGetPointerv(GL_VERTEX_ARRAY_SIZE, &gPointer), ENUM, kKeepsBatch),
    BAD(glGetLightiv(GL_LIGHT0 - 1, GL_AMBIENT, gInts), ENUM, kKeepsBatch),
    BAD(glGetLightfv(GL_LIGHT0, GL_EMISSION, gFloats), ENUM, kKeepsBatch),
    BAD(glGetMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, gFloats), ENUM, kKeepsBatch),
    BAD(glGetMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, gFloats), ENUM, kKeepsBatch),
    BAD(glGetClipPlane(GL_CLIP_PLANE5 + 1, gDoubles), ENUM, kKeepsBatch),
    BAD(glGetMapiv(GL_MAP2_VERTEX_4 + 1, GL_ORDER, gInts), ENUM, kKeepsBatch),
    BAD(glGetMapiv(GL_MAP1_INDEX, GL_DOMAIN + 1, gInts), ENUM, kKeepsBatch),
    BAD(glGetPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, gFloats), ENUM, kKeepsBatch),
    BAD(glGetTexEnviv(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, gInts), ENUM, kKeepsBatch),
    BAD(glGetTexGendv(GL_Q + 1, GL_EYE_PLANE, gDoubles), ENUM, kKeepsBatch),
    BAD(glGetTexParameteriv(GL_PROXY_TEXTURE_2D, GL_TEXTURE_WRAP_S, gInts), ENUM, kKeepsBatch),
    BAD(glGetTexLevelParameteriv(GL_TEXTURE_2D, 11, GL_TEXTURE_COMPONENTS, gInts), VALUE, kKeepsBatch),
    BAD(glGetTexImage(GL_PROXY_TEXTURE_2D, 0, GL_RGB, GL_INT, gInts), ENUM, kKeepsBatch),
    BAD(glGetTexImage(GL_TEXTURE_2D, -1, GL_RGB, GL_INT, gInts), VALUE, kKeepsBatch),
    BAD(glGetTexImage(GL_TEXTURE_2D, 0, GL_COLOR_INDEX, GL_INT, gInts), ENUM, kKeepsBatch),
    BAD(glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4_EXT, gInts), OPERATION, kKeepsBatch),
};

// The flush draws what the previous row left waiting, and only then are the counts cleared. A
// triangle counted afterwards can therefore only be the one batched here, which stays undrawn when
// this returns.
void batchTriangle() {
    glFlush();
    host::engine().clearCounts();
    glBegin(GL_TRIANGLES);
    glVertex2i(0, 0);
    glVertex2i(1, 0);
    glVertex2i(0, 1);
    glEnd();
}

TEST(Errors, BadCallsChangeNothing) {
    GlWindow window;
    for (const BadCall& bad : kBadCalls) {
        SCOPED_TRACE(bad.text);
        batchTriangle();
        bad.call();
        EXPECT_EQ(glGetError(), bad.error);
        // Nothing has flushed on purpose since the batch was filled, so a count of 1 means that
        // the bad call drew it and 0 that it still waits.
        EXPECT_EQ(host::engine().counts().triangles, bad.flushes ? 1 : 0);
    }
    // Checked once after the whole table, so a row that changes state shows up here without its
    // text. The render mode belongs to no attribute group and is asked for separately.
    expectInitialIn(GL_ALL_ATTRIB_BITS);
    EXPECT_EQ(getInteger(GL_RENDER_MODE), GL_RENDER);
    EXPECT_TRUE(gFloats[0] == 0 && gInts[0] == 0 && gPointer == nullptr);
}

TEST(Errors, SingleBufferedFormatHasNoBackBuffer) {
    GlWindow window({.doubleBuffer = false});
    glDrawBuffer(GL_BACK_LEFT);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    // Accepted although there is no back buffer, because one of the buffers it names exists. The
    // rectangle then reaches the front buffer in the initial colour, white.
    glDrawBuffer(GL_FRONT_AND_BACK);
    glRecti(-1, -1, 1, 1);
    EXPECT_EQ(window.read().at(5, 5), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// The bad size comes first, so its GL_INVALID_VALUE outlasts the enum error from glShadeModel and
// the error that glGetError causes inside the primitive. Reading it clears it, and the later ones
// were dropped, not queued.
TEST(Errors, FirstOneIsKeptUntilRead) {
    GlWindow window;
    glPointSize(-1);
    glShadeModel(0);
    glBegin(GL_POINTS);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glEnd();
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(Errors, SwitchAbortsAtTheFirst) {
    GlWindow window;
    setenv("GLERRORABORT", "", true);
    // EXPECT_DEATH runs the call in a child process, so the abort does not end the test program,
    // and matches the message on its error stream.
    EXPECT_DEATH(glPointSize(0), "__glSetError\\(\\): GLERRORABORT set, aborting.\n");
}

// Deduces the parameter types from the command and passes a zero of each, which is a null pointer
// for a pointer parameter.
template <class Result, class... Args>
void callWithZeros(Result(GLAPIENTRY* command)(Args...)) {
    command(Args{}...);
}

class InsidePrimitive : public testing::TestWithParam<const char*> {};

TEST_P(InsidePrimitive, OnlyVertexCommandsAreAllowed) {
    // Must come before the window, so that the context is made with the cache setting under test.
    setenv("__GL_VCACHE", GetParam(), true);
    GlWindow window;
    // The names here have no gl prefix, and regex_match needs the whole name to fit. A command
    // that is allowed inside a primitive is skipped, since it would give no error.
    const std::regex allowed(
        "(Vertex|Color|Normal|TexCoord|EvalCoord|EvalPoint)[1-4].*|Index(ub|[sifd])v?|EdgeFlagv?|Material[fi]v?|"
        "ArrayElement.*|CallLists?|End|AddSwapHintRectWIN");
    // These look at an enumerant first, and 0 is none.
    const std::regex enumFirst(
        "(Fog|Light|LightModel|TexParameter|TexEnv|TexGen)[fid]|CullParameterdvEXT|GetColorTableParameter.*");
    // Skipped as well, because callWithZeros would hand these a null vector to read from.
    const std::regex readsVector("(RasterPos[2-4]|Rect)[sifd]v|(Load|Mult)Matrix[fd]");
    const auto check = [&](const char* name, auto command) {
        if (std::regex_match(name, allowed) || std::regex_match(name, readsVector)) return;
        glBegin(GL_TRIANGLES);
        glVertex2i(0, 0);
        glVertex2i(1, 0);
        // Sits between the second and third vertex, so a command that ended or restarted the
        // primitive would cost the triangle counted below.
        callWithZeros(command);
        glVertex2i(0, 1);
        glEnd();
        // One error is due for each command, and the refusal may come from the enumerant check or
        // from the primitive check, whichever the command makes first.
        EXPECT_EQ(glGetError(), std::regex_match(name, enumFirst) ? GL_INVALID_ENUM : GL_INVALID_OPERATION) << name;
        glFlush();
        EXPECT_EQ(host::engine().counts().triangles, 1) << name << " broke the primitive";
        host::engine().clearCounts();
    };
#define X(name, kind, Result, parameters) check(#name, gl##name);
    SARNE_COMMANDS(X)
#undef X
    expectInitialIn(GL_ALL_ATTRIB_BITS);
}

INSTANTIATE_TEST_SUITE_P(CacheOffAndOn, InsidePrimitive, testing::Values("0", "1"));

}  // namespace
}  // namespace sarne::test
