// The per-fragment operations up to the colour store, in OpenGL's order: the clip box, alpha, stencil and depth.
#include "raster/fragment_store.h"

#include "raster/alpha_test.h"

namespace sarne {
namespace {

// Builds one store function for each combination of the alpha, stencil and depth tests and
// installs the one that the raster flags ask for. A fragment that survives its tests goes on to
// procs.storeDrawBuffer, which is either the draw buffer's own store or one that writes front and
// back. These constants are bits that add up to an index into kStoreByTests, so their values and
// the order of that table must change together.
enum : int { kAlpha = 1, kStencil = 2, kDepth = 4 };

// The tests are a template argument, so a test that is not selected costs nothing at run time.
template <int tests>
void testAndStore(GlColorBuffer* buffer, const GlFragment* fragment) {
    GlContext* ctx = buffer->head.context;
    GlStencilBuffer* stencil = &ctx->stencilBuffer;
    GlDepthBuffer* depth = &ctx->depthBuffer;
    const int x = fragment->x, y = fragment->y;

    // The box comes first, so that stencil and depth are neither read nor written for a pixel
    // outside it.
    if (!ctx->clip.box.contains(x, y)) return;
    if ((tests & kAlpha) && !passesAlphaTest(ctx, fragment->color.a)) return;
    // A stencil failure ends here, before the depth test, and so leaves the depth buffer
    // untouched.
    if ((tests & kStencil) && !stencil->test(stencil, x, y)) return stencil->applyFail(stencil, x, y);
    if ((tests & kDepth) && !depth->testFragment(depth, x, y, fragment->z)) {
        if (tests & kStencil) stencil->applyDepthFail(stencil, x, y);
        return;
    }
    // Reached also when there is no depth test, which counts as a pass for the stencil update.
    if (tests & kStencil) stencil->applyDepthPass(stencil, x, y);
    ctx->procs.storeDrawBuffer(buffer, fragment);
}

constexpr auto __glStoreFragmentClipped = testAndStore<0>;
constexpr auto __glStoreFragmentAlpha = testAndStore<kAlpha>;
constexpr auto __glStoreFragmentStencil = testAndStore<kStencil>;
constexpr auto __glStoreFragmentAlphaStencil = testAndStore<kAlpha | kStencil>;
constexpr auto __glStoreFragmentDepth = testAndStore<kDepth>;
constexpr auto __glStoreFragmentAlphaDepth = testAndStore<kAlpha | kDepth>;
constexpr auto __glStoreFragmentStencilDepth = testAndStore<kStencil | kDepth>;
constexpr auto __glStoreFragmentAlphaStencilDepth = testAndStore<kAlpha | kStencil | kDepth>;

// Indexed by the sum of the test bits: alpha with depth is 1 + 4 = 5, the sixth entry.
constexpr GlStoreFragmentProc kStoreByTests[] = {
    __glStoreFragmentClipped,      __glStoreFragmentAlpha,
    __glStoreFragmentStencil,      __glStoreFragmentAlphaStencil,
    __glStoreFragmentDepth,        __glStoreFragmentAlphaDepth,
    __glStoreFragmentStencilDepth, __glStoreFragmentAlphaStencilDepth,
};

void __glStoreFragmentBothBuffers(GlColorBuffer* buffer, const GlFragment* fragment) {
    GlContext* ctx = buffer->head.context;
    // Each buffer is passed to its own store; the buffer argument serves just to find the context.
    ctx->frontBuffer.storeFragment(&ctx->frontBuffer, fragment);
    ctx->backBuffer.storeFragment(&ctx->backBuffer, fragment);
}

}  // namespace

void __glDiscardFragment(GlColorBuffer*, const GlFragment*) {}

// Under GL_NONE the tests still run and write depth and stencil; the draw buffer's own store discards the colour.
void __glChooseFragmentStoreProcs(GlContext* ctx) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    const int tests = (flags & kRasterAlphaTest ? kAlpha : 0) | (flags & kRasterStencilTest ? kStencil : 0) |
                      (flags & kRasterDepthTest ? kDepth : 0);
    ctx->procs.storeFragment = kStoreByTests[tests];
    // This copies the draw buffer's current store, so the choice has to be made again after that
    // store or the draw buffer changes.
    ctx->procs.storeDrawBuffer =
        ctx->bufferAccess.bothBuffers ? __glStoreFragmentBothBuffers : ctx->drawBuffer->storeFragment;
}

}  // namespace sarne
