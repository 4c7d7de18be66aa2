// The chooser on fabricated pixel formats: which it takes, and that the chains it builds for them draw.
#include "spanlets/chooser.h"

#include "codegen/caches.h"
#include "codegen/codegen.h"
#include "codegen/mmx_loop.h"
#include "raster/color.h"
#include "tests/spanlets/span_rig_internal.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Builds a context by hand around an 8 by 8 block of ordinary memory, lets the chooser pick or
// generate a chain for it, and runs that chain on one triangle to see which pixel value it writes.
// Each test first calls fabricate, then useTexture if it wants a texture, then the chooser, and
// only after a success lastPixelAfterFill, which calls the chosen fill procedure. The context, the
// memory and the texture structures are shared through the fixture and refer to each other by
// pointer, so they have to live as long as it does.
struct FormatCase {
    int bits;
    uint32_t red, green, blue, alpha;  // none for colour indexes
    GlSpanletFormat code;
    uint32_t drawn;  // by magenta with a quarter of green, or by the index 77; 0 when refused
};

class Chooser : public SpanRig {
protected:
    static constexpr int kSide = 8;

    Chooser() {
        // The window member is already constructed when this body runs, so there is a current
        // context to take the allocators from. They must be in place before the code generator is
        // created.
        ctx->allocators = currentContext()->allocators;
        createCodeGenerator(ctx.get());
    }
    // This runs before the members are destroyed, so the window that lent the allocators still
    // exists while the generator is taken down.
    ~Chooser() { destroyCodeGenerator(ctx.get()); }

    // Sets up the context for one format. A red mask of zero means colour indexes. The raster
    // flags are assigned anew, so texture flags from an earlier useTexture are lost and that call
    // has to follow this one.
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
        // Allocates and blanks the buffer before its address goes into the surface below, since a
        // change of size can move it. With 24 bits a pixel takes 3 bytes and a row 24.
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
        // The memory is zero, and XOR with zero gives the source back, so a case with the logic
        // operation expects the same pixel as one without.
        ctx->state.colorBuffer.logicOp = GL_XOR;
        ctx->window.biasX = ctx->window.biasY = kWindowBias;
        // The clip box is exactly the buffer, moved by the bias that window coordinates carry.
        // Without it the oversized triangle would write outside the memory.
        ctx->clip.box = {kWindowBias, kWindowBias, kWindowBias + kSide, kWindowBias + kSide};
    }

    // Two texels side by side, addressed in texel units; the triangle shows the second.
    void useTexture(GLenum base, TexStorageId storage, GLenum mode, const uint8_t* texels) {
        // A width logarithm of 1 and a height logarithm left at 0 describe two texels in a single
        // row.
        level = {.texels = const_cast<uint8_t*>(texels), .log2Width = 1, .baseFormat = base, .storageId = storage};
        texture.dims = 2;
        texture.levels = levels;
        texture.envBase = base;
        texture.wrapS = texture.wrapT = GL_REPEAT;
        texture.minFilter = texture.magFilter = GL_NEAREST;
        environment.mode = mode;
        ctx->state.texture.texEnv = &environment;
        ctx->textures.currentTexture = &texture;
        ctx->span.rasterFlags |= kRasterTexture | kRasterTexelSpace | kRasterTexDivided | kRasterPerspective;
    }

    // The triangle is larger than the buffer, and relies on the clip stage.
    uint32_t lastPixelAfterFill() {
        const GlColorBuffer& buffer = ctx->frontBuffer;
        GlColor color{77};
        // Green gets a quarter of its range, rounded to a whole level: (63 + 1) / 4 = 16 in 5-6-5,
        // which together with full red and blue gives 0xFA1F. In 3-3-2 it is 2, and the pixel
        // 0xEB.
        if (ctx->format.rgbaMode) color = {buffer.redScale, (buffer.greenScale + 1) / 4, buffer.blueScale, 255};
        GlVertex vertices[3] = {};
        for (GlVertex& v : vertices) {
            v = {.color = &color, .window = {kWindowBias - 9, kWindowBias - 9}, .frontColor = color};
            // Divided by the last coordinate, 2, this is (1.5, 0.5), the middle of the second
            // texel. All corners share it, so the whole triangle shows one texel.
            v.texture = {3, 1, 0, 2};
        }
        // The corners end up at -9 and 41 relative to the buffer, whose far corner at (8, 8) is
        // still well inside the slanted edge.
        vertices[1].window.x += 50;
        vertices[2].window.y += 50;
        ctx->assembly.provoking = &vertices[2];
        procs.fillTriangle(ctx.get(), &vertices[0], &vertices[1], &vertices[2]);

        uint32_t pixel = 0;
        // Copies only the bytes of the bottom right pixel. The rest of the value stays zero, so
        // formats of different sizes compare alike.
        std::memcpy(&pixel, &memory[memory.size() - surface.bytesPerPixel], surface.bytesPerPixel);
        return pixel;
    }

    GlWindow lendsItsAllocators{WindowConfig{.width = 8, .height = 8}};
    std::vector<uint8_t> memory;
    GlBuffer surface{};
    GlTexEnvState environment{};
    GlTexLevel level{};
    GlTexLevel* levels[1] = {&level};
    GlTextureObject texture{};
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
        __glOgFlushSetupCaches(ctx.get());  // no key holds the format
        for (GlRasterFlags flags : {0u, kRasterColorVaries | kRasterSmooth, kRasterLogicOp, kRasterPolygonOffset}) {
            SCOPED_TRACE(testing::Message() << "format " << &format - formats << ", flags " << flags);
            fabricate(format, flags);
            // Classifying and accepting are separate: a 16-bit index buffer is given the code of
            // 8-bit indexes and is refused all the same.
            EXPECT_EQ(ctx->frontBuffer.spanletFormat, format.code);

            // Procedures from the round before would hide a chooser that sets nothing, or look
            // like leftovers of a refusal.
            procs = {};
            ASSERT_EQ(__glChooseFastTriangleProcs(ctx.get()), format.drawn != 0);
            if (format.drawn) {
                EXPECT_EQ(lastPixelAfterFill(), format.drawn);
            } else {
                EXPECT_TRUE(!procs.renderTriangle && !procs.fillTriangle && !procs.spanletHead);
            }
        }
    }
}

