// The generated per-vertex routines against the generic ones, on the state of a real context.
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "codegen/codegen.h"
#include "geometry/array_processing.h"
#include "geometry/completion.h"
#include "tests/codegen/bare_context.h"
#include "tests/support/random_run.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

constexpr int kCount = 24;
// Both are nonzero and differ, so a routine that ignores or swaps the starting slot and element is
// noticed.
constexpr int kFirstSlot = 3, kFirstElement = 5;

// One client array of random values, with a gap between elements and nothing behind the last.
struct ClientArray {
    void fill(GLenum type, int size, double low, double high, std::mt19937& random) {
        // Relies on the numeric order of the GL type constants, with GL_DOUBLE tested first
        // because it is the highest.
        const int bytes = type == GL_DOUBLE ? 8 : type >= GL_INT ? 4 : type >= GL_SHORT ? 2 : 1;
        stride = (size + 1) * bytes;
        // The gap is one component wide and is left out behind the last element. Three floats have
        // a stride of 16, so the array takes 29 x 16 - 4 = 460 bytes.
        data.resize((kFirstElement + kCount) * stride - bytes);
        data.shrink_to_fit();
        for (size_t at = 0; at < data.size(); at += bytes) {
            const double value = low + (high - low) * (random() % 1000) / 999;
            const float single = value;
            // Positions, indices and texture coordinates are rounded to whole numbers. Normals and
            // colours have small ranges that would round to almost nothing, so their integer types
            // get random bits over the full width.
            const int64_t whole = high > 2 ? std::llround(value) : random();
            memcpy(&data[at],
                   type == GL_DOUBLE  ? (const void*)&value
                   : type == GL_FLOAT ? (const void*)&single
                                      : &whole,
                   bytes);
        }
    }

    std::vector<uint8_t> data;
    int stride;
};

class VertexRoutines : public testing::Test {
protected:
    // The comma expression sets the variable before the window is constructed; the constructor's
    // body would be too late for that.
    explicit VertexRoutines(const WindowConfig& config = {}) : window((setenv("__GL_FORCE_K3D", "0", true), config)) {
        glEnable(GL_DEPTH_TEST);
        setArrays(0);
    }

    // Every type and size of every array comes up as `variant` counts.
    void setArrays(int variant) {
        // The order matters: each array uses a leading part of this list. Positions, indices and
        // texture coordinates take the first four types, normals also GL_BYTE, and colours all
        // eight.
        constexpr GLenum kTypes[] = {GL_FLOAT, GL_DOUBLE,        GL_SHORT,          GL_INT,
                                     GL_BYTE,  GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};
        const auto set = [&](ArrayIndex index, GLenum name, int typeCount, int size, double low, double high) {
            const GLenum type = kTypes[variant % typeCount];
            arrays[index].fill(type, size, low, high, random);
            glEnableClientState(name);
            return type;
        };
        // The sizes change at other rates than the types, so the pairs get mixed. Variant 0 gives
        // 3, variant 1 gives 4 and variant 2 gives 2; with four types, twelve variants go through
        // all the pairs for positions. The member is kept because routineFor asks for a routine of
        // this size.
        size = 2 + (variant + 1) % 3;
        const int colorSize = 3 + variant / 8 % 2, texSize = 1 + variant / 4 % 4;
        GLenum type = set(kVertexArray, GL_VERTEX_ARRAY, 4, size, -5, 5);
        glVertexPointer(size, type, arrays[kVertexArray].stride, arrays[kVertexArray].data.data());
        type = set(kNormalArray, GL_NORMAL_ARRAY, 5, 3, -1, 1);
        glNormalPointer(type, arrays[kNormalArray].stride, arrays[kNormalArray].data.data());
        type = set(kColorArray, GL_COLOR_ARRAY, 8, colorSize, -0.3, 1.3);
        glColorPointer(colorSize, type, arrays[kColorArray].stride, arrays[kColorArray].data.data());
        type = set(kIndexArray, GL_INDEX_ARRAY, 4, 1, 0, 200);
        glIndexPointer(type, arrays[kIndexArray].stride, arrays[kIndexArray].data.data());
        type = set(kTexCoordArray, GL_TEXTURE_COORD_ARRAY, 4, texSize, 1, 9);
        glTexCoordPointer(texSize, type, arrays[kTexCoordArray].stride, arrays[kTexCoordArray].data.data());
    }

