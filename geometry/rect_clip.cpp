// Cutting triangles to the window's clip rectangles, in window space, so that the fast path's spans can be written to
// the front buffer without testing each pixel.
#include <utility>

#include "geometry/completion.h"
#include "geometry/facing.h"
#include "geometry/polygon_clip.h"
#include "geometry/primitives.h"
#include "icd/buffer_lock.h"

namespace sarne {
namespace {

// The sides of a rectangle that a vertex lies beyond.
constexpr uint32_t kBeyondLeft = 0x10000;
constexpr uint32_t kBeyondRight = 0x20000;
constexpr uint32_t kBeyondBottom = 0x40000;
constexpr uint32_t kBeyondTop = 0x80000;

struct RectVertex : GlVertex {
    uint32_t rectCode;
};

// A clip rectangle in biased window coordinates.
struct BiasedRect {
    float left, top, right, bottom;
};

BiasedRect biased(const GlContext* ctx, const GlRect& rect) {
    const float x = ctx->window.biasXf, y = ctx->window.biasYf;
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

void __glComputeRectClipCodes(RectVertex* v, const BiasedRect& rect) {
    v->rectCode = (v->window.x < rect.left ? kBeyondLeft : 0) | (v->window.x > rect.right ? kBeyondRight : 0) |
                  (v->window.y < rect.top ? kBeyondTop : 0) | (v->window.y > rect.bottom ? kBeyondBottom : 0);
}

// One triangle against one rectangle.
class RectClipper {
public:
    RectClipper(GlContext* ctx, RectVertex* triangle, const BiasedRect& rect)
        : ctx_(ctx), rect_(rect), polygon_{triangle, triangle + 1, triangle + 2} {}

    void clipAndRender() {
        clipToSide(kBeyondLeft, &GlVector3::x, rect_.left);
        clipToSide(kBeyondRight, &GlVector3::x, rect_.right);
        clipToSide(kBeyondTop, &GlVector3::y, rect_.top);
        clipToSide(kBeyondBottom, &GlVector3::y, rect_.bottom);
        renderFan(ctx_, ctx_->procs.renderTriangleSaved, polygon_, count_);
    }

private:
    static constexpr int kMaxCorners = 7, kMaxCuts = 8;

    static bool isBeyond(const GlVertex* v, uint32_t side) {
        return static_cast<const RectVertex*>(v)->rectCode & side;
    }

    void clipToSide(uint32_t side, float GlVector3::*axis, float boundary) {
        GlVertex* kept[kMaxCorners + 1];
        int keptCount = 0, crossings = 0;
        for (int i = 0; i < count_; ++i) {
            GlVertex *start = polygon_[i], *end = polygon_[i + 1 < count_ ? i + 1 : 0];
            if (!isBeyond(start, side)) kept[keptCount++] = start;
            if (isBeyond(start, side) == isBeyond(end, side)) continue;
            if (++crossings > 2) {  // only a sliver that rounding has bent, which covers nothing
                keptCount = 0;
                break;
            }
            RectVertex* cut = cutEdge(start, end, axis, boundary);
            // The edge along the boundary is no edge of the polygon.
            cut->flags = (cut->flags & ~VERTEX_EDGE) | (isBeyond(start, side) ? start->flags & VERTEX_EDGE : 0);
            __glComputeRectClipCodes(cut, rect_);
            cut->rectCode &= ~side;
            kept[keptCount++] = cut;
        }
        for (count_ = 0; count_ < keptCount; ++count_) polygon_[count_] = kept[count_];
    }

    // The ends are put in an order of their own, so that both triangles at an edge cut it in the same place.
    RectVertex* cutEdge(const GlVertex* a, const GlVertex* b, float GlVector3::*axis, float boundary) {
        if (std::pair(a->window.x, a->window.y) < std::pair(b->window.x, b->window.y)) std::swap(a, b);
        const float span = b->window.*axis - a->window.*axis;
        const float t = span != 0 ? (b->window.*axis - boundary) / span : 0;

        RectVertex* cut = &cuts_[cutCount_++];
        cut->color = &cut->frontColor;
        cut->window = {lerp(a->window.x, b->window.x, t), lerp(a->window.y, b->window.y, t),
                       lerp(a->window.z, b->window.z, t)};
        cut->window.*axis = boundary;
        ctx_->procs.clipInterp(cut, a, b, t);
        // These are divided by w already, which makes them linear in the window.
        for (int c : {kCoordS, kCoordT, kCoordQ}) cut->texture[c] = lerp(a->texture[c], b->texture[c], t);
        cut->flags = a->flags;
        return cut;
    }

    GlContext* ctx_;
    BiasedRect rect_;
    GlVertex* polygon_[kMaxCorners];
    int count_ = 3;
    RectVertex cuts_[kMaxCuts];
    int cutCount_ = 0;
};

// Whether clipping to the view volume has done the job already.
bool viewportIsUnobscured(const GlContext* ctx) {
    const GlClipBox& box = ctx->clip.box;
    return ctx->drawable->clipCount == 1 && ctx->viewportInsideWindow &&
           ctx->drawable->clipRects[0].moved(ctx->window.biasX, ctx->window.biasY) ==
               GlRect{box.x0, box.y0, box.x1, box.y1};
}

// Points and lines mind the clip rectangles themselves. Cutting would add corners, and would cut an outline into
// pieces drawn rectangle by rectangle, which breaks its line stipple.
bool showsAsPointsOrLines(const GlContext* ctx, const GlVertex* a, const GlVertex* b, const GlVertex* c) {
    return ctx->span.polygonMode[faceOf(ctx, signedArea(a, b, c))] != kPolygonModeFill;
}

}  // namespace

void __glRenderTriangleClipRects(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    ScopedDrawableLock lock(ctx);
    if (viewportIsUnobscured(ctx) || showsAsPointsOrLines(ctx, a, b, c))
        return ctx->procs.renderTriangleSaved(ctx, a, b, c);
    // A piece cut off at a corner can lack the area that would tell its side.
    GlVertex* const corners[] = {a, b, c};
    if (showsCulledSide(ctx, corners, 3)) return;

    RectVertex copies[3];
    RectVertex* copy = copies;
    for (GlVertex* v : {a, b, c}) {
        completeVertex(ctx, v, ctx->assembly.bothFacesNeeds());
        copyVertex(copy++, v);
    }

    for (int i = 0; i < ctx->drawable->clipCount; ++i) {
        if (ctx->drawable->clipRects[i].empty()) continue;
        const BiasedRect rect = biased(ctx, ctx->drawable->clipRects[i]);
        for (RectVertex& v : copies) __glComputeRectClipCodes(&v, rect);
        if (!(copies[0].rectCode | copies[1].rectCode | copies[2].rectCode)) {
            ctx->procs.renderTriangleSaved(ctx, a, b, c);
        } else if (!(copies[0].rectCode & copies[1].rectCode & copies[2].rectCode)) {
            RectClipper(ctx, copies, rect).clipAndRender();
        }
    }
}

}  // namespace sarne
