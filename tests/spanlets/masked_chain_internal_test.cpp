// Where the fast path's chain ends when no colour may be written.
#include "context.h"
#include "spanlets/stages.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Without a depth test nothing remains for the inline code to do: a chain is built, and it ends at once.
TEST(MaskedColours, WithoutADepthTestEndTheChainAtOnce) {
    GlWindow window(Road::Integer);
    window.usePixelCoordinates();
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    GlContext* ctx = currentContext();
    ctx->procs.spanletHead = nullptr;
    glColor3f(1, 1, 1);
    glRecti(0, 0, 16, 16);
    glFinish();
    EXPECT_EQ(ctx->procs.spanletHead, __glSpanNoop);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EXPECT_EQ(window.read().window(8, 8), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace sarne::test
