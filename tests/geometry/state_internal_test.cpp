// What no GL state reaches, and what only the driver's records show.
#include <map>

#include "codegen/codegen.h"
#include "context.h"
#include "geometry/array_processing.h"
#include "geometry/shininess.h"
#include "geometry/texgen.h"
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

TEST(ShininessCache, SharesTablesAndEvictsOnlyUnusedOnes) {
    Stage stage;
    GlContext* ctx = currentContext();
    // A draw makes the driver bring its lighting state up to date before the test looks at it.
    pointAt({1, 1, 0, 1});
    const auto cached = [ctx] {
        // Looks the cache up on every call, so no old pointer is used after tables were added or
        // evicted.
        GlShininessCache* cache = ctx->lighting.shininessCache;
        std::vector<float> exponents;
        for (int i = 0; i < cache->count; ++i) exponents.push_back(cache->entries()[i].exponent);
        return exponents;
    };
    // Both sides' default shininess is 0, and they share one entry.
    ASSERT_EQ(cached(), std::vector{0.0f});
    EXPECT_EQ(ctx->lighting.frontTerms.specularTable->refCount, 3);

    std::map<int, GlShininessTable*> held;
    // Asked for in falling order, so the later check for a sorted cache shows that insertion puts
    // each table in its place.
    for (int exponent = 32; exponent >= 1; --exponent) held[exponent] = __glGetShininessTable(ctx, exponent);
    EXPECT_EQ(cached().size(), 33u);
    // Releasing does not remove a table at once. The slots in `held` become null so that the final
    // loop does not release these two tables a second time.
    for (int exponent : {9, 5}) __glReleaseShininessTable(ctx, std::exchange(held[exponent], nullptr));
    // The cache already holds 33 tables, and 9 and 5 are the two without a user among those
    // requested here. Getting this one is expected to evict 5 and keep 9.
    held[128] = __glGetShininessTable(ctx, 128);
    EXPECT_NEAR(held[128]->threshold, 0.9448, 1e-4);

    const std::vector<float> exponents = cached();
    EXPECT_TRUE(std::ranges::is_sorted(exponents));
    EXPECT_EQ(std::ranges::count(exponents, 5), 0);
    EXPECT_EQ(std::ranges::count(exponents, 9), 1);
    for (const auto& [exponent, table] : held) __glReleaseShininessTable(ctx, table);
}

TEST(GeneratedRoutines, HaveOneSwitchForTheCacheAndOneForArrays) {
    setenv("__GL_FORCE_K3D", "0", true);
    for (bool forCache : {true, false}) {
        // The low byte of 256 is 0, so this leaves the routines for the cache on, while 1 turns
        // them off.
        setenv("__GL_DISABLE_OG_VCACHE", forCache ? "256" : "1", true);  // only the low byte counts
        setenv("__GL_DISABLE_OG_VARRAY", forCache ? "1" : "0", true);
        Stage stage;
        draw(Way::Cache, GL_TRIANGLES, circle(3));
        draw(Way::Elements, GL_TRIANGLES, circle(3));
        const GlContext* ctx = currentContext();
        // Each round allows exactly one kind. The cache must have left the general routine only in
        // the first round, and the arrays must run their generated one only in the second.
        EXPECT_EQ(ctx->vertexCache.processVertex[1] != __glProcessArrayVertices, forCache);
        EXPECT_EQ(ctx->vertexArrays.processVertex == ctx->vertexArrays.generatedRoutine, !forCache);
    }
}

// The key of the routine that processed the last batched draw, or null when no generated routine did.
const GlOgVertexKey* generatedRoutineThatRan(const GlContext* ctx) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    // A generated routine may exist without having been used by the last draw, so the one that
    // actually ran is compared with it.
    if (!arrays.generatedRoutine || arrays.processVertex != arrays.generatedRoutine) return nullptr;
    for (const GlOgVertexRoutine& entry : ctx->vertexRoutineCache.entries) {
        // Entries are told apart by the address of their code. The result points into the cache,
        // so the tests read it before they draw again.
        if (reinterpret_cast<GlProcessVertexProc>(entry.code) == arrays.generatedRoutine) return &entry.key;
    }
    return nullptr;
}

