// What no application can see or reach: the budget, the layouts without colour, texturing without q, and bitmaps in
// colour-index mode.
#include <cstring>
#include <memory>

#include "chip/direct_pixels.h"
#include "chip/lines.h"
#include "chip/registers.h"
#include "chip/triangles.h"
#include "chip/vertex_writers.h"
#include "geometry/bitmap.h"
#include "icd/buffer_lock.h"
#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// Calls emitters and renderers directly on the window's context, with vertices that each test
// places by hand.
class RendererInsides : public testing::Test {
protected:
    RendererInsides() { window.usePixelCoordinates(); }

    // Magenta, three quarters fogged, at a depth of 512.
    static void place(GlVertex& v, float x, float y, GlCoord texture) {
        // The assignment resets the fields it does not name, so texture and colour have to be set
        // after it. The colour pointer aims into this same vertex; a copy would go on reading the
        // original's colour.
        v = {.color = &v.frontColor, .fog = 0.25f, .window = {kWindowBias + x, kWindowBias + y, 512}};
        v.texture = texture;
        v.frontColor = {255, 0, 255, 255};
    }

    // Members are built in this order, and the context is looked up once the window exists.
    GlWindow window{{.displayBits = 32}};
    GlContext* ctx = currentContext();
    GlVertex a, b, c;
};

TEST_F(RendererInsides, EveryLayoutWritesItsOwnFields) {
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    // In the order of the words in a vertex, with x and y to follow. A field is present if the
    // layout has any of its bits: s and t with 1 or 2, q with 1 only. From place(), fog 0.25
    // becomes 0.75 x 255 = 191 in the top byte, s is 0.5 x 64 = 32, t is 0.25 x 32 = 8, and the
    // depth of 512 arrives as 2.
    const struct {
        uint32_t layouts;
        uint32_t ofVertex, ofDummy;
    } fields[] = {{0x10, 0xFFFF00FF, 0}, {0x08, 191u << 24, 0}, {0x01, bits(3), bits(1)},
                  {0x03, bits(32), 0},   {0x03, bits(8), 0},    {0x04, bits(2), bits(1)}};
    place(a, 10, 20, {0.5f, 0.25f, 0, 3});
    const ScopedDrawing drawing(ctx);
    ctx->hw.texScale = {64, 32};

    for (uint32_t layout = 0; layout < 32; ++layout) {
        // Layouts with both low bits set are expected to write what the layout without any fields
        // does: x and y alone.
        const uint32_t served = (layout & 3) == 3 ? 0 : layout;
        Words vertex, triangle, dummy;
        for (const auto& field : fields)
            if (served & field.layouts) vertex.push_back(field.ofVertex);
        vertex.insert(vertex.end(), {bits(10 - 0.5001f), bits(20 - 0.5001f)});
        for (const Point& corner : {Point{1, 0}, {0, 1}, {0, 0}}) {
            triangle.insert(triangle.end(), vertex.begin(), vertex.end());
            for (const auto& field : fields)
                if (served & field.layouts) dummy.push_back(field.ofDummy);
            dummy.insert(dummy.end(), {bits(corner.x), bits(corner.y)});
        }

        const Packets packets = record([&] {
            GlHwRegisters* regs = ctx->hw.regs;
            writeRegister(regs, 0x44, 0x50080000);
            // The format has to name the fields that the emitter will write. Layout 5 gives
            // 0xE0000000 and six words: q, s, t, depth, x and y.
            writeRegister(regs, 0x30,
                          (served & 0x10 ? 0x10000000 : 0) | (served & 8 ? 0x04000000 : 0) | (served & 4) << 29 |
                              (served & 3 ? 0x40000000 : 0) | (served & 1) << 29);
            writeRegister(regs, 0x3c, 0x40200000);
            gHwTriangleEmitters[layout](ctx, &a, &a, &a);
            writeRegister(regs, 0x3c, 0x40000000);
            gHwVertexEmitters[layout](ctx, &a);
            writeRegister(regs, 0x3c, 0x50200004);
            gHwDummyTriangleEmitters[layout](regs);
        });
        EXPECT_EQ(packets.at(0).data, triangle) << layout;
        EXPECT_EQ(packets.at(1).data, vertex) << layout;
        EXPECT_EQ(packets.at(2).data, dummy) << layout;
        EXPECT_EQ(gHwVertexDwords[layout], int32_t(vertex.size())) << layout;
    }
}

