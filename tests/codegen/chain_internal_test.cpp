// The generated set-up and loop in chain mode, against the generic set-up, and the generated depth spanlet.
#include <cmath>

#include "codegen/codegen.h"
#include "spanlets/triangle_setup.h"
#include "tests/codegen/triangle_rig.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// The difference is taken first and then read as signed, so values on either side of a wrap count
// as near. The step gets 1/32 of the tolerance because its error adds up over the 32 pixels of a
// chunk: 1 << 16 allows 2048 per step.
void expectClose(const GlSpanIter& actual, const GlSpanIter& expected, int32_t tolerance, const char* name) {
    EXPECT_NEAR(int32_t(actual.current - expected.current), 0, tolerance) << name;
    EXPECT_NEAR(int32_t(actual.xStep - expected.xStep), 0, tolerance / 32) << name;
}

template <class Group>
void expectClose(const Group& actual, const Group& expected, const char* name) {
    // The scale bounds the size the value can reach within a chunk. A tolerance relative to the
    // current value alone would be far too strict where that value is close to zero but the slope
    // is steep.
    const double scale = std::abs(expected.current) + 32 * std::abs(expected.xStep);
    EXPECT_NEAR(actual.current, expected.current, 1e-3 * scale) << name;
    EXPECT_NEAR(actual.step16, expected.step16, 1e-3 * scale) << name;
}

// Heights that are powers of two make every slope exact, so the two set-ups walk the very same edges. The generated
// one holds an edge in a float near the window bias, which has 11 fraction bits. With corners on sixteenths of a pixel
// across, an edge 16 rows tall reaches a row's centre on a multiple of 1/2048 only if its corners lie on eighths of
// a pixel down; on a sixteenth, it may lie 1/4096 of a pixel left of a centre, and be rounded onto it.
TEST(Chain, SpanletsSeeTheSameChunksAsBehindTheGenericSetup) {
    TriangleRig rig({.loop = Loop::Chain});
    GuardedSurface stencil(1, 3, false);
    rig.ctx->stencilBuffer.head.surface = &stencil.buffer;
    rig.ctx->state.depth = {GL_ALWAYS, GL_TRUE, 1};
    std::mt19937 random = seededEngine(3);
    int compared[2] = {};

    for (int i = 0; i < 48 && !HasFailure(); ++i) {
        SCOPED_TRACE(i);
        // The two periods, 4 and 3, bring up each combination of shading and perspective within 12
        // triangles.
        const bool smooth = i % 4 != 0, perspective = i % 3 != 0;
        rig.setFlags(kRasterDepthTest | kRasterStencilTest | kRasterFragmentFog | kRasterDither |
                     (smooth ? kSmooth : 0));
        rig.setTexture(GL_RGB, 5, 3, reinterpret_cast<const uint8_t*>("texels"), GL_MODULATE);
        if (perspective) rig.texture.minFilter = GL_LINEAR_MIPMAP_NEAREST;
        // This has to follow the calls that set up the flags and the texture. Without these two
        // bits the chunks carry plain s and t instead of the values over w.
        if (!perspective) rig.ctx->span.rasterFlags &= ~(kRasterTexDivided | kRasterPerspective);

        Triangle triangle = randomTriangle(random, kRig565);
        // The integer division comes first, which keeps the corner on eighths of a pixel: 37 gives
        // 18, then 2.25.
        const float top = kWindowBias + random() % 100 / 2 / 8.0f;
        for (int v = 0; v < 3; ++v) {
            // The corners lie 0, 8 and 16 rows below the top, in an order that turns with i, so
            // the edges are 8 or 16 rows tall.
            triangle[v].window.y = top + 8 * ((v + i) % 3);
            triangle[v].fog = random() % 100 / 99.0f;
            triangle[v].texture = {random() % 200 / 50.0f, random() % 200 / 50.0f, 0, 1 + random() % 100 / 100.0f};
        }
        rig.draw(triangle);
        // Both set-ups record into rig.chunks, so the first result is copied before the list is
        // cleared. The generic set-up is called directly, and the colour pointers and provoking
        // vertex are filled in by hand.
        const auto generated = rig.chunks;
        for (GlVertex& v : triangle) v.color = &v.frontColor;
        rig.ctx->assembly.provoking = &triangle[2];
        rig.chunks.clear();
        __glFillTriangleGeneric(rig.ctx, &triangle[0], &triangle[1], &triangle[2]);

        ASSERT_EQ(generated.size(), rig.chunks.size());
        for (size_t n = 0; n < generated.size(); ++n) {
            const GlSpan &actual = generated[n].span, &expected = rig.chunks[n].span;
            // Positions, addresses and texture sizes must agree to the bit. Interpolated values
            // are left to the tolerances below.
            const auto exactPart = [](const GlSpan& s) {
                return std::tuple(s.x, s.y, s.pixelStep, s.colorAddr.current, s.depthAddr.current,
                                  s.stencilAddr.current, s.ditherRow, s.context, s.texels, s.texWidth, s.texHeight,
                                  s.texLog2Width, s.texLog2Height);
            };
            EXPECT_EQ(generated[n].coverage, rig.chunks[n].coverage);
            EXPECT_EQ(exactPart(actual), exactPart(expected));
            expectClose(actual.z, expected.z, 1 << 16, "z");
            expectClose(actual.fog, expected.fog, 1 << 10, "fog");
            for (auto color : {&GlSpan::green, &GlSpan::blue}) {
                if (smooth) expectClose(actual.*color, expected.*color, 1 << 8, "colour");
                EXPECT_NEAR(int32_t((actual.*color).current - (expected.*color).current), 0, 1 << 8);
            }
            // The generic alpha lies 65536 / 32 = 2048 above the generated one. The tolerance of
            // 1024 is smaller than that gap, so equal alphas would fail.
            EXPECT_NEAR(int32_t(expected.alpha.current - actual.alpha.current), 65536 / 32, 1 << 10) << "no bias";
            if (perspective) {
                expectClose(actual.sOverW, expected.sOverW, "s");
                expectClose(actual.tOverW, expected.tOverW, "t");
                expectClose(actual.qOverW, expected.qOverW, "q");
            } else {
                expectClose(actual.s, expected.s, 1 << 6, "s");
                expectClose(actual.t, expected.t, 1 << 6, "t");
            }
            // Index 1 counts the chunks walked leftward; the check at the end makes sure neither
            // direction went almost untested.
            ++compared[actual.pixelStep < 0];
        }
    }
    EXPECT_GT(std::min(compared[0], compared[1]), 100) << "both directions";
}

