// Validation from the inside: which choosers a change reruns, and the flags, needs words and procedures they leave.
#include "context.h"
#include "geometry/clip_codes.h"
#include "geometry/texgen.h"
#include "raster/line_stages.h"
#include "raster/span_stages.h"
#include "tests/core/state_table.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

// Validation waits until something is drawn, so an empty pair of glBegin and glEnd sets it off
// without a vertex. The result refers to the live context: after another change, call this again
// before reading derived values.
GlContext& validated() {
    glBegin(GL_POINTS);
    glEnd();
    glFlush();
    return *currentContext();
}

// One texel is a complete mipmap chain by itself, so the mipmap filters work too. The filter is
// set each time because GL's initial one, GL_NEAREST_MIPMAP_LINEAR, needs mipmaps.
void useTexture(GLenum minFilter = GL_LINEAR) {
    const GLubyte texel[4] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glEnable(GL_TEXTURE_2D);
}

// Runs a change from the initial state and takes it back at the end of the scope.
struct Changed {
    // Takes a plain function pointer, so the change cannot capture anything. The attribute stack
    // does not hold matrices or texture images: a glTranslatef or an image from useTexture
    // outlasts the scope.
    explicit Changed(void (*change)()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        change();
    }
    ~Changed() { glPopAttrib(); }
};

// Gives the text of the change, a function that runs it, and the expected values. Statements are
// parted by semicolons, since a comma outside brackets would end the argument; an empty change
// stands for the initial state.
#define CASE(change, ...)                    \
    {                                        \
#change, [] { change; }, __VA_ARGS__ \
    }

// Notes each call of a slot in gCalls.
std::string gCalls;

template <GlContextProc GlProcs::*slot, char letter>
void spyOn() {
    // Static, so that the lambda below can use it without a capture and still become a plain
    // function pointer. It is set on the first call for a slot and letter, so a repeated call does
    // not take the spy for the real procedure.
    static const GlContextProc real = currentContext()->procs.*slot;
    currentContext()->procs.*slot = [](GlContext* ctx) {
        // Noted before the real call, so validate's V stands ahead of the choosers it runs.
        gCalls += letter;
        real(ctx);
    };
}

TEST(Validation, RunsOnceAndOnlyTheChoosersThatAChangeConcerns) {
    GlWindow window;
    spyOn<&GlProcs::validate, 'V'>();
    spyOn<&GlProcs::chooseFog, 'g'>();
    spyOn<&GlProcs::chooseDepthTest, 'd'>();
    spyOn<&GlProcs::chooseSpan, 's'>();
    spyOn<&GlProcs::chooseTriangle, 't'>();
    spyOn<&GlProcs::choosePoint, 'p'>();
    spyOn<&GlProcs::chooseLine, 'l'>();
    spyOn<&GlProcs::choosePixel, 'x'>();
    spyOn<&GlProcs::chooseArrays, 'a'>();
    // The calls are compared as a whole string, in order and number: two glPointSize calls in a
    // row must give a single "Vp". An empty string means that not even validate ran, as when
    // glAlphaFunc sets a reference of -1 that clamps to the initial 0.
    const struct {
        const char* text;
        void (*change)();
        const char* calls;
    } cases[] = {
        CASE(glPointSize(2); glPointSize(3), "Vp"),
        CASE(glLineWidth(2), "Vl"),
        CASE(glFrontFace(GL_CW), "Vst"),
        CASE(glPolygonMode(GL_BACK, GL_LINE), "Vstl"),
        CASE(glDepthFunc(GL_EQUAL), "Vdstl"),
        CASE(glPixelZoom(2, 2), "Vx"),
        CASE(glTranslatef(1, 0, 0), "V"),
        CASE(glEnable(GL_LIGHT3), "Vgstplxa"),
        CASE(glEnable(GL_DEPTH_TEST), "Vgdstplxa"),
        CASE(glEnable(GL_POLYGON_STIPPLE), "Vstpl"),  // closes the engine to every kind
        CASE(glAlphaFunc(GL_ALWAYS, -1); glDisable(GL_CULL_FACE); glClearColor(1, 1, 1, 1), ""),
        CASE(glColorMaterial(GL_BACK, GL_AMBIENT); glMaterialf(GL_FRONT, GL_SHININESS, 2), ""),
    };
    for (const auto& [text, change, calls] : cases) {
        // Settles what the pop of the previous case left pending, so that only the calls of this
        // change are counted.
        validated();
        gCalls.clear();
        const Changed changed(change);
        validated();
        EXPECT_EQ(gCalls, calls) << text;
    }
}