    void enableTexture() {
        const uint8_t texel[4] = {};
        // A texture of one texel has only one level, so it is complete under the default
        // mipmapping filter without further setup.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        glEnable(GL_TEXTURE_2D);
    }

    // A w of 0 in the position makes the lights directional. OpenGL transforms a position by the
    // modelview matrix current at the time of the call, so the matrices have to be set up first.
    void enableLights(int count) {
        glEnable(GL_LIGHTING);
        const auto vector = [&](float low, float w) {
            const auto next = [&] { return low + (1 - low) * (random() % 100) / 99; };
            return std::array{next(), next(), next(), w};
        };
        for (int i = 0; i < count; ++i) {
            glEnable(GL_LIGHT0 + i);
            glLightfv(GL_LIGHT0 + i, GL_POSITION, vector(-1, 0).data());
            for (GLenum color : {GL_DIFFUSE, GL_SPECULAR}) glLightfv(GL_LIGHT0 + i, color, vector(0, 1).data());
        }
        for (GLenum color : {GL_DIFFUSE, GL_SPECULAR})
            glMaterialfv(GL_FRONT, color, std::array{0.4f, 0.3f, 0.5f, 0.6f}.data());
        glMaterialf(GL_FRONT, GL_SHININESS, 4);
        // Ambient, diffuse and specular index, which take the place of the material colours in
        // colour index mode.
        glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, std::array{10.0f, 90.0f, 120.0f}.data());
    }

    void usePerspective() {
        glMatrixMode(GL_PROJECTION);
        glFrustum(-1, 1, -1, 1, 1, 12);
        // Leaves the modelview matrix selected, so that callers can go on scaling it directly.
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0.3, -0.2, -4.1);
        glRotatef(40, 1, 2, 3);
    }

    GlContext* validated() {
        // The tests read context fields and call routines directly, without a drawing command. An
        // empty primitive and a flush therefore come before the arrays are validated.
        glBegin(GL_POINTS);
        glEnd();
        glFlush();
        __glValidateVertexArrays(currentContext());
        return currentContext();
    }

    const void* routineFor(uint32_t options) {
        const auto* code = reinterpret_cast<const void*>(__glOgGenVertexRoutine(currentContext(), size, options));
        // A pointer outside the code cache, null included, means that no routine was generated,
        // and a comparison with it would prove nothing.
        if (!liesIn(currentContext()->vertexRoutineCache.code, code)) throw std::runtime_error("no routine");
        return code;
    }

    using Vertices = std::vector<GlVertex>;

    // Runs `process` on slots that start out as `initial`, and completes those that it does not cull. Asking for eye
    // coordinates too makes completion transform the normal of a vertex that is lit already.
    Vertices processed(const Vertices& initial, const std::function<void()>& process) {
        GlContext* ctx = currentContext();
        GlVertex* slots = ctx->vertexArrays.slot(kFirstSlot);
        for (int i = 0; i < kCount; ++i) copyVertex(&slots[i], &initial[i]);
        // Processing accumulates the clip codes here, so they have to be cleared for expectSame to
        // see those of this run alone.
        ctx->vertexCache.clipCodes = 0;
        process();
        // Read before completion, which may light the vertices that the routine left unlit and so
        // hide the difference.
        lit = std::any_of(slots, slots + kCount, [](const GlVertex& v) { return v.flags & VERTEX_FRONT_COLOR; });
        for (int i = 0; i < kCount; ++i)
            if (!(slots[i].flags & VERTEX_CULLED))
                completeVertex(ctx, &slots[i], ctx->assembly.bothFacesNeeds() | VERTEX_EYE);
        // Returned as a copy, since the next run starts by overwriting the same slots.
        return {slots, slots + kCount};
    }

    static void expectClose(const float* actual, const float* expected, int count, double tolerance, const char* name) {
        // The tolerance is absolute, with a relative part of 4e-6 on top. A tolerance of 0
        // therefore still allows for rounding in proportion to the expected value.
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance + 4e-6 * std::abs(expected[i])) << name << " " << i;
    }

    // The clip codes of the planes that the vertex lies within rounding of, on which the routines may differ.
    static uint32_t uncertainClipCodes(const GlVertex& v) {
        constexpr double kRounding = 1e-5;
        const auto near = [](double distance, double scale) { return std::abs(distance) <= kRounding * scale; };
        uint32_t codes = 0;
        const double w = v.clip.w;
        for (int axis = 0; axis < 3; ++axis) {
            // The bits for the two planes of an axis are a pair, shifted by two for each axis. A
            // clip x of -1 with w = 1 gives c + w = 0, so the left code is uncertain while the
            // right one, at a distance of -2, is not.
            const double c = v.clip[axis], scale = std::abs(c) + std::abs(w);
            if (near(c + w, scale)) codes |= VERTEX_CLIP_LEFT << 2 * axis;
            if (near(c - w, scale)) codes |= VERTEX_CLIP_RIGHT << 2 * axis;
        }
        for (int p = 0; p < 6; ++p) {
            if (!glIsEnabled(GL_CLIP_PLANE0 + p)) continue;
            double plane[4];
            glGetClipPlane(GL_CLIP_PLANE0 + p, plane);
            double distance = 0, scale = 0;
            // Measured in eye coordinates, which processed asks completion for. The scale sums the
            // sizes of the terms, since cancellation between large terms leaves a rounding error
            // in proportion to them.
            for (int j = 0; j < 4; ++j) distance += plane[j] * v.eye[j], scale += std::abs(plane[j] * v.eye[j]);
            if (near(distance, scale)) codes |= VERTEX_CLIP_USER0 << p;
        }
        return codes;
    }

    void expectSame(const Vertices& actual, const Vertices& expected) {
        const GlContext* ctx = currentContext();
        uint32_t allFlags = 0, allUncertain = 0;
        for (int i = 0; i < kCount && !HasFailure(); ++i) {
            SCOPED_TRACE(i);
            const GlVertex &a = actual[i], &e = expected[i];
            // A culled vertex was not completed, so its clip and eye coordinates cannot be used to
            // judge uncertainty.
            const uint32_t uncertain = e.flags & VERTEX_CULLED ? 0 : uncertainClipCodes(e);
            allFlags |= e.flags;
            allUncertain |= uncertain;
            EXPECT_EQ(a.flags & ~uncertain, e.flags & ~uncertain);
            if (e.flags & VERTEX_CULLED) continue;
            expectClose(a.obj.data(), e.obj.data(), 4, 0, "obj");
            expectClose(a.clip.data(), e.clip.data(), 4, 1e-5, "clip");
            expectClose(a.normal.data(), e.normal.data(), 3, 1e-5, "normal");
            // Window position, texture and colour are compared only for vertices that neither side
            // rejected. Flags, object and clip coordinates and the normal have been checked by
            // now.
            if ((a.flags | e.flags) & VERTEX_REJECT_MASK) continue;
            expectClose(a.window.data(), e.window.data(), 2, 1e-3, "window");
            expectClose(&a.window.z, &e.window.z, 1, 4096, "window z");
            expectClose(&a.invW, &e.invW, 1, 0, "1 / w");
            expectClose(a.texture.data(), e.texture.data(), 4, 1e-4, "texture");
            // The specular index may be one entry higher.
            expectClose(a.frontColor.data(), e.frontColor.data(), ctx->format.rgbaMode ? 4 : 1,
                        ctx->state.enabled(kEnableLighting) ? 1 : 1e-4, "colour");
        }
        // The accumulated codes are compared only for planes on which no vertex was in doubt, as a
        // single doubtful vertex could set such a bit on one side alone.
        const uint32_t certain = VERTEX_REJECT_MASK & ~allUncertain;
        EXPECT_EQ(ctx->vertexCache.clipCodes & certain, allFlags & certain);
        // Adds up over all comparisons of a test, which can then assert that its input really
        // reached the cases it is meant for.
        seenFlags |= allFlags;
    }

    // Both kinds of routine, the array kind on slots that hold the leftovers of other vertices.
    void compareWithGeneric() {
        // The result must hold under each precision setting of the floating-point unit, so one is
        // picked at random for each call.
        constexpr uint16_t kControls[] = {kFpuSingleNearest, kFpuDoubleNearest, kFpuExtendedNearest};
        GlContext* ctx = validated();
        const auto generated = [&](uint32_t options) {
            // Only packages the call. The routine is looked up and run inside processed, after the
            // slots have been reset.
            return [=, this] {
                checkedCall(Routine::Vertex, routineFor(options), {word(ctx), kFirstSlot, kFirstElement, kCount},
                            kControls[random() % 3]);
            };
        };

        // All flags start out set, so a routine that adds its flags to the old ones instead of
        // replacing them is caught.
        Vertices slots(kCount, GlVertex{.flags = ~0u});
        const Vertices fetched =
            processed(slots, [&] { tableProcessRoutine(ctx)(ctx, kFirstSlot, kFirstElement, kCount); });
        expectSame(processed(slots, generated(ctx->vertexArrays.processIndex & (kAttribColor | kAttribTexCoord))),
                   fetched);

        for (int i = 0; i < kCount; ++i) {
            // The cached kind takes its attributes from the slot, so each slot is prepared with
            // the size class, an edge flag on every other vertex, and the attributes fetched from
            // the arrays.
            slots[i] = {.flags = sizeClassFlags(size) | (i & 1) * VERTEX_EDGE};
            for (ArrayIndex index :
                 {kVertexArray, kNormalArray, kTexCoordArray, ctx->format.rgbaMode ? kColorArray : kIndexArray})
                ctx->vertexArrays.fetchAttrib[index](ctx, ctx->vertexArrays.array[index].element(i), &slots[i]);
        }
        const Vertices cached = processed(slots, [&] { __glProcessArrayVertices(ctx, kFirstSlot, 0, kCount); });
        // The generated routine runs last here, so `lit` describes it and not the generic one when
        // the test goes on to check it.
        expectSame(processed(slots, generated(kVertexRoutineCached)), cached);
    }

    GlWindow window;
    std::mt19937 random = seededEngine(6);
    ClientArray arrays[kArrayCount];
    int size;
    bool lit;  // by the last routine itself
    uint32_t seenFlags = 0;
};

