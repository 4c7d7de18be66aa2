// Drawing and clearing go by the rectangles cut to the scissor box; swapping and reading go by the uncut ones. The two
// arrays are the halves of one block, which only grows.
#include "icd/clip_rects.h"

#include <algorithm>
#include <span>

#include "context.h"
#include "icd/drawables.h"
#include "icd/heap.h"
#include "icd/locks.h"

namespace sarne {
namespace {

constexpr int32_t kFirstClipCapacity = 4;

bool reserveClipRects(GlDrawable* drawable, int32_t count) {
    if (count <= drawable->clipCapacity) return true;
    // One block for both arrays: with a count of 4, `clipRects` has the first four entries and
    // `visibleRects` the next four. Old contents are not carried over, so the caller has to fill
    // them anew. On failure the old block and its capacity stay as they were.
    auto* rects = static_cast<GlRect*>(__wglCalloc(count, 2 * sizeof(GlRect)));
    if (!rects) return false;
    __wglFree(drawable->buffers.clipRects);
    drawable->buffers.clipRects = rects;
    drawable->buffers.visibleRects = rects + count;
    drawable->clipCapacity = count;
    return true;
}

void cutToScissorBox(GlDrawable* drawable) {
    GlDrawableBuffers& buffers = drawable->buffers;
    for (int32_t i = 0; i < buffers.clipCount; ++i) {
        // A rectangle outside the box becomes empty but keeps its place, so one count serves both
        // arrays.
        buffers.clipRects[i] = clampRect(buffers.visibleRects[i], drawable->scissorBox);
    }
}

bool anyContains(const GlContext* ctx, const GlRect* rects, int32_t x, int32_t y) {
    // The point arrives with the window bias added, while the rectangles are relative to the
    // client area.
    x -= ctx->window.biasX;
    y -= ctx->window.biasY;
    return std::ranges::any_of(std::span(rects, ctx->drawable->clipCount),
                               [=](const GlRect& rect) { return rect.contains(x, y); });
}

}  // namespace

// The box must not be inverted, as std::clamp requires ordered bounds. A rectangle from 0 to 10
// against a box from 20 to 30 ends up from 20 to 20, which is empty.
GlRect clampRect(const GlRect& rect, const GlRect& box) {
    return {std::clamp(rect.left, box.left, box.right), std::clamp(rect.top, box.top, box.bottom),
            std::clamp(rect.right, box.left, box.right), std::clamp(rect.bottom, box.top, box.bottom)};
}

// Has to succeed before __wglSetClipRects is used, which writes entry 0 even for a count of zero.
bool createClipRects(GlDrawable* drawable) { return reserveClipRects(drawable, kFirstClipCapacity); }

void __wglSetDrawableScissor(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawableGuard guard(buffers->lock);
    GlDrawable* drawable = buffers->self;
    drawable->scissorBox = {x, y, x + width, y + height};
    drawable->scissorSet = true;
    // Cuts the known rectangles at once, so the new box applies before the clip list is next
    // fetched.
    cutToScissorBox(drawable);
}

bool __wglSetClipRects(GlDrawable* drawable, const RGNDATA* region) {
    GlDrawableBuffers& buffers = drawable->buffers;
    const GlRect client{0, 0, drawable->width, drawable->height};
    const int32_t count = region ? region->rdh.nCount : 0;
    if (!reserveClipRects(drawable, count)) {
        buffers.clipCount = 0;
        return false;
    }
    // No region means the whole client area is visible; a region without rectangles means nothing
    // is, stored as one empty rectangle.
    if (count == 0) buffers.visibleRects[0] = region ? GlRect{} : client;
    for (int32_t i = 0; i < count; ++i) {
        const GlRect& onScreen = reinterpret_cast<const GlRect*>(region->Buffer)[i];
        // From screen to client coordinates: with the origin at (100, 200), a corner at (110, 220)
        // becomes (10, 20).
        buffers.visibleRects[i] =
            clampRect(onScreen.moved(-drawable->screenOrigin.x, -drawable->screenOrigin.y), client);
    }
    buffers.clipCount = std::max(count, 1);
    cutToScissorBox(drawable);
    return true;
}

bool __wglPointInClipRects(GlContext* ctx, int32_t x, int32_t y) {
    return anyContains(ctx, ctx->drawable->clipRects, x, y);
}

bool __wglPointIsVisible(GlContext* ctx, int32_t x, int32_t y) {
    return anyContains(ctx, ctx->drawable->visibleRects, x, y);
}

}  // namespace sarne