TEST(Validation, RasterFlags) {
    // Each row holds the complete word, so a flag too many fails as well. The depth test turns
    // 0x20043 into 0x24047; a polygon offset leaves the word alone unless the depth test is on and
    // the offset is not zero.
    const struct {
        const char* text;
        void (*change)();
        uint32_t flags;
    } cases[] = {
        CASE(, 0x20043),
        CASE(glEnable(GL_DEPTH_TEST), 0x24047),
        CASE(glEnable(GL_DEPTH_TEST); glEnable(GL_BLEND), 0x8024147),
        CASE(glEnable(GL_BLEND); glEnable(GL_COLOR_LOGIC_OP); glDisable(GL_DITHER), 0x20083),
        CASE(glEnable(GL_INDEX_LOGIC_OP); glColorMask(1, 1, 1, 0); glShadeModel(GL_FLAT), 0x41),
        CASE(glEnable(GL_ALPHA_TEST); glColorMask(1, 0, 1, 1), 0x8020A43),
        CASE(glPolygonOffset(0, 1); glEnable(GL_POLYGON_OFFSET_FILL), 0x20043),
        CASE(glEnable(GL_DEPTH_TEST); glEnable(GL_POLYGON_OFFSET_FILL), 0x24047),
        CASE(glEnable(GL_DEPTH_TEST); glEnable(GL_POLYGON_OFFSET_FILL); glPolygonOffset(0, 1), 0x124047),
        CASE(glEnable(GL_STENCIL_TEST); glEnable(GL_POLYGON_STIPPLE); glEnable(GL_LINE_STIPPLE), 0x28073),
        CASE(glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1); glEnable(GL_CULL_FACE), 0x30043),
        CASE(glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1); glEnable(GL_LIGHTING), 0x20443),
        CASE(glEnable(GL_FOG); glShadeModel(GL_FLAT), 0x2043),
        CASE(glEnable(GL_FOG); glShadeModel(GL_FLAT); glHint(GL_FOG_HINT, GL_NICEST), 0x1041),
        CASE(glEnable(GL_FOG); useTexture(), 0x282104B),
        CASE(useTexture(GL_LINEAR_MIPMAP_NEAREST), 0x682004B),
        CASE(glDrawBuffer(GL_FRONT_AND_BACK), 0x420043),
    };
    // The chip adds one flag to the generic ones: its colours always have an alpha.
    const auto check = [&](uint32_t added) {
        for (const auto& [text, change, flags] : cases) {
            const Changed changed(change);
            // Without a back buffer, drawing goes to the front and the flag 0x400000 joins each
            // row. The GL_FRONT_AND_BACK row has it already, and the | leaves it as it is.
            const uint32_t front = getInteger(GL_DOUBLEBUFFER) ? 0 : 0x400000;
            EXPECT_EQ(validated().span.rasterFlags, flags | added | front) << text;
        }
    };
    const WindowConfig config = withFormat({.doubleBuffer = true});
    {
        GlWindow window(config);
        check(0x8000000);
    }
    BitmapTarget bitmap;
    check(0);
}