// Outlines and points of polygons need every attribute and the edge flags; feedback too, but it reports what only the
// general routine keeps.
TEST(GeneratedRoutines, ProcessArraysInEveryPolygonModeButNotInFeedback) {
    setenv("__GL_FORCE_K3D", "0", true);
    Stage stage;
    const GlContext* ctx = currentContext();
    for (Way way : {Way::Elements, Way::LockedElements}) {
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            for (GLenum mode : {GL_LINE, GL_POINT, GL_FILL}) {
                SCOPED_TRACE(testing::Message() << "face " << face << ", mode " << mode);
                // Both faces go back to filled first, so that exactly one has the mode under test
                // and the previous round leaves nothing on the other.
                glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                glPolygonMode(face, mode);
                draw(way, GL_TRIANGLE_STRIP, circle(5));
                const GlOgVertexKey* key = generatedRoutineThatRan(ctx);
                ASSERT_TRUE(key);
                EXPECT_EQ(key->needsEdgeFlags, mode != GL_FILL);
                // Only these two option bits are compared. Outlines and points need texture
                // coordinates even though no texture is enabled here; filled triangles need just
                // the colour.
                EXPECT_EQ(key->options & (kVertexRoutineColor | kVertexRoutineTexCoord),
                          mode != GL_FILL ? kVertexRoutineColor | kVertexRoutineTexCoord : kVertexRoutineColor);
            }
        }
    }

    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    feedbackVerticesOf([ctx] {
        draw(Way::Elements, GL_TRIANGLE_STRIP, circle(5));
        EXPECT_FALSE(generatedRoutineThatRan(ctx));
        // The same kind of draw as in the loop, but in feedback mode it must fall back to the
        // routine from the table and process every attribute.
        EXPECT_EQ(ctx->vertexArrays.processVertex, tableProcessRoutine(ctx));
        EXPECT_EQ(ctx->vertexArrays.processIndex, kProcessEverything);
    });
}

// A global, because the lighting hook is a plain function pointer and its lambda cannot capture a
// counter.
int gLitVertices;

TEST(LazyLighting, LightsOnlyWhatShowsAndSharedVerticesOnce) {
    Stage stage;
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    const auto countLit = [](GLenum mode, const std::vector<Vertex>& vertices) {
        draw(Way::Cache, mode, vertices);
        // Replaced after the draw, while the vertices still wait in the cache. The flush then
        // lights them through this counter.
        currentContext()->procs.light = [](GlContext*, int, GlVertex*) { ++gLitVertices; };
        glFlush();
        return std::exchange(gLitVertices, 0);
    };
    // All corners lie right of the 100 pixels, so nothing shows. The next triangle is inside but
    // runs clockwise and is culled, so it needs no lighting either.
    EXPECT_EQ(countLit(GL_TRIANGLES, {{{110, 0, 0}}, {{120, 0, 0}}, {{110, 10, 0}}}), 0);
    EXPECT_EQ(countLit(GL_TRIANGLES, {{{10, 0, 0}}, {{10, 10, 0}}, {{20, 0, 0}}}), 0);
    // The fan has 8 triangles and 24 corners, but its 10 shared vertices are lit once each. With
    // flat shading, the two quads then need only their provoking vertices.
    EXPECT_EQ(countLit(GL_TRIANGLE_FAN, circle(10)), 10);
    glShadeModel(GL_FLAT);
    EXPECT_EQ(countLit(GL_QUADS, circle(8)), 2);
}

TEST(TexelSpace, WrappersScaleByTheTextureAndThenDivide) {
    Stage stage;
    GlContext* ctx = currentContext();
    const std::vector<GLubyte> texels(4 * 8 * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default filter wants mipmaps, and without them this 8 by 2 texture would be incomplete
    // and count as disabled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glScalef(3, 1, 1);
    // Draws once so that the driver's derived state matches the texture and matrix before the
    // wrappers are called directly.
    pointAt({1, 1, 0, 1});

    const auto wrapped = [ctx](GlVertexProc wrapper, uint32_t flags) {
        GlVertex v = {.flags = flags, .invW = 0.5f, .texture = {1, 1, 1, 1}};
        wrapper(ctx, &v);
        return Vec4{v.texture.x, v.texture.y, v.texture.z, v.texture.w};
    };
    // s is 1 * 3 * 8 = 24, from the matrix and the width; t is 1 * 2 = 2, from the height.
    EXPECT_EQ(wrapped(__glGenTexCoordsTexelScaled, 0), (Vec4{24, 2, 1, 1}));
    EXPECT_EQ(wrapped(__glGenTexCoordsMatrixTexelScaled, 0), (Vec4{24, 2, 1, 1}));
    // The perspective form also multiplies s, t and q by invW: 24 * 0.5 = 12, 2 * 0.5 = 1 and 1 *
    // 0.5 = 0.5. A vertex with a clip flag must skip that step, as the last case shows.
    EXPECT_EQ(wrapped(__glGenTexCoordsTexelScaledPerspective, 0), (Vec4{12, 1, 1, 0.5f}));
    EXPECT_EQ(wrapped(__glGenTexCoordsMatrixTexelScaledPerspective, VERTEX_CLIP_FAR), (Vec4{24, 2, 1, 1}));
}

}  // namespace
}  // namespace sarne::test