TEST_F(VertexRoutines, FetchEveryTypeThroughEveryKindOfMatrix) {
    // The changes build on one another, so the modelview matrix goes from identity through scale
    // and translation to a general rotation. The last one starts again from identity and adds a
    // projection.
    const std::function<void()> matrices[] = {
        [] {},
        [] { glScalef(0.21, 0.19, 0.23); },
        [] { glTranslatef(0.1, 0.2, 0.3); },
        [] { glRotatef(25, 0, 0, 1); },
        [] { glRotatef(35, 1, 1, 0); },
        [&] { glLoadIdentity(), usePerspective(); },
    };
    enableTexture();
    int variant = 0;
    for (const auto& changeMatrix : matrices) {
        changeMatrix();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(variant);
            // Thirty-six variants in all, enough for each type to meet each size in the position,
            // colour and texture coordinate arrays.
            setArrays(variant++);
            compareWithGeneric();
        }
    }
    // Shows that the vertices fell outside each of the frustum planes at some point, so clipping
    // was really compared.
    EXPECT_EQ(seenFlags & kVertexFrustumCodes, kVertexFrustumCodes);

    // With these arrays off, colour and texture coordinates have to come from the current values
    // set below.
    for (GLenum array : {GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}) glDisableClientState(array);
    glColor4f(0.1, 0.2, 0.3, 0.4);
    glTexCoord4f(5, 6, 7, 8);
    compareWithGeneric();
}

