// What no offered pixel format or GL state reaches, and what only the driver's records show.
#include <map>
#include <set>

#include "context.h"
#include "geometry/array_processing.h"
#include "geometry/polygon_clip.h"
#include "geometry/shininess.h"
#include "geometry/texgen.h"
#include "raster_flags.h"
#include "tests/geometry/stage.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

TEST(ShininessCache, SharesTablesAndEvictsOnlyUnusedOnes) {
    Stage stage;
    GlContext* ctx = currentContext();
    pointAt({1, 1, 0, 1});
    const auto cached = [ctx] {
        GlShininessCache* cache = ctx->lighting.shininessCache;
        std::vector<float> exponents;
        for (int i = 0; i < cache->count; ++i) exponents.push_back(cache->entries()[i].exponent);
        return exponents;
    };
    ASSERT_EQ(cached(), std::vector{0.0f});
    EXPECT_EQ(ctx->lighting.frontTerms.specularTable->refCount, 3);

    std::map<int, GlShininessTable*> held;
    for (int exponent = 32; exponent >= 1; --exponent) held[exponent] = __glGetShininessTable(ctx, exponent);
    EXPECT_EQ(cached().size(), 33u);
    for (int exponent : {9, 5}) __glReleaseShininessTable(ctx, std::exchange(held[exponent], nullptr));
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
        setenv("__GL_DISABLE_OG_VCACHE", forCache ? "256" : "1", true);  // only the low byte counts
        setenv("__GL_DISABLE_OG_VARRAY", forCache ? "1" : "0", true);
        Stage stage;
        draw(Way::Cache, GL_TRIANGLES, circle(3));
        draw(Way::Elements, GL_TRIANGLES, circle(3));
        const GlContext* ctx = currentContext();
        EXPECT_EQ(ctx->vertexCache.processVertex[1] != __glProcessArrayVertices, forCache);
        EXPECT_EQ(ctx->vertexArrays.processVertex == ctx->vertexArrays.generatedRoutine, !forCache);
    }
}

int gLitVertices;

TEST(LazyLighting, LightsOnlyWhatShowsAndSharedVerticesOnce) {
    Stage stage;
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    const auto countLit = [](GLenum mode, const std::vector<Vertex>& vertices) {
        draw(Way::Cache, mode, vertices);
        currentContext()->procs.light = [](GlContext*, int, GlVertex*) { ++gLitVertices; };
        glFlush();
        return std::exchange(gLitVertices, 0);
    };
    EXPECT_EQ(countLit(GL_TRIANGLES, {{{110, 0, 0}}, {{120, 0, 0}}, {{110, 10, 0}}}), 0);
    EXPECT_EQ(countLit(GL_TRIANGLES, {{{10, 0, 0}}, {{10, 10, 0}}, {{20, 0, 0}}}), 0);
    EXPECT_EQ(countLit(GL_TRIANGLE_FAN, circle(10)), 10);
    glShadeModel(GL_FLAT);
    EXPECT_EQ(countLit(GL_QUADS, circle(8)), 2);
}