TEST(Validation, NeedsWords) {
    setenv("__GL_VCACHE", "0", true);
    GlWindow window;
    const auto generate = [](GLenum coord, GLenum mode) {
        useTexture();
        glTexGeni(coord, GL_TEXTURE_GEN_MODE, mode);
        // The four coordinates and their switches are numbered in the same order, so GL_Q, three
        // after GL_S, leads to GL_TEXTURE_GEN_Q.
        glEnable(GL_TEXTURE_GEN_S + coord - GL_S);
    };
    const auto light = [] {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT1);
        glLightfv(GL_LIGHT0, GL_POSITION, FLOATS(0, 0, 0, 1));  // disabled, so it does not count
    };
    // Some changes capture the helpers above, which a plain function pointer cannot hold; hence
    // std::function, and a push and pop by hand instead of Changed.
    const struct {
        std::function<void()> change;
        // In the order of the name. With two-sided lighting the front needs 0x09 and the back
        // 0x0A, and the kept word is their union, 0x0B.
        std::array<uint32_t, 4> vertexFrontBackKept;
    } cases[] = {
        {[] {}, {0, 0x01, 0x01, 0x01}},
        {[] { glShadeModel(GL_FLAT); }, {0, 0, 0, 0}},
        {[] { glShadeModel(GL_FLAT), glEnable(GL_FOG); }, {0x50, 0x51, 0x51, 0}},
        {[] { glHint(GL_FOG_HINT, GL_NICEST), glEnable(GL_FOG); }, {0x10, 0x11, 0x11, 0x11}},
        {[] { glEnable(GL_CLIP_PLANE2); }, {0x10, 0x11, 0x11, 0x11}},
        {light, {0, 0x09, 0x09, 0x09}},
        {[&] { light(), glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1); }, {0, 0x09, 0x0A, 0x0B}},
        {[&] { light(), glEnable(GL_LIGHT0); }, {0, 0x19, 0x19, 0x19}},
        {[&] { light(), glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30); }, {0, 0x19, 0x19, 0x19}},
        {[&] { light(), glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1); }, {0, 0x19, 0x19, 0x19}},
        {[&] { generate(GL_S, GL_OBJECT_LINEAR); }, {0x04, 0x05, 0x05, 0x01}},
        {[&] { generate(GL_T, GL_SPHERE_MAP); }, {0x1C, 0x1D, 0x1D, 0x19}},
        {[&] { generate(GL_Q, GL_EYE_LINEAR); }, {0x14, 0x15, 0x15, 0x11}},
    };
    for (const auto& row : cases) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        row.change();
        const GlPrimAssembly& a = validated().assembly;
        // The extra brackets keep the commas in the braces from splitting the macro's arguments.
        EXPECT_EQ((std::array{a.vertexNeeds, a.provokingNeeds[0], a.provokingNeeds[1], a.keptNeeds}),
                  row.vertexFrontBackKept)
            << "case " << &row - cases;
        glPopAttrib();
    }
}

TEST(Validation, PatchesOnlyTheSlotsOfTheVertexCache) {
    GlWindow window;
    using Slots = std::array<uintptr_t, kCommandCount>;
    // The entries are turned into integers of pointer size, so that procedures of different types
    // can be compared by address.
    const auto exec = std::bit_cast<Slots>(gExecDispatch.entries);
    const auto live = std::bit_cast<Slots>(validated().liveDispatch.entries);
    std::vector<int> patched;
    for (size_t slot = 0; slot < kCommandCount; ++slot) {
        if (live[slot] != exec[slot]) patched.push_back(slot);
    }
    EXPECT_EQ(patched, (std::vector{7, 43, 129, 137, 145}));
    EXPECT_EQ(host::tableChanges(), 0);
}

TEST(Choosers, AlphaTestMovesStencilAndDepthBehindTheColors) {
    GlWindow window(Road::Generic);
    // Returns the end of the stage list without its last stage: three stages, or four with the
    // alpha test.
    const auto spanStages = [] {
        const GlProcs& procs = validated().procs;
        return std::vector(procs.spanStage + procs.spanStageCount - (glIsEnabled(GL_ALPHA_TEST) ? 5 : 4),
                           procs.spanStage + procs.spanStageCount - 1);
    };
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    EXPECT_EQ(spanStages(),
              (std::vector{__glSpanStageStencilTest, __glSpanStageDepthTestStencilOps, __glSpanStageShadeRgbaSmooth}));
    glEnable(GL_ALPHA_TEST);
    // Shading now comes first, because the alpha test needs the colour, and a fragment that fails
    // it must not touch the stencil or depth buffer.
    EXPECT_EQ(spanStages(), (std::vector{__glSpanStageShadeRgbaSmooth, __glSpanStageAlphaTest, __glSpanStageStencilTest,
                                         __glSpanStageDepthTestStencilOps}));
    const GlProcs& procs = validated().procs;
    EXPECT_EQ(std::vector(procs.lineStageMasked, procs.lineStageMasked + procs.lineStageIndexes[kLineStageCount]),
              (std::vector{__glLineStageCropToWindowMasked, __glSpanStageShadeRgbaSmooth, __glSpanStageAlphaTestMasked,
                           __glLineStageStencilTestMasked, __glLineStageDepthTestStencilOpsMasked,
                           __glLineStageStore16DitherMasked}));
}