TEST_F(VertexRoutines, LightWhereTheyCanAndLeaveTheRestToCompletion) {
    usePerspective();
    glScalef(0.5, 0.6, 0.7);
    enableLights(3);
    enableTexture();
    const auto sphereMap = [] {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
    };
    // The flag says whether the generated routine is expected to light the vertices itself. Where
    // it is false, the results must still match after completion has done the lighting.
    const std::pair<std::function<void()>, bool> cases[] = {
        {[] {}, true},
        {sphereMap, true},
        {[] { glDisableClientState(GL_NORMAL_ARRAY), glNormal3f(0, 0.6, 0.8); }, true},
        {[] { glEnable(GL_FOG); }, false},
        {[] { glEnable(GL_NORMALIZE); }, false},
        {[] { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE); }, false},
        {[] { glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE); }, false},
        {[] { glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 40); }, false},
        {[] {
             // A w of 1 makes this light positional, so its direction differs from vertex to
             // vertex.
             glLightfv(GL_LIGHT2, GL_POSITION, std::array{1.0f, 2.0f, 3.0f, 1.0f}.data());
         },
         false},
        {[] {
             // Multiplying by an identity matrix changes no value, yet after a matrix of the
             // caller's own the lighting is expected to be left to completion.
             glMultMatrixf(std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}.data());
         },
         false},
    };
    int variant = 0;
    for (const auto& [change, lightsItself] : cases) {
        SCOPED_TRACE(variant);
        // Restores the lighting, fog and texture generation that a case changes. Client arrays and
        // matrices are not covered: setArrays enables the normal array again, and the case that
        // multiplies the matrix comes last.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        // Comes before the change, which may switch off an array that setArrays enables.
        setArrays(variant++);
        change();
        compareWithGeneric();
        EXPECT_EQ(lit, lightsItself);
        glPopAttrib();
    }
}

