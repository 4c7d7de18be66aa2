// A code generator that runs out of room or of constants returns nothing, and written routines take its place. No
// application can bring that about at will, so the test takes the room away.
#include <algorithm>

#include "codegen/caches.h"
#include "codegen/mmx_loop.h"
#include "context.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Lit and depth-tested; one half comes from the vertex cache and the other from arrays.
Image drawScene(const GlWindow& window) {
    // Pairs of x and y. The quad spans x from 0 to 1 and the whole height; the immediate-mode loop
    // subtracts 1 from x to get the left half.
    constexpr GLshort kRightHalf[] = {0, -1, 1, -1, 1, 1, 0, 1}, kTexCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    glDisable(GL_LIGHTING);  // has everything chosen anew
    glEnable(GL_LIGHTING);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    for (int i = 0; i < 8; i += 2) {
        glTexCoord2sv(kTexCoords + i);
        glVertex2i(kRightHalf[i] - 1, kRightHalf[i + 1]);
    }
    glEnd();
    glVertexPointer(2, GL_SHORT, 0, kRightHalf);
    glTexCoordPointer(2, GL_SHORT, 0, kTexCoords);
    glDrawArrays(GL_QUADS, 0, 4);
    return window.read();
}

void setUpScene() {
    constexpr Rgba kTexels[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
    // The texture has one level, and OpenGL's default minifying filter needs mipmaps; without this
    // the texture would be incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glDisable(GL_DITHER);
    for (const GLenum feature : {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_LIGHT0}) glEnable(feature);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

template <int kCache>
bool holdsCode(const GlContext* ctx) {
    // UINT32_MAX as the first key counts as an entry without code. Looking at the one entry is
    // enough here, because the test flushes the caches before it expects them to be empty.
    return ctx->codeCaches[kCache].mru->key1 != UINT32_MAX;
}

bool holdsVertexCode(const GlContext* ctx) {
    return std::ranges::any_of(ctx->vertexRoutineCache.entries, [](const auto& entry) { return entry.keyLength != 0; });
}

void exhaustConstants(GlContext* ctx) {
    // With the count equal to the capacity there is no free place for a constant, and requests for
    // more memory fail until clearFaults.
    ctx->og.floatCount = ctx->og.floatCapacity = 0;
    host::failAllocation(0, host::kAlways);
}

// One way to take a generator's room away, with the check that shows whether its code was made.
struct Starvation {
    const char* name;
    bool textured;  // which takes a chain of spanlets
    void (*starve)(GlContext* ctx);
    bool (*hasGenerated)(const GlContext* ctx);
};

class StarvedGenerator : public testing::TestWithParam<Starvation> {};

// Draws one scene three times: with room, without it, and with room again. The check on the cache
// each time proves that the picture came by the intended way.
TEST_P(StarvedGenerator, IsStoodInForAndGeneratesAgainLater) {
    setenv("__GL_FORCE_K3D", "0", true);
    const GlWindow window(Road::Mmx, {.width = 16, .height = 16});
    GlContext* ctx = currentContext();
    setUpScene();
    if (!GetParam().textured) glDisable(GL_TEXTURE_2D);
    const Image expected = drawScene(window);
    // A blank picture would match another blank one. OpenGL's default light and material give 0.84
    // of full red here, about 214.
    ASSERT_GT(expected.window(1, 1).r, 200);
    ASSERT_TRUE(GetParam().hasGenerated(ctx));

    // Code left from the first picture would be found again, and no generator would have to run.
    for (GlOgCache& cache : ctx->codeCaches) __glOgFlushCache(&cache);
    for (auto& entry : ctx->vertexRoutineCache.entries) entry.keyLength = 0;
    // The tuple holds copies, so starve can overwrite the originals and std::tie can put them back
    // later.
    const auto room = std::tuple(ctx->codeCacheSizes, ctx->og.floatCount, ctx->og.floatCapacity);
    GetParam().starve(ctx);
    // The written routines may round differently, hence the tolerance; the third picture, from
    // generated code again, is compared without one.
    EXPECT_TRUE(picturesMatch(drawScene(window), expected, {.channel = 9}));
    EXPECT_FALSE(GetParam().hasGenerated(ctx));

    std::tie(ctx->codeCacheSizes, ctx->og.floatCount, ctx->og.floatCapacity) = room;
    host::clearFaults();
    EXPECT_TRUE(picturesMatch(drawScene(window), expected));
    EXPECT_TRUE(GetParam().hasGenerated(ctx));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Leaves 32 bytes beyond kLoopDataBytes, too few for a loop. InlineLoop and ChainLoop both use it
// and differ in whether the scene is textured.
void shrinkSpanLoops(GlContext* ctx) { ctx->codeCacheSizes.spanLoop.codeBytes = kLoopDataBytes + 32; }

INSTANTIATE_TEST_SUITE_P(
    , StarvedGenerator,
    testing::Values(Starvation{"DepthTest", true, [](GlContext* ctx) { ctx->codeCacheSizes.depthTest.codeBytes = 32; },
                               holdsCode<kDepthTestCache>},
                    Starvation{"InlineLoop", false, shrinkSpanLoops, holdsCode<kSpanLoopCache>},
                    Starvation{"ChainLoop", true, shrinkSpanLoops, holdsCode<kSpanLoopCache>},
                    Starvation{"TriangleSetUp", false, exhaustConstants, holdsCode<kTriangleSetupCache>},
                    Starvation{"VertexRoutine", true, exhaustConstants, holdsVertexCode}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sarne::test
