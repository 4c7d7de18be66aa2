// A change of the window reaches the viewport's mapping, the clip box, and through them the chosen procedures.
#include "chip/window_changes.h"

#include "context.h"
#include "geometry/viewport.h"
#include "icd/binding.h"

namespace sarne {
namespace {

// What the chosen procedures assume about the drawable.
struct Assumptions {
    int32_t width, height;
    uint32_t validMask;
    bool viewportInside;

    explicit Assumptions(const GlContext* ctx)
        : width(ctx->drawableInfo.width),
          height(ctx->drawableInfo.height),
          validMask(ctx->bufferAccess.validMask),
          viewportInside(ctx->viewportInsideWindow) {}
    bool operator==(const Assumptions&) const = default;
};

// While the viewport lies inside the clip box, clipping to the view volume is all the clipping that spans need.
void __hwUpdateWindowInside(GlContext* ctx) {
    const auto& viewport = ctx->state.viewport;
    const GlClipBox& box = ctx->clip.box;
    const int64_t bottom = viewport.y;
    const int64_t x0 = int64_t{ctx->window.originX} + viewport.x;
    const int64_t y0 =
        ctx->window.originY + (ctx->yInverted ? ctx->drawableInfo.height - bottom - viewport.height : bottom);
    ctx->viewportInsideWindow =
        x0 >= box.x0 && y0 >= box.y0 && x0 + viewport.width <= box.x1 && y0 + viewport.height <= box.y1;
}

void followDrawable(GlContext* ctx) {
    if (__wglSyncDrawableSize(ctx)) __glApplyViewport(ctx);
    __hwUpdateWindowInside(ctx);
}

}  // namespace

// A command that has validated already, and may have transformed its vertices, is about to draw.
void __hwValidateDrawable(GlContext* ctx) {
    const Assumptions before(ctx);
    followDrawable(ctx);
    // Those vertices count their rows from the old top, and can lie below the new bottom.
    if (ctx->drawableInfo.height < before.height) ctx->viewportInsideWindow = false;
    if (Assumptions(ctx) != before) validateAtOnce(ctx);
}

void __hwViewportChanged(GlContext* ctx) {
    const Assumptions before(ctx);
    ctx->drawable->updateGeometry(ctx->drawable);
    followDrawable(ctx);
    if (Assumptions(ctx) != before) markDirty(ctx, kDirtyGeneral);
}

}  // namespace sarne