TEST_F(VertexRoutines, TheLargestStateFits) {
    usePerspective();
    glScalef(0.5, 0.5, 0.5);
    enableLights(8);
    enableTexture();
    for (int i = 0; i < 6; ++i) {
        // The offset of 3 keeps each plane away from the eye, so that it cuts off some vertices
        // and leaves others.
        glClipPlane(GL_CLIP_PLANE0 + i, std::array{std::sin(i), std::cos(2 * i), std::sin(3 * i), 3.0}.data());
        glEnable(GL_CLIP_PLANE0 + i);
    }
    glEnable(GL_CULL_VERTEX_EXT);
    glCullParameterfvEXT(GL_CULL_VERTEX_EYE_POSITION_EXT, std::array{0.0f, 0.0f, 0.0f, 1.0f}.data());
    glPolygonMode(GL_BACK, GL_LINE);
    // All four have GL_INT positions and texture coordinates and GL_UNSIGNED_INT colours. Variant
    // 31 also has four components in each of these arrays.
    for (int variant : {15, 31, 47, 55}) {
        setArrays(variant);
        compareWithGeneric();
    }
    EXPECT_GE(std::popcount(seenFlags >> kVertexUserPlaneShift), 4);
}

TEST_F(VertexRoutines, CullByTheNormalAndKeepEdgeFlags) {
    usePerspective();
    glEnable(GL_CULL_VERTEX_EXT);
    // Culling one face and then the other makes the same normals give opposite decisions.
    for (GLenum face : {GL_BACK, GL_FRONT}) {
        glCullFace(face);
        compareWithGeneric();
    }
    EXPECT_TRUE(seenFlags & VERTEX_CULLED);

    // Edge flags affect only polygons drawn as points or lines, so the mode has to be something
    // other than fill for them to matter.
    glPolygonMode(GL_FRONT, GL_POINT);
    compareWithGeneric();
    for (int stride : {1, 3}) {
        std::vector<GLboolean> flags(stride * (kFirstElement + kCount));
        // Either 0 or anything from 1 to 255, since every nonzero byte counts as true and not just
        // GL_TRUE.
        for (GLboolean& flag : flags) flag = random() % 2 * (1 + random() % 255);
        glEdgeFlagPointer(stride, flags.data());
        glEnableClientState(GL_EDGE_FLAG_ARRAY);
        compareWithGeneric();
    }
}