TEST(Choosers, DirectLineStoresOnlyWhereWholePixelsAreOverwritten) {
    // Each change runs in both pixel formats, so some rows pair an RGBA setting with its colour
    // index counterpart, such as glColorMask with glIndexMask.
    const struct {
        const char* text;
        void (*change)();
        GlStageProc rgba, index;
    } cases[] = {
        CASE(, __glLineStageStore16Dither, __glLineStageStoreIndex8Dither),
        CASE(glShadeModel(GL_FLAT), __glLineStageStore16Dither, __glLineStageStoreIndex8FlatDither),
        CASE(glDisable(GL_DITHER), __glLineStageStore16, __glLineStageStoreIndex8),
        CASE(glDisable(GL_DITHER); glShadeModel(GL_FLAT), __glLineStageStore16Flat, __glLineStageStoreIndex8Flat),
        CASE(glColorMask(0, 1, 1, 1); glIndexMask(0x7F), __glLineStageStoreGeneric, __glLineStageStoreGeneric),
        CASE(glEnable(GL_BLEND); glEnable(GL_INDEX_LOGIC_OP), __glLineStageStoreGeneric, __glLineStageStoreGeneric),
        CASE(glDrawBuffer(GL_FRONT), __glLineStageStoreGeneric, __glLineStageStoreGeneric),
        CASE(glDrawBuffer(GL_NONE), __glLineStageStoreGeneric, __glLineStageStoreGeneric),
    };
    for (Pixels pixels : {Pixels::Rgb565, Pixels::Index8}) {
        GlWindow window(withFormat({pixels, /*doubleBuffer=*/true}));
        for (const auto& [text, change, rgba, index] : cases) {
            const Changed changed(change);
            const GlProcs& procs = validated().procs;
            // The store is the last stage, one before the end index.
            EXPECT_EQ(procs.lineStage[procs.lineStageIndexes[kLineStageCount] - 1],
                      pixels == Pixels::Index8 ? index : rgba)
                << text;
        }
    }
}

TEST(Choosers, EachChangeOfKindWaitsForTheChipOnce) {
    GlWindow window(Road::Generic);
    validated();
    spyOn<&GlProcs::flushHw, 'W'>();
    // Triangles and fans count as one kind, so four blocks must give three waits, not four.
    for (GLenum mode : {GL_TRIANGLES, GL_TRIANGLE_FAN, GL_LINES, GL_TRIANGLES}) {
        glBegin(mode);
        for (int i = 0; i < 6; ++i) glVertex2f(0.1f * i, i % 2 * 0.5f);
        glEnd();
    }
    glFlush();
    EXPECT_EQ(gCalls, "WWW");
}

TEST(Choosers, TextureCrossoverAndGeneration) {
    GlWindow window;
    // The magnification filter stays GL_LINEAR. GL then switches filters at level of detail 0.5
    // for the two GL_NEAREST_MIPMAP filters and at 0 otherwise; as squared scale factors that is 2
    // and 1.
    for (auto [minFilter, crossover] : {std::pair{GL_NEAREST_MIPMAP_LINEAR, 2},
                                        {GL_LINEAR_MIPMAP_NEAREST, 1},
                                        {GL_NEAREST_MIPMAP_NEAREST, 2},
                                        {GL_NEAREST, 1}}) {
        useTexture(minFilter);
        EXPECT_EQ(validated().textures.currentTexture->crossover, crossover) << std::hex << minFilter;
    }
    EXPECT_EQ(validated().procs.texCoordGen, __glGenTexCoordsMatrixPerspective);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    EXPECT_EQ(validated().procs.texCoordGenInner, __glGenTexCoordsEyeLinearST);
    // S and T now differ in mode, so the procedure that handles both as eye linear no longer fits.
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    EXPECT_EQ(validated().procs.texCoordGenInner, __glGenTexCoordsGeneral);
}

