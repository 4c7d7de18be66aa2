// Runs that the batch renderers must draw although the vertex cache always starts its runs at place 0.
#include "chip/registers.h"
#include "icd/buffer_lock.h"
#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// A strip's facing follows the parity of each vertex's place in the vertex buffer, as the software road's does: a run
// that starts at an odd place has its first triangle wound the other way.
TEST(BatchRuns, AStripFromAnOddPlaceTakesItsWindingFromThePlace) {
    GlWindow window;
    window.usePixelCoordinates();
    glShadeModel(GL_FLAT);
    glEnable(GL_CULL_FACE);
    GlContext* ctx = currentContext();

    // A strip that faces the front when it starts at place 0, in OpenGL's window coordinates; places 1 to 5 hold its
    // vertices 1 to 5.
    const Point zigzag[] = {{4, 20}, {4, 4}, {20, 20}, {20, 4}, {36, 20}, {36, 4}};
    GlVertex buffer[6] = {};
    for (int i = 0; i < 6; ++i) {
        GlVertex& v = buffer[i];
        v.flags = 0x7F;  // nothing left to complete
        v.color = &v.frontColor;
        v.frontColor = {255, 255, 255, 255};
        // Where the viewport puts them: this window's rows run downwards.
        v.window = {kWindowBias + zigzag[i].x, kWindowBias + window.height() - zigzag[i].y, 0};
    }

    const struct {
        GLenum culled;
        Words commands;
    } cases[] = {
        // Front faces: one whole triangle, then a vertex for each of the other two.
        {GL_BACK, {0x40200002, 0x40000000, 0x40080001, 0x50200004}},
        {GL_FRONT, {0x50200004}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.culled);
        glCullFace(c.culled);
        record([] { glRecti(0, 0, 1, 1); });  // validates
        const ScopedDrawing drawing(ctx);
        GlVertex* const base = std::exchange(ctx->vertexArrays.base, buffer);
        ASSERT_NE(ctx->procs.hwBatch[kHwStrip], nullptr);
        const Packets packets = record([&] { ctx->procs.hwBatch[kHwStrip](ctx, 1, 5); });
        ctx->vertexArrays.base = base;
        EXPECT_EQ(commandsOf(packets), c.commands);
    }
}

}  // namespace
}  // namespace sarne::test