TEST_F(VertexRoutines, GiveTheWorkedClipCodesAndProjectOnlyWhatIsNeeded) {
    // The positions are written straight into the slot with four components, and routineFor takes
    // its size from this member.
    size = 4;
    const auto process = [&](GlCoord position, int count = 1) {
        // The window coordinates start at -1, so the test can tell whether x and z were written at
        // all.
        GlVertex* v = validated()->vertexArrays.slot(0);
        *v = {.obj = position, .color = &v->frontColor, .window = {-1, -1, -1}};
        checkedCall(Routine::Vertex, routineFor(kVertexRoutineCached), {word(currentContext()), 0, 0, uint32_t(count)});
        // Lighting of the front colour is masked out, as only clip codes and projection are of
        // interest here.
        return std::tuple(v->flags & ~VERTEX_FRONT_COLOR, v->window.x != -1, v->window.z != -1);
    };
    // y = -2 lies below -w = -1, which sets the one clip bit 0x40000. A rejected vertex is not
    // projected, so the window position keeps its -1.
    EXPECT_EQ(process({0.5, -2, 0, 1}), std::tuple(0x40020u, false, false));
    // With w = -1 the origin is beyond both planes of each axis, which sets all six bits,
    // 0x3F0000.
    EXPECT_EQ(process({0, 0, 0, -1}), std::tuple(0x3F0020u, false, false));
    // Here x, y and z equal w or -w exactly. A vertex on a plane counts as inside, so no clip bit
    // is set and the vertex is projected.
    EXPECT_EQ(process({2, -2, 2, 2}), std::tuple(0x20u, true, true));
    // With a count of 0 the slot must remain untouched, flags included.
    EXPECT_EQ(process({0, 0, 0, 1}, 0), std::tuple(0u, false, false));

    glClipPlane(GL_CLIP_PLANE0, std::array{-1.0, -0.0, -0.0, -0.0}.data());
    glEnable(GL_CLIP_PLANE0);
    // With a depth test that passes regardless and no depth writes, nothing needs z, so it is
    // expected to stay unwritten while x is projected.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    EXPECT_EQ(process({0, 0, 0, 1}), std::tuple(0x20u, true, false)) << "a distance of -0 is inside";
}

TEST_F(VertexRoutines, AnInstalledRoutineOutlivesFortyOtherStates) {
    GlContext* ctx = validated();
    const void* installed = routineFor(kVertexRoutineCached);
    const void* spare = routineFor(kAttribColor);
    // Being entered here is what must protect the routine's memory. The spare one is not entered
    // and serves as the counterexample.
    ctx->vertexCache.processVertex[1] = reinterpret_cast<GlProcessVertexProc>(installed);
    EXPECT_EQ(routineFor(kVertexRoutineCached), installed);

    std::set<const void*> others;
    for (uint32_t i = 1; i <= 40; ++i) {
        // The light bits are changed directly, merely to get forty distinct states that each need
        // a routine.
        ctx->state.enables.lightEnables = i;
        others.insert(routineFor(kVertexRoutineCached));
    }
    // The spare routine's address was handed out again, which proves that the cache really did run
    // full and reuse its memory.
    EXPECT_TRUE(others.contains(spare));
    EXPECT_FALSE(others.contains(installed));
    // With the old state back, the lookup has to find the installed routine instead of generating
    // a second one.
    ctx->state.enables.lightEnables = 0;
    EXPECT_EQ(routineFor(kVertexRoutineCached), installed);
}