TEST(Chain, RowsAreCutIntoChunksOf32) {
    // Bit 31 stands for the first pixel of a chunk, so 5 pixels give 0xF8000000, and the 33rd
    // pixel is the top bit of a second mask.
    const std::pair<float, std::vector<uint32_t>> cases[] = {
        {5, {0xF8000000}}, {32, {0xFFFFFFFF}}, {33, {0xFFFFFFFF, 0x80000000}}};
    TriangleRig rig({.loop = Loop::Chain});
    for (const auto& [width, expected] : cases) {
        // The triangle reaches from y 0.75 to its flat edge at 1.5, so it yields a single row, at
        // the full width.
        rig.draw(triangleAt({0, 1.5}, {width, 1.5}, {0, 0.75}));
        std::vector<uint32_t> masks;
        for (const auto& chunk : rig.chunks) masks.push_back(chunk.coverage);
        EXPECT_EQ(masks, expected);
    }
}

// The loop for a depth test that does nothing leaves the depth groups alone, and must not be taken for this one.
TEST(Chain, AnIdleDepthTestHasALoopOfItsOwn) {
    TriangleRig rig({.loop = Loop::Chain, .flags = kRasterDepthTest});
    rig.depth.fill([](int, int) { return 0xFFFF; });
    rig.ctx->state.depth = {GL_ALWAYS, GL_FALSE, 1};
    rig.draw(triangleAt({0, 0}, {9, 0}, {0, 9}));
    rig.ctx->state.depth = {GL_LESS, GL_TRUE, 1};
    rig.draw(triangleAt({0, 0}, {9, 0}, {0, 9}));
    // Had the second draw found the idle loop, this depth would still be 0xFFFF.
    EXPECT_EQ(rig.depth.get(2, 3), 0u);
}

// No generated set-up fills the second address, so the loop is entered from a record made by hand.
TEST(Chain, TheLoopForBothBuffersStepsTheSecondAddress) {
    TriangleRig rig({.loop = Loop::Chain});
    rig.ctx->bufferAccess.bothBuffers = true;
    rig.installChain();
    const void* loop = __glOgGenSpanLoop(rig.ctx, true);

    // The loop runs with the stack pointer at the record, so whatever it pushes lands in the array
    // just below the span. Being static, the record starts out as zeros.
    struct {
        uint8_t stack[1 << 16];
        GlSpan span;
    } static frame;
    GlSpan& span = frame.span;
    span.yBottom = span.yEnd = 2;
    span.xShort = 40;
    span.colorAddr = {0, word(rig.color.address(0, 0)), 2, 64, {2 * kRigWidth}};
    // The second address starts at 1000 and moves by 2 per pixel, 64 per chunk and 500 per row. It
    // is recorded but not drawn to, so it need not be a real address.
    span.colorAddr2 = {0, 1000, 2, 64, {500}};
    span.context = rig.ctx;
    GlCodegenState* og = &rig.ctx->og;
    GlSpan* record = &span;
    // Saves the registers and the stack pointer, sets label 1 as the place to continue, and jumps
    // into the loop with the record as its stack. At label 1 the registers may hold anything, so
    // the state is fetched again from offset 0x58 of the record before the old stack is restored.
    asm volatile(
        "pushal\n movl %%esp, %c[esp](%[og])\n movl $1f, %c[exit](%[og])\n movl %[og], 0x58(%[record])\n"
        "movl %[record], %%esp\n jmp *%[loop]\n"
        "1: movl 0x58(%%esp), %%eax\n movl %c[esp](%%eax), %%esp\n popal"
        :
        : [og] "r"(og), [record] "r"(record), [loop] "r"(loop), [esp] "i"(offsetof(GlCodegenState, savedEsp)),
          [exit] "i"(offsetof(GlCodegenState, continuation))
        : "memory", "cc");

    std::vector<uint32_t> addresses;
    for (const auto& chunk : rig.chunks) addresses.push_back(chunk.span.colorAddr2.current);
    // Two rows of 40 pixels make two chunks each. The second row starts from the first row's
    // start, 1000 + 500, not from its last chunk.
    EXPECT_EQ(addresses, (std::vector<uint32_t>{1000, 1064, 1500, 1564}));
}