TEST(TexelSpace, WrappersScaleByTheTextureAndThenDivide) {
    Stage stage;
    GlContext* ctx = currentContext();
    const std::vector<GLubyte> texels(4 * 8 * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glScalef(3, 1, 1);
    pointAt({1, 1, 0, 1});

    const auto wrapped = [ctx](GlVertexProc wrapper, uint32_t flags) {
        GlVertex v = {.flags = flags, .invW = 0.5f, .texture = {1, 1, 1, 1}};
        wrapper(ctx, &v);
        return Vec4{v.texture.x, v.texture.y, v.texture.z, v.texture.w};
    };
    EXPECT_EQ(wrapped(__glGenTexCoordsTexelScaled, 0), (Vec4{24, 2, 1, 1}));
    EXPECT_EQ(wrapped(__glGenTexCoordsMatrixTexelScaled, 0), (Vec4{24, 2, 1, 1}));
    EXPECT_EQ(wrapped(__glGenTexCoordsTexelScaledPerspective, 0), (Vec4{12, 1, 1, 0.5f}));
    EXPECT_EQ(wrapped(__glGenTexCoordsMatrixTexelScaledPerspective, VERTEX_CLIP_FAR), (Vec4{24, 2, 1, 1}));
}

TEST(ClipInterpolators, TakeTheFogFactorOrElseEyeDepthAndMayWorkInPlace) {
    Stage stage;
    GlContext* ctx = currentContext();
    ctx->textures.texturingActive = true;
    ctx->span.rasterFlags = kRasterFragmentFog | kRasterTexDivided;
    __glChooseClipInterpolators(ctx);
    const GlVertex inside = {.clip = {0, 0, 0, 2}, .fog = 1, .eye = {0, 0, -2, 1}, .texture = {1, 1, 1, 0.5f}};
    for (uint32_t fogFlag : {0u, VERTEX_FOG}) {
        GlVertex v = {
            .clip = {8, 0, 0, -6}, .flags = VERTEX_CLIP_RIGHT | fogFlag, .eye = {0, 0, 6, 1}, .texture = {6, 2, 5, 1}};
        ctx->procs.clipInterpLine(&v, &v, &inside, 0.25f);
        EXPECT_EQ(v.fog, fogFlag ? 0.75f : 0);
        EXPECT_EQ(v.eye.z, fogFlag ? 6 : 0);
        EXPECT_EQ((Vec4{v.texture.x, v.texture.y, v.texture.z, v.texture.w}), (Vec4{3, 2, 2, 1}));
        EXPECT_EQ(v.invW, 0);
    }
}

// ---- Colour-index contexts

// The index of each vertex of some points or triangles.
std::vector<float> indicesOf(const std::function<void()>& draw) {
    float buffer[64];
    glFeedbackBuffer(64, GL_3D_COLOR, buffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    std::vector<float> indices;
    for (const float *next = buffer, *end = buffer + glRenderMode(GL_RENDER); next < end;) {
        const int corners = *next++ == GL_POLYGON_TOKEN ? *next++ : 1;
        for (int i = 0; i < corners; ++i, next += 4) indices.push_back(next[3]);
    }
    return indices;
}

class ColorIndex : public testing::TestWithParam<Way> {
protected:
    Stage stage{
        (setenv("__GL_VCACHE", GetParam() == Way::Assembly ? "0" : "1", true), withFormat({Pixels::Index8, true, 16}))};

    // The first corner lies as far to the left of the window as the others lie inside it.
    void drawTriangle(const Vec3& normal = {0, 0, 1}) {
        static const GLshort kPositions[] = {-50, 10, 50, 10, 50, 60}, kIndices[] = {10, 30, 50};
        static const GLubyte kOrder[] = {0, 1, 2};
        glNormal3fv(normal.data());
        glVertexPointer(2, GL_SHORT, 0, kPositions);
        glIndexPointer(GL_SHORT, 0, kIndices);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_INDEX_ARRAY);
        GetParam() == Way::Elements ? glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, kOrder)
                                    : glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    int drawnIndex(int x, int y) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawTriangle();
        GLubyte index;
        glReadPixels(x, y, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &index);
        return index;
    }
};

TEST_P(ColorIndex, IsCapturedAndInterpolated) {
    const std::vector<float> indices = indicesOf([&] { drawTriangle(); });
    EXPECT_EQ(std::set(indices.begin(), indices.end()), (std::set{20.0f, 30.0f, 50.0f}));
    glShadeModel(GL_FLAT);
    EXPECT_EQ(drawnIndex(40, 20), 50);
}

TEST_P(ColorIndex, IsLitBetweenTheMaterialsThreeIndices) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, Vec3{10, 110, 210}.data());
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, Vec4{1, 0, 0, 1}.data());
    glLightfv(GL_LIGHT0, GL_SPECULAR, Vec4{0, 0, 1, 1}.data());
    const auto litIndex = [&](float z) { return indicesOf([&] { drawTriangle({0, 0, z}); }).at(0); };

    // 10 + 0.5 x 0.30 x 100 x (1 - 0.11) + 0.11 x 200
    EXPECT_NEAR(litIndex(0.5f), 45.35, 0.01);
    EXPECT_EQ(litIndex(-1), 10);
    glLightfv(GL_LIGHT0, GL_POSITION, Vec4{0, 0, 1e5f, 1}.data());
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 2);
    EXPECT_NEAR(litIndex(0.5f), 10 + 0.075 * 100 * 0.945 + 0.055 * 200, 0.01);
    glLightfv(GL_LIGHT0, GL_SPECULAR, Vec4{3, 3, 3, 1}.data());
    EXPECT_EQ(litIndex(0.5f), 210);

    // Half of the fog index is added, up to the largest index.
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glTranslatef(0, 0, -0.5f);
    glFogf(GL_FOG_INDEX, 20);
    EXPECT_EQ(drawnIndex(40, 20), 220);
    glFogf(GL_FOG_INDEX, 200);
    EXPECT_EQ(drawnIndex(40, 20), 255);
}

INSTANTIATE_TEST_SUITE_P(, ColorIndex, testing::Values(Way::Cache, Way::Assembly, Way::Elements), wayName);

}  // namespace
}  // namespace sarne::test