// Each colour component of an array, of every type and size, becomes in the generated routine and in the fetchers the
// very float that the matching colour command makes of it (glColor4ubv and the like), in both colour depths.
template <class T>
std::vector<T> colourComponents(std::mt19937& random) {
    std::vector<T> values;
    if constexpr (std::is_floating_point_v<T>) {
        // Runs past both ends of the range from 0 to 1, so that clamping is covered along with
        // each multiple of 1/255.
        for (int i = -20; i <= 275; ++i) values.push_back(T(i) / 255);
        for (T value : {T(1) / 3, T(0.1), T(0.7), T(-0.0), T(1e30), T(-1e30), std::numeric_limits<T>::infinity(),
                        -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::quiet_NaN(),
                        -std::numeric_limits<T>::quiet_NaN()})
            values.push_back(value);
        if constexpr (sizeof(T) == 8) values.push_back(0.5 + 0x1p-30);  // rounds to a float that halves exactly
    } else if constexpr (sizeof(T) == 1) {
        for (int i = 0; i < 256; ++i) values.push_back(T(i));
    } else {
        constexpr T kLow = std::numeric_limits<T>::min(), kHigh = std::numeric_limits<T>::max();
        // The ends of the range and their neighbours come first, then random values up to 300. In
        // the unsigned types -1 is the maximum once more, which does no harm.
        values = {kLow, T(kLow + 1), T(-1), 0, 1, T(kHigh - 1), kHigh};
        while (values.size() < 300) values.push_back(T(random()));
    }
    return values;
}

template <class T>
void colourCommand(int size, const T* v) {
    // Chooses between the commands for three and four components; the type is settled at compile
    // time, where only the matching branch remains.
    const auto pick = [size](auto three, auto four) { return size == 3 ? three : four; };
    if constexpr (std::is_same_v<T, GLbyte>) pick(glColor3bv, glColor4bv)(v);
    if constexpr (std::is_same_v<T, GLubyte>) pick(glColor3ubv, glColor4ubv)(v);
    if constexpr (std::is_same_v<T, GLshort>) pick(glColor3sv, glColor4sv)(v);
    if constexpr (std::is_same_v<T, GLushort>) pick(glColor3usv, glColor4usv)(v);
    if constexpr (std::is_same_v<T, GLint>) pick(glColor3iv, glColor4iv)(v);
    if constexpr (std::is_same_v<T, GLuint>) pick(glColor3uiv, glColor4uiv)(v);
    if constexpr (std::is_same_v<T, GLfloat>) pick(glColor3fv, glColor4fv)(v);
    if constexpr (std::is_same_v<T, GLdouble>) pick(glColor3dv, glColor4dv)(v);
}

