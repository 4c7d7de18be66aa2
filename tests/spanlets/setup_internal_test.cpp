// The generic set-up and its row walk, watched from the head of the chain.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "fpu.h"
#include "spanlets/triangle_setup.h"
#include "tests/spanlets/span_rig_internal.h"
#include "tests/support/dither_matrix.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Feeds triangles to __glFillTriangleGeneric with a recorder at the head of the spanlet chain, and
// checks the coverage, addresses and interpolants that arrive there. Setup::fill biases the
// corners, empties gChunks, draws and returns what was recorded; the tests compare that with pixel
// sets and planes worked out on their own. The recorder and the lock hook have no access to the
// fixture, so they report through the globals gChunks and gLocks. The recorder writes no pixel,
// which is why the surface can have an invented address.
struct Point {
    double x, y;
};
using Triangle = std::array<Point, 3>;
using Coverage = std::map<std::pair<int, int>, int>;

struct Chunk {
    uint32_t coverage;
    GlSpan span;

    // x counts along the drawing direction, so with a pixelStep of -1 it is the column negated: x
    // = 33 stands for column -33.
    int column(int i) const { return (span.x + i) * span.pixelStep; }
    // The number of set bits is a length only because a triangle's row has no holes: its pixels
    // fill the mask from the top bit down.
    int length() const { return std::popcount(coverage); }
};
std::vector<Chunk> gChunks;
int gLocks;

// The span is copied, so that each record keeps the values of its own call.
void SPANLET recordChunk(uint32_t coverage, GlSpan* span) { gChunks.push_back({coverage, *span}); }

class Setup : public SpanRig {
protected:
    static constexpr uintptr_t kBase = 0x100000;

    Setup() {
        procs.spanletHead = recordChunk;
        ctx->bufferAccess.lockDrawable = [](GlContext*) { ++gLocks; };
        // Colour and depth share one surface, so one formula gives the expected address of both.
        for (GlBufferHead* head : {&ctx->frontBuffer.head, &ctx->depthBuffer.head}) head->surface = &surface;
        ctx->assembly.provoking = &vertices[2];
        for (GlVertex& v : vertices) v.color = &v.frontColor;
    }

    // shade(vertex, x, y) gives each vertex its attributes.
    std::vector<Chunk> fill(const Triangle& corners, std::function<void(GlVertex&, double, double)> shade = {}) {
        for (int i = 0; i < 3; ++i) {
            vertices[i].window.x = corners[i].x + kWindowBias;
            vertices[i].window.y = corners[i].y + kWindowBias;
            if (shade) shade(vertices[i], corners[i].x, corners[i].y);
        }
        // The vertices must come back byte for byte as they went in, since neighbouring triangles
        // may use them again.
        const auto before = vertices;
        gChunks.clear();
        __glFillTriangleGeneric(ctx.get(), &vertices[0], &vertices[1], &vertices[2]);
        EXPECT_EQ(std::memcmp(&before, &vertices, sizeof before), 0);
        // Every lock taken during the fill must have been released by its end.
        EXPECT_EQ(ctx->bufferAccess.drawableLockCount, 0);
        return gChunks;
    }

    void addCoverage(const Triangle& corners, Coverage& counts) {
        // Pixels are counted, not just marked, so that one drawn twice shows up as well as one
        // left out.
        for (const Chunk& chunk : fill(corners)) {
            for (int i = 0; i < chunk.length(); ++i) ++counts[{chunk.column(i), chunk.span.y}];
        }
    }

    GlBuffer surface{
        .base = reinterpret_cast<uint8_t*>(kBase), .bytesPerPixel = 2, .xOffset = 3, .yOffset = 5, .pitchBytes = 200};
    std::array<GlVertex, 3> vertices{};
};

// Also far outside the binade that the window bias is made for.
TEST_F(Setup, CentresOnTheLowEdgesAreOutAndOnTheHighEdgesIn) {
    for (int origin : {0, 2044, 9000, -2052, -7000}) {
        // With origin 0 the square runs from 0.5 to 8.5. The centre of column 0 lies on its low
        // edge and is out, that of column 8 lies on its high edge and is in, which leaves columns
        // and rows 1 to 8.
        Coverage expected;
        for (int i = 0; i < 64; ++i) expected[{origin + 1 + i % 8, origin + 1 + i / 8}] = 1;
        const double low = origin + 0.5, high = origin + 8.5;
        const Point a{low, low}, b{high, low}, c{high, high}, d{low, high};
        // The square is split along either diagonal, and the second pair winds the other way.
        // Centres on the shared diagonal must be drawn exactly once.
        for (const auto& halves : {std::pair{Triangle{a, b, c}, Triangle{a, c, d}}, {{d, b, a}, {d, c, b}}}) {
            Coverage counts;
            addCoverage(halves.first, counts);
            addCoverage(halves.second, counts);
            EXPECT_EQ(counts, expected) << origin;
        }
    }
}

TEST_F(Setup, RowsAreCutIntoChunks) {
    for (int direction : {1, -1}) {
        // At y = 0.5 the row is 44 * 0.75 = 33 pixels wide: a full chunk of 32 and one more pixel.
        // At y = 1.5 it is 11 wide, hence the eleven top bits of 0xFFE00000.
        const auto chunks = fill({{{0, 0}, {direction * 44.0, 0}, {0, 2}}});
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ((std::array{chunks[0].coverage, chunks[1].coverage, chunks[2].coverage}),
                  (std::array{0xFFFFFFFF, 0x80000000, 0xFFE00000}));
        EXPECT_EQ(chunks[1].column(0), direction > 0 ? 32 : -33);
    }
}

