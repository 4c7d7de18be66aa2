// glAddSwapHintRectWIN. A hint only permits a smaller swap, and the swaps do not take the offer.
#include "icd/swap_hints.h"

#include <algorithm>

#include "core/command.h"
#include "icd/drawables.h"
#include "icd/heap.h"
#include "icd/locks.h"

namespace sarne {
namespace {

// Collects the swap hint rectangles of a drawable in a Windows region block that grows by
// doubling. glAddSwapHintRectWIN clamps the caller's rectangle and passes it through the buffer
// set's addSwapHintRect procedure; __wglAddSwapHintRect turns it into top-down window coordinates,
// appends it and widens the bounding box. createSwapHints must have succeeded first, because
// adding and clearing use the block without testing for null. Both of them hold the buffer set's
// lock while they touch the block.
constexpr int32_t kFirstHintCapacity = 4;

// Sets the room for rectangles, not their number. The size is worked out in 64 bits, so a large
// capacity cannot wrap to a small block; beyond INT32_MAX the request fails without calling the
// allocator. On failure the old block and the old capacity both stay in force. A capacity of 4
// asks for the 36 bytes of RGNDATA and 4 x 16 bytes of rectangles, 100 in all.
bool reserveHints(GlDrawable* drawable, int32_t capacity) {
    const uint64_t bytes = sizeof(RGNDATA) + uint64_t{sizeof(RECT)} * capacity;
    void* region = bytes <= INT32_MAX ? __wglRealloc(drawable->swapHints, bytes) : nullptr;
    if (!region) return false;
    drawable->swapHints = static_cast<RGNDATA*>(region);
    drawable->swapHintCapacity = capacity;
    return true;
}

// The smallest box that covers both rectangles. An empty rectangle still counts by its position
// and can widen the result.
RECT enclosing(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The value comes in as 64 bits so that a sum of two 32-bit arguments can be clamped without
// overflowing first.
int32_t clampToSize(int64_t value, int32_t size) { return std::clamp<int64_t>(value, 0, size); }

}  // namespace

// The header's size and type are the same for the whole life of the block, so they are written
// here once; adding a rectangle updates the count, the byte size and the bounds.
bool createSwapHints(GlDrawable* drawable) {
    if (!reserveHints(drawable, kFirstHintCapacity)) return false;
    drawable->swapHints->rdh.dwSize = sizeof(RGNDATAHEADER);
    drawable->swapHints->rdh.iType = RDH_RECTANGLES;
    return true;
}

bool __wglAddSwapHintRect(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawableGuard guard(buffers->lock);
    GlDrawable* drawable = buffers->self;
    const int32_t count = drawable->swapHints->rdh.nCount;
    // Growth happens only when the block is exactly full, from 4 to 8 to 16 rectangles. It comes
    // before any write, so a failure leaves the rectangles already collected as they were.
    if (count == drawable->swapHintCapacity && !reserveHints(drawable, 2 * count)) return false;

    // GL counts y upwards from the bottom edge, the region downwards from the top. In a drawable
    // 100 high, y = 10 and height = 20 give bottom = 90 and top = 70.
    const int32_t bottom = drawable->height - y;
    const RECT rect{x, bottom - height, x + width, bottom};
    // Taken only after the block has grown, since reallocation may move it and leave an earlier
    // reference dangling.
    RGNDATAHEADER& header = drawable->swapHints->rdh;
    reinterpret_cast<RECT*>(&header + 1)[count] = rect;
    header.nCount = count + 1;
    header.nRgnSize = header.nCount * sizeof(RECT);
    // The first rectangle replaces the bounds instead of joining them, because clearing resets
    // only the count and leaves the old bounds behind.
    header.rcBound = count == 0 ? rect : enclosing(header.rcBound, rect);
    return true;
}

// Keeps the block and its capacity for the next round of hints. The stale byte size and bounds are
// overwritten by the next rectangle added.
void __wglClearSwapHintRects(GlDrawableBuffers* buffers) {
    DrawableGuard guard(buffers->lock);
    buffers->self->swapHints->rdh.nCount = 0;
}

// Does nothing for a single-buffered format. The two edges are clamped separately and the size is
// taken from the results: x = -5 with width 20 becomes x0 = 0 and x1 = 15, a width of 15. A
// rectangle wholly beyond the right edge ends up with width 0 and is still added.
void GLAPIENTRY glAddSwapHintRectWIN(GLint x, GLint y, GLsizei width, GLsizei height) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx) || !ctx->format.doubleBuffer) return;
    GlDrawableBuffers* buffers = ctx->drawable;
    const int32_t x0 = clampToSize(x, buffers->width);
    const int32_t y0 = clampToSize(y, buffers->height);
    const int32_t x1 = clampToSize(int64_t{x} + width, buffers->width);
    const int32_t y1 = clampToSize(int64_t{y} + height, buffers->height);
    if (!buffers->addSwapHintRect(buffers, x0, y0, x1 - x0, y1 - y0)) __glSetError(GL_OUT_OF_MEMORY);
}

}  // namespace sarne