class DepthSpanlet : public testing::Test {
protected:
    // The masks that reach the next stage.
    std::vector<uint32_t> run(GLenum function, GlRasterFlags flags, uint32_t coverage) {
        rig.setFlags(kRasterDepthTest | flags);
        rig.ctx->state.depth.func = function;
        // Installing picks the spanlets for the current state, so the flags and the depth function
        // must be set before it.
        rig.installChain();
        rig.chunks.clear();
        checkedCall(Routine::Spanlet, reinterpret_cast<const void*>(rig.ctx->procs.spanletHead),
                    {coverage, word(&span)});
        std::vector<uint32_t> masks;
        for (const auto& chunk : rig.chunks) masks.push_back(chunk.coverage);
        return masks;
    }

    TriangleRig rig{{.loop = Loop::Chain}};
    // Declared after rig because its initialiser takes addresses from it. The walk goes leftward
    // from column 31, so position i of a mask is column 31 - i.
    GlSpan span = [this] {
        GlSpan s{};
        s.pixelStep = -1;
        s.depthAddr.current = word(rig.depth.address(31, 0));
        s.colorAddr.current = word(rig.color.address(0, 0));
        s.context = rig.ctx;
        return s;
    }();
};

TEST_F(DepthSpanlet, StepsThroughUncoveredPositionsWithoutTouchingThem) {
    rig.depth.fill([](int, int) { return 100; });
    span.z = {.current = 80 << 16, .xStep = 1 << 16};
    // The mask covers positions 0, 2, 19, 20 and 31, whose depths are 80, 82, 99, 100 and 111.
    // Against 100, the first three pass, which leaves 0xA0001000.
    EXPECT_EQ(run(GL_LESS, 0, 0xA0001801), std::vector{0xA0001000});
    for (int i = 0; i < 32; ++i) EXPECT_EQ(rig.depth.get(31 - i, 0), i == 0 || i == 2 || i == 19 ? 80u + i : 100u) << i;
}

// The offset waits on the stack beside the surviving pixels, and each position's depth is z plus the offset.
TEST_F(DepthSpanlet, AnOffsetWalkStepsAndDropsItsFailures) {
    rig.depth.fill([](int, int) { return 100; });
    span.z = {.current = 80 << 16, .xStep = 1 << 16};
    span.polygonOffset = 5 << 16;
    // With the offset the depths are 85, 87, 104, 105 and 116, so position 19 now fails too.
    EXPECT_EQ(run(GL_LESS, kRasterPolygonOffset, 0xA0001801), std::vector{0xA0000000});
    for (int i = 0; i < 32; ++i) EXPECT_EQ(rig.depth.get(31 - i, 0), i == 0 || i == 2 ? 85u + i : 100u) << i;
}

TEST_F(DepthSpanlet, OnlyAStencilStageHearsOfAChunkThatFailedWhole) {
    for (GLenum function : {GL_LESS, GL_NEVER}) {
        EXPECT_TRUE(run(function, 0, 0xF0000000).empty());
        // A stencil stage also acts on pixels that fail the depth test, so it must be called even
        // with an empty mask.
        EXPECT_EQ(run(function, kRasterStencilTest, 0xF0000000), std::vector{0u});
    }
}

TEST_F(DepthSpanlet, ThePolygonOffsetSaturates) {
    const struct {
        uint32_t z;
        int32_t offset;
        // The upper 16 bits of the sum. Wrapping would store 1 in the first case and 0xFFFF in the
        // second. The last two cross the middle of the range, where a signed clamp would wrongly
        // cut in.
        uint32_t stored;
    } cases[] = {{0xFFFF0000, 0x20000, 0xFFFF},
                 {0x10000, -0x20000, 0},
                 {0x7FFF0000, 0x20000, 0x8001},
                 {0x80010000, -0x20000, 0x7FFF}};
    for (const auto& [z, offset, stored] : cases) {
        span.z.current = z;
        span.polygonOffset = offset;
        run(GL_ALWAYS, kRasterPolygonOffset, kFirstPixelBit);
        EXPECT_EQ(rig.depth.get(31, 0), stored);
    }
}

}  // namespace
}  // namespace sarne::test