TEST_F(Setup, DegenerateTrianglesDrawNothingAndTakeNoLock) {
    // In turn: no area, too thin to reach the row centre at 0.5, a corner that is not a number,
    // and a height beyond all range.
    for (const Triangle& corners : {Triangle{{{0, 0}, {4, 8}, {8, 16}}}, Triangle{{{0, 0}, {9, 0.01}, {20, 0.05}}},
                                    Triangle{{{0, 0}, {NAN, 8}, {8, 16}}}, Triangle{{{0, 0}, {0, 8}, {8, 1e30}}}}) {
        EXPECT_TRUE(fill(corners).empty());
    }
    EXPECT_EQ(gLocks, 0);
}

// At 24 bits, as when the vertex cache expects the chip to draw.
TEST_F(Setup, EveryChunkStartsOnThePlanesOfItsAttributes) {
    GlTexLevel level{.innerWidthF = 64, .innerHeightF = 256};
    GlTexLevel* levels[] = {&level};
    GlTextureObject texture{.levels = levels};
    ctx->textures.currentTexture = &texture;
    // These depths stay near 3e9, which fits 32 bits only without a sign.
    const auto depthAt = [](double x, double y) { return 3e9 + x * 1048576 - y * 4194304; };
    const auto shade = [&](GlVertex& v, double x, double y) {
        v.window.z = depthAt(x, y);
        v.frontColor = {float(x / 4), float(y / 2), 7, float(x + y)};
        v.fog = x / 128;
        v.texture = {float(x / 32), float(y / 64), 0, 1};
        // A constant 1/w keeps s/w and t/w linear: they are half of s and t.
        v.invW = 0.5;
    };

    std::mt19937 random = seededEngine(3);
    const ScopedFpuControl singlePrecision(kFpuSingleNearest);
    for (int trial = 0; trial < 40; ++trial) {
        const bool perspective = trial % 2;
        // A mipmapped minification filter makes the test look at s/w and t/w; with equal filters
        // it looks at plain s and t.
        texture.minFilter = perspective ? GL_LINEAR_MIPMAP_LINEAR : texture.magFilter;
        ctx->span.rasterFlags =
            kRasterRgba | kRasterColorVaries | kRasterDepthTest | kRasterDither | kRasterFragmentFog | kRasterTexture;
        Triangle corners;
        for (Point& p : corners) p = {random() % 1600 / 16.0, random() % 320 / 16.0};

        for (const Chunk& chunk : fill(corners, shade)) {
            const GlSpan& s = chunk.span;
            // Looking at the last pixel of a chunk tests the start value and the step together.
            const int i = chunk.length() - 1, column = chunk.column(i);
            const double x = column + 0.5, y = s.y + 0.5;
            // Unsigned arithmetic lets a negative step wrap round to the right sum, even for
            // depths above INT32_MAX.
            const auto last = [&](const GlSpanIter& g) { return g.current + i * static_cast<uint32_t>(g.xStep); };
            const auto real = [&](const GlSpanIter& g) { return static_cast<int32_t>(last(g)) / 65536.0; };
            ASSERT_EQ(last(s.colorAddr), kBase + (s.y + 5) * 200 + (column + 3) * 2);
            ASSERT_EQ(last(s.depthAddr), last(s.colorAddr));
            ASSERT_EQ(s.ditherRow[i], kDitherMatrix[s.y & 3][column & 3] * 4096u);
            ASSERT_NEAR(last(s.z), depthAt(x, y), 200);
            // Colours lie 1/32 above their planes, half of the 1/16 (4096 / 65536) by which the
            // dither words are scaled.
            ASSERT_NEAR(real(s.red), x / 4 + 1 / 32.0, 0.002);
            ASSERT_NEAR(real(s.green), y / 2 + 1 / 32.0, 0.002);
            ASSERT_NEAR(real(s.blue), 7 + 1 / 32.0, 0.002);
            ASSERT_NEAR(real(s.alpha), x + y + 1 / 32.0, 0.002);
            ASSERT_NEAR(real(s.fog), x / 128 * 255 + 0.5, 0.01);
            if (perspective) {
                ASSERT_NEAR(s.sOverW.current + i * s.sOverW.step16 / 16, x / 64, 1e-4);
                ASSERT_NEAR(s.tOverW.current + i * s.tOverW.xStep, y / 128, 1e-4);
                ASSERT_NEAR(s.tOverW.yStep, 1 / 128.0, 1e-6) << "the fetch measures the footprint from it";
            } else {
                ASSERT_NEAR(real(s.s), x / 32, 0.002);
                ASSERT_NEAR(real(s.t), y / 64, 0.002);
            }
        }
    }
    // The fill must leave the caller's precision and rounding mode as it found them.
    uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    EXPECT_EQ(control, kFpuSingleNearest);
}

TEST_F(Setup, PolygonOffsetTakesTheSteeperSlopeAndSaturates) {
    ctx->span.rasterFlags = kRasterDepthTest | kRasterPolygonOffset;
    ctx->depthBuffer.resolution = 100;
    const auto slope = [](GlVertex& v, double x, double y) { v.window.z = 1000 + 3.4 * x - 5.6 * y; };
    // The steeper slope is 5.6. Factor 1 gives 5.6, stored as 6; factor -2 with 3 units of 100
    // gives -11.2 + 300 = 288.8, stored as 289; 5.6e9 does not fit and stops at INT32_MAX.
    for (const auto& [factor, units, offset] : {std::tuple{1.0f, 0.0f, 6}, {-2, 3, 289}, {1e9, 0, INT32_MAX}}) {
        ctx->state.polygon.offsetFactor = factor;
        ctx->state.polygon.offsetUnits = units;
        EXPECT_EQ(fill({{{0, 0}, {10, 0}, {0, 10}}}, slope).at(0).span.polygonOffset, offset);
    }
}

}  // namespace
}  // namespace sarne::test