constexpr FormatCase kIndexed{8}, kHighColor{16, 0xF800, 0x7E0, 0x1F};

TEST_F(Chooser, PlainTexturesInTexelUnitsGetAGeneratedFetch) {
    // Only the second texel is seen. In 5-6-5 its bytes 0x87, 0x43 and 0x21 become levels 16, 16
    // and 4, hence 0x8204. Adding the index 77 to 200 wraps round to 21.
    const uint8_t indexes[] = {9, 200}, colors[] = {0, 0, 0, 0x87, 0x43, 0x21};
    const struct {
        FormatCase format;
        GLenum base;
        TexStorageId storage;
        GLenum mode;
        const uint8_t* texels;
        uint32_t drawn;
    } cases[] = {
        {kIndexed, GL_COLOR_INDEX, kStorageCi8, GL_REPLACE, indexes, 200},
        {kIndexed, GL_COLOR_INDEX, kStorageCi8, GL_ADD, indexes, (200 + 77) % 256},
        {kHighColor, GL_RGB, kStorageRgb888, GL_REPLACE, colors, 0x8204},
    };
    for (const auto& c : cases) {
        fabricate(c.format, 0);
        useTexture(c.base, c.storage, c.mode, c.texels);
        ASSERT_TRUE(__glChooseFastTriangleProcs(ctx.get()));
        EXPECT_EQ(lastPixelAfterFill(), c.drawn);
        // The fetch must be the very code that the cache used last, which shows that it was
        // generated and not taken from a ready-made set.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(procs.spanletTexelFetch), ctx->codeCaches[kTexelFetchCache].mru->code);
    }
}

// An alpha texture that nothing needs is dropped from the flags before the code is generated.
TEST_F(Chooser, CodeThatCannotBeGeneratedLeavesTheStateToTheGenericRasteriser) {
    const uint8_t alphas[] = {0, 0};
    fabricate(kHighColor, 0);
    useTexture(GL_ALPHA, kStorageA8, GL_MODULATE, alphas);
    const GlRasterFlags flags = ctx->span.rasterFlags;
    // Leaves the span loop only 50 bytes of code beyond its data, too few, so generation fails
    // after the flags have been worked on. The old size is kept for the second half of the test.
    const uint32_t room = std::exchange(ctx->codeCacheSizes.spanLoop.codeBytes, kLoopDataBytes + 50);
    EXPECT_FALSE(__glChooseFastTriangleProcs(ctx.get()));
    // The texture flag must be back after the failure, because the generic rasteriser goes by the
    // same flags.
    EXPECT_EQ(ctx->span.rasterFlags, flags);
    EXPECT_TRUE(!procs.renderTriangle && !procs.fillTriangle && !procs.spanletHead && !procs.generatedSpan);

    ctx->codeCacheSizes.spanLoop.codeBytes = room;
    ASSERT_TRUE(__glChooseFastTriangleProcs(ctx.get()));
    EXPECT_FALSE(ctx->span.rasterFlags & kRasterTexture);
    // The buffer has no alpha and modulating with an alpha texture leaves the colour alone, so the
    // result is that of an untextured triangle.
    EXPECT_EQ(lastPixelAfterFill(), 0xFA1Fu);
}

}  // namespace
}  // namespace sarne::test