TEST_F(RendererInsides, WithoutPerspectiveNoQIsSentAndNothingIsNormalised) {
    useWhiteTexture(16, 8);
    glShadeModel(GL_FLAT);
    // Drawn for its side effect: the texture and shading set above reach the context before its
    // fields are edited by hand.
    record([] { glRecti(0, 0, 1, 1); });
    place(a, 8, 8, {1, 1, 0, 64});
    place(b, 24, 8, {2, 1, 0, 64});
    place(c, 8, 24, {1, 0, 0, 64});

    const ScopedDrawing drawing(ctx);
    // The vertices carry a q of 64, so a q that was sent or divided by would change the words
    // below.
    ctx->span.rasterFlags &= ~kRasterPerspective;
    ctx->hw.batchValue &= ~reg::format::kQ;
    const Packets packets = record([&] {
        __hwPoint(ctx, &a);
        __hwLineFlat(ctx, &a, &b);
        __hwHostTriangle(ctx, &b, &a, &c);
    });
    // kHalfBack is -0.5 in 16.16 fixed point: t falls from 8 texels to 0 over the 16 rows from a
    // to c. The triangle's t starts at 0x0007C000, which is 7.75, because the first row's centre
    // lies half a row down.
    constexpr uint32_t kMagenta = 0xFFFF00FF, kHalfBack = 0xFFFF8000;
    EXPECT_EQ(packets.at(0).data, (Words{0x00800080, 0, 0, 16 << 16, 8 << 16, 0, 0, 0, 0, kMagenta}));
    EXPECT_EQ(packets.at(1).data,
              (Words{0x00800080, 0x20200000, 0x00100000, 16 << 16, 8 << 16, 0, 1 << 16, 0, 0, kMagenta}));
    EXPECT_EQ(packets.at(2).data,
              (Words{0x00800078, 0, 16 << 16, 0x0007C000, 1 << 16, 0, 0, kHalfBack, kMagenta, 0x00800178, 0x43FFC000}));
}

// Eight vertices of three words each, in a window of two clip rectangles. Lines and points pay for each rectangle and
// each move of the scissor; batches pay once.
TEST_F(RendererInsides, EachRendererChargesItsOwnEstimate) {
    const struct {
        GLenum mode;
        int32_t unjudged, flat, smooth;
    } cases[] = {
        {GL_TRIANGLE_STRIP, 296, 360, 360}, {GL_TRIANGLE_FAN, 296, 360, 360}, {GL_QUAD_STRIP, 296, 384, 384},
        {GL_TRIANGLES, 288, 200, 408},      {GL_QUADS, 216, 280, 280},        {GL_POLYGON, 296, 416, 416},
        {GL_LINES, 788, 788, 788},          {GL_POINTS, 704, 704, 704},
    };
    cover(window, 40, 40, 100, 100);
    const auto charged = [&](GLenum mode) {
        const auto draw = [&] { drawPoints(mode, {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {2, 2}, {8, 2}, {8, 8}, {2, 8}}); };
        glPointSize(1);  // has the point procedure chosen again
        // The first drawing takes up the changed state, so that the second, with a known budget,
        // is the one measured.
        record(draw);
        ctx->hw.freeCount = 100000;
        record(draw);
        return 100000 - 2216 - ctx->hw.freeCount;  // less what opening the engine costs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The unjudged figure is taken without culling, and in smooth shading: that is the
        // default, and each round ends with it.
        glDisable(GL_CULL_FACE);
        EXPECT_EQ(charged(c.mode), c.unjudged);
        glEnable(GL_CULL_FACE);
        glShadeModel(GL_FLAT);
        EXPECT_EQ(charged(c.mode), c.flat);
        glShadeModel(GL_SMOOTH);
        EXPECT_EQ(charged(c.mode), c.smooth);
    }
    glLineWidth(2);
    // Four lines in two passes each: 8 x (2 x 88 + 8) = 1472.
    EXPECT_EQ(charged(GL_LINES), 4 * 2 * (2 * (4 * 12 + 40) + 8));
}

TEST_F(RendererInsides, AnIndexBitmapStoresTheLowByteOfTheRoundedIndex) {
    uint8_t bytes[3][8] = {};
    GlBuffer surface{.base = &bytes[0][0], .bytesPerPixel = 1, .pitch = 8, .pitchBytes = 8};
    GlColorBuffer buffer{.head = {.surface = &surface}};
    const auto made = std::make_unique<GlContext>();
    made->drawBuffer = &buffer;
    made->renderMode = GL_RENDER;
    made->yStep = 1;
    made->colorScale.product = {1, 1, 1, 1};
    // Six columns by three rows, so the bitmap's right edge and its last row are cut off.
    made->clip.box = {kWindowBias, kWindowBias, kWindowBias + 6, kWindowBias + 3};
    made->state.colorBuffer.drawBufferMode = GL_BACK;
    made->state.current.rasterPosValid = true;
    place(made->state.current.rasterPos, 2.5f, 1, {});
    made->state.current.rasterPos.frontColor.r = 256 + 6.75f;

    __hwChooseBitmapProc(made.get());
    const GlBitmap bitmap{.width = 5, .height = 3};
    const uint8_t bits[] = {0xA8, 0x58, 0xF8};
    made->procs.renderBitmap(made.get(), &bitmap, bits);

    // 262.75 rounds to 263, whose low byte is 7. The bitmap starts at column 2 of row 1. 0xA8
    // begins 10101 and sets columns 2, 4 and 6; 0x58 begins 01011 and sets 3, 5 and 6. Column 6 is
    // clipped.
    const uint8_t expected[3][8] = {{}, {0, 0, 7, 0, 7, 0, 0, 0}, {0, 0, 0, 7, 0, 7, 0, 0}};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

}  // namespace
}  // namespace sarne::test