TEST(Choosers, TwoCoordinatesSkipTheDepthClipOnlyWhileTheyLieInside) {
    GlWindow window;
    // Vertices with two coordinates have z = 0, so this puts them at -1, exactly on the clip
    // boundary for w = 1, which still counts as inside. The second translation adds up to -1.01
    // and lies outside.
    glTranslatef(0, 0, -1);
    EXPECT_EQ(validated().procs.clipProject[0], __glClipProjectXY);
    glTranslatef(0, 0, -0.01f);
    EXPECT_NE(validated().procs.clipProject[0], __glClipProjectXY);
}

TEST(Defaults, DerivedValues) {
    GlWindow window;
    const GlContext& ctx = *currentContext();
    EXPECT_EQ(ctx.window.epsilon, 0x1p-11f);
    EXPECT_EQ(ctx.window.halfMinusEpsilon, 0.5f - 0x1p-11f);
    // Compared bit by bit. The value is 4294964992, slightly under 2^32, to which the largest
    // unsigned integer would round as a float.
    EXPECT_EQ(std::bit_cast<uint32_t>(ctx.constants.uintMax), 0x4F7FFFF7u);
    EXPECT_EQ(std::bit_cast<uint32_t>(ctx.byteToFloat[1]), 0x3B808081u);

    // The smooth size stays between 0.5 and 10 and falls on a coarser step, 3.3 to 3.25. The
    // aliased one is rounded to a whole number of at least 1, without the limit of 10: infinity
    // ends at 1 << 24.
    const struct {
        float requested, smooth;
        int aliased;
    } sizes[] = {{3.3f, 3.25f, 3}, {0.1f, 0.5f, 1}, {1.5f, 1.5f, 2}, {10.6f, 10, 11}, {INFINITY, 10, 1 << 24}};
    for (const auto& [requested, smooth, aliased] : sizes) {
        // Nothing validates in this loop, so the commands themselves must derive the sizes.
        glLineWidth(requested);
        glPointSize(requested);
        EXPECT_EQ(std::pair(ctx.state.line.smoothWidth, ctx.state.line.aliasedWidth), std::pair(smooth, aliased));
        EXPECT_EQ(std::pair(ctx.state.point.smoothSize, ctx.state.point.aliasedSize), std::pair(smooth, aliased));
    }

    glFogfv(GL_FOG_COLOR, FLOATS(1, 0.5, 0.2, 1));
    const uint8_t* bytes = ctx.state.fog.colorBytes;
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 3), (std::vector{255, 127, 51}));
}

TEST(Defaults, ColorIndexMode) {
    GlWindow window(withFormat({Pixels::Index8}));
    glIndexi(9);
    // Copies the current index, so it must follow glIndexi.
    glRasterPos2i(0, 0);
    glFogi(GL_FOG_INDEX, 0x105);
    // Negative values wrap within 256 indexes, so -0.5 becomes 255.5; likewise the fog index 0x105
    // keeps only 5.
    glClearIndex(-0.5f);
    const std::pair<GLenum, Values> answers[] = {
        {GL_INDEX_MODE, {1}},
        {GL_INDEX_BITS, {8}},
        {GL_INDEX_WRITEMASK, {255}},
        {GL_CURRENT_RASTER_INDEX, {9}},
        {GL_CURRENT_RASTER_COLOR, {1, 1, 1, 1}},
        {GL_FOG_INDEX, {5}},
        {GL_INDEX_CLEAR_VALUE, {255.5}},
    };
    for (const auto& [pname, expected] : answers) EXPECT_EQ(getFloats(pname), expected) << std::hex << pname;
    // Comes after the loop, which still expects the full mask of 255. Only the low 8 bits of 0x1F0
    // remain.
    glIndexMask(0x1F0);
    EXPECT_EQ(getInteger(GL_INDEX_WRITEMASK), 0xF0);
}

}  // namespace
}  // namespace sarne::test
