// The chooser on fabricated pixel formats: which it takes, and that the chains it builds for them draw.
#include "spanlets/chooser.h"

#include "codegen/codegen.h"
#include "raster/color.h"
#include "tests/spanlets/span_rig_internal.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

struct FormatCase {
    int bits;
    uint32_t red, green, blue, alpha;  // none for colour indexes
    GlSpanletFormat code;
    uint32_t drawn;  // by magenta with a quarter of green, or by the index 77; 0 when refused
};

class Chooser : public SpanRig {
protected:
    static constexpr int kSide = 8;

    Chooser() { ctx->allocators = currentContext()->allocators; }

    void fabricate(const FormatCase& format, GlRasterFlags flags) {
        const bool rgba = format.red != 0;
        ctx->format = {.rgbaMode = rgba,
                       .colorIndexMode = !rgba,
                       .redMask = format.red,
                       .greenMask = format.green,
                       .blueMask = format.blue,
                       .alphaMask = format.alpha,
                       .colorBits = format.bits,
                       .bufferBits = format.bits};
        const int bytes = format.bits / 8;
        memory.assign(kSide * kSide * bytes, 0);
        surface = {.bitsPerPixel = format.bits,
                   .base = memory.data(),
                   .bytesPerPixel = bytes,
                   .pitch = kSide,
                   .pitchBytes = kSide * bytes};
        (rgba ? __glSetupRgbaColorBuffer : __glSetupIndexColorBuffer)(&ctx->frontBuffer, ctx.get());
        ctx->frontBuffer.head.surface = &surface;

        ctx->span.rasterFlags = flags | (rgba ? kRasterRgba | kRasterAlpha : 0);
        ctx->state.colorBuffer.drawBufferMode = GL_FRONT;
        ctx->state.colorBuffer.logicOp = GL_XOR;
        ctx->window.biasX = ctx->window.biasY = kWindowBias;
        ctx->clip.box = {kWindowBias, kWindowBias, kWindowBias + kSide, kWindowBias + kSide};
    }

    // The triangle is larger than the buffer, and relies on the clip stage.
    uint32_t lastPixelAfterFill() {
        const GlColorBuffer& buffer = ctx->frontBuffer;
        GlColor color{77};
        if (ctx->format.rgbaMode) color = {buffer.redScale, (buffer.greenScale + 1) / 4, buffer.blueScale, 255};
        GlVertex vertices[3] = {};
        for (GlVertex& v : vertices)
            v = {.color = &color, .window = {kWindowBias - 9, kWindowBias - 9}, .frontColor = color};
        vertices[1].window.x += 50;
        vertices[2].window.y += 50;
        ctx->assembly.provoking = &vertices[2];
        procs.fillTriangle(ctx.get(), &vertices[0], &vertices[1], &vertices[2]);

        uint32_t pixel = 0;
        std::memcpy(&pixel, &memory[memory.size() - surface.bytesPerPixel], surface.bytesPerPixel);
        return pixel;
    }

    GlWindow lendsItsAllocators{WindowConfig{.width = 8, .height = 8}};
    std::vector<uint8_t> memory;
    GlBuffer surface{};
};

TEST_F(Chooser, EveryLayoutIsClassifiedAndDrawnOrRefused) {
    const FormatCase formats[] = {
        {8, 0, 0, 0, 0, kSpanFormatCi8, 77},
        {16, 0, 0, 0, 0, kSpanFormatCi8, 0},
        {8, 0xE0, 0x1C, 0x03, 0, kSpanFormatRgb332, 0xEB},
        {8, 0x07, 0x38, 0xC0, 0, kSpanFormatNone, 0},
        {16, 0x7C00, 0x3E0, 0x1F, 0, kSpanFormatRgb555, 0x7D1F},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, kSpanFormatArgb1555, 0},
        {16, 0xF800, 0x7E0, 0x1F, 0, kSpanFormatRgb565, 0xFA1F},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, kSpanFormatRgb888, 0xFF40FF},
        {32, 0xFF0000, 0xFF00, 0xFF, 0, kSpanFormatXrgb8888, 0xFF40FF},
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kSpanFormatArgb8888, 0},
        {32, 0xFF0000, 0xFF00, 0xFF, 0xF0000000, kSpanFormatNone, 0},
    };
    for (const FormatCase& format : formats) {
        ASSERT_TRUE(createCodeGenerator(ctx.get()));
        __glOgUseStandardVertexLayout(ctx.get());
        for (GlRasterFlags flags : {0u, kRasterColorVaries | kRasterSmooth, kRasterLogicOp, kRasterPolygonOffset}) {
            SCOPED_TRACE(testing::Message() << "format " << &format - formats << ", flags " << flags);
            fabricate(format, flags);
            EXPECT_EQ(ctx->frontBuffer.spanletFormat, format.code);

            procs = {};
            ASSERT_EQ(__glChooseFastTriangleProcs(ctx.get()), format.drawn != 0);
            if (format.drawn) {
                EXPECT_EQ(lastPixelAfterFill(), format.drawn);
            } else {
                EXPECT_TRUE(!procs.renderTriangle && !procs.fillTriangle && !procs.spanletHead);
            }
        }
        destroyCodeGenerator(ctx.get());
    }
}

}  // namespace
}  // namespace sarne::test