template <class T>
void expectCommandColours(GLenum type, std::mt19937& random) {
    const std::vector<T> values = colourComponents<T>(random);
    for (int size = 3; size <= 4; ++size) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", size " << size);
        // Each element starts one component on, so that each value comes in every channel.
        const int count = values.size();
        std::vector<T> elements;
        // The index wraps at the end: with 256 values the last element of size 3 holds values 255,
        // 0 and 1.
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < size; ++c) elements.push_back(values[(i + c) % count]);
        glColorPointer(size, type, 0, elements.data());
        // All zero, because only the colours are compared. The two components have to agree with
        // the size passed to the generator below.
        const std::vector<GLfloat> positions(2 * count);
        glVertexPointer(2, GL_FLOAT, 0, positions.data());

        glBegin(GL_POINTS);
        glEnd();
        glFlush();
        GlContext* ctx = currentContext();
        __glValidateVertexArrays(ctx);
        const auto* code = reinterpret_cast<const void*>(__glOgGenVertexRoutine(ctx, 2, kAttribColor));
        ASSERT_TRUE(liesIn(ctx->vertexRoutineCache.code, code));
        checkedCall(Routine::Vertex, code, {word(ctx), 0, 0, uintptr_t(count)});
        std::vector<GlColor> generated(count);
        // Saved before the commands run, so that the comparison does not depend on what later
        // happens to the slots.
        for (int i = 0; i < count; ++i) generated[i] = ctx->vertexArrays.slot(0)[i].frontColor;

        // The first element that each way gets wrong, and how many it gets wrong.
        std::string firstWrong[2];
        int wrong[2] = {};
        for (int i = 0; i < count; ++i) {
            GlVertex fetched{};
            fetched.color = &fetched.frontColor;
            ctx->vertexArrays.fetchAttrib[kColorArray](ctx, ctx->vertexArrays.array[kColorArray].element(i), &fetched);
            colourCommand(size, &elements[size * i]);
            // The command's own result serves as the reference, read from the current colour as
            // the context has scaled it.
            const GlColor expected = ctx->state.current.scaledColor;
            const GlColor* const actual[2] = {&generated[i], &fetched.frontColor};
            for (int way = 0; way < 2; ++way) {
                // Compares the bits, since == would take -0 for 0 and would call equal NaNs
                // different.
                if (std::memcmp(actual[way], &expected, sizeof expected) == 0) continue;
                // Mistakes are counted and only the first is described, as one wrong conversion
                // could otherwise report hundreds of elements.
                if (!wrong[way]++) {
                    const auto print = [](const GlColor& color) {
                        std::ostringstream text;
                        // Hexadecimal floats show the exact value, down to a difference in the
                        // last bit.
                        for (int c = 0; c < 4; ++c) text << " " << std::hexfloat << color[c];
                        return text.str();
                    };
                    firstWrong[way] =
                        "element " + std::to_string(i) + ":" + print(*actual[way]) + " for" + print(expected);
                }
            }
        }
        EXPECT_EQ(wrong[0], 0) << "generated, first " << firstWrong[0];
        EXPECT_EQ(wrong[1], 0) << "fetched, first " << firstWrong[1];
    }
}

TEST(ArrayColours, AreTheFloatsOfTheColourCommands) {
    setenv("__GL_FORCE_K3D", "0", true);
    std::mt19937 random = seededEngine(5);
    for (const int bits : {16, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        // A window of its own for each depth, since the scale of the stored colours depends on the
        // colour buffer.
        const GlWindow window({.displayBits = bits});
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        expectCommandColours<GLbyte>(GL_BYTE, random);
        expectCommandColours<GLubyte>(GL_UNSIGNED_BYTE, random);
        expectCommandColours<GLshort>(GL_SHORT, random);
        expectCommandColours<GLushort>(GL_UNSIGNED_SHORT, random);
        expectCommandColours<GLint>(GL_INT, random);
        expectCommandColours<GLuint>(GL_UNSIGNED_INT, random);
        expectCommandColours<GLfloat>(GL_FLOAT, random);
        expectCommandColours<GLdouble>(GL_DOUBLE, random);
    }
}

class IndexVertexRoutines : public VertexRoutines {
protected:
    // In a colour index window the inherited checks fetch the index array in place of the colours
    // and compare a single colour component.
    IndexVertexRoutines() : VertexRoutines(withFormat({Pixels::Index8})) {}
};

TEST_F(IndexVertexRoutines, FetchAndLightTheIndex) {
    usePerspective();
    glScalef(0.5, 0.5, 0.5);
    for (int variant = 0; variant < 8; ++variant) {
        // Variants 4 to 7 switch on 1, 3, 5 and 7 lights. The first four run unlit, so each of the
        // four index types comes up both ways.
        if (variant >= 4) enableLights(2 * variant - 7);
        setArrays(variant);
        compareWithGeneric();
        EXPECT_TRUE(lit || variant < 4);
    }
}

}  // namespace
}  // namespace sarne::test
