// The line runners with their hooks for wide lines and two buffers, and the stages that test a line's pixels.
#include "raster/line_stages.h"

#include "raster/buffer_stages.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

// Runs a line through the chain of stages in ctx->procs, which drop or store its pixels. The
// Survivors value says whether all, some or none are left, which decides between the plain and the
// masked hook. lineStageIndexes cuts the chain in three: a part that runs once before the outer
// hook, a part that drawRow runs for each visible row of a wide line, and a storing part that
// storeRow runs for each buffer. The stages take their start from GlLineState and GlSpanState, and
// widening works by moving the line's position there.
constexpr int kShortStageCount = 3;
constexpr int kStippleBits = 16;

struct Pixel {
    int x, y;
};

bool isInside(const GlClipBox& box, Pixel p) { return box.contains(p.x, p.y); }

// Where the line is after some steps, of which `carries` moved it along the minor axis too.
Pixel pixelAfter(const GlLineState& line, int steps, int carries) {
    return {line.x + line.xStep * (steps - carries) + line.xCarryStep * carries,
            line.y + line.yStep * (steps - carries) + line.yCarryStep * carries};
}

// A falling line borrows where its mirror image carries.
Pixel lastPixel(const GlLineState& line) {
    // Needs a pixelCount of at least 1, since -1 would turn into a huge unsigned number in the
    // product below. __glDrawLineSegment returns early for an empty line.
    const int steps = line.pixelCount - 1;
    const bool falling = line.fractionStep < 0;
    const uint32_t rate = falling ? 0u - line.fractionStep : line.fractionStep;
    const uint32_t start = falling ? ~kFractionCarry - line.fraction : line.fraction;
    // Counts the carries of the whole line with one division instead of walking it. A rate of half
    // a carry from a start of 0 makes 2 carries in 5 steps. The product is 64 bits wide because
    // rate times steps can exceed 32.
    return pixelAfter(line, steps, (uint64_t{rate} * steps + start) / kFractionCarry);
}

Survivors runLineStages(GlContext* ctx, int first, int end, Survivors survivors) {
    return runStages(ctx, ctx->procs.lineStage, ctx->procs.lineStageMasked, first, end, survivors);
}

void callHook(GlContext* ctx, LineHookIndex hook, Survivors survivors) {
    // The masked form of a hook sits right after its plain form in the table. With no survivors
    // the hook is skipped, and with it the remaining work on the line.
    if (survivors != Survivors::None) ctx->procs.lineHook[hook + (survivors == Survivors::Some)](ctx);
}

// Calls draw() with the line moved to each row of its width that can meet the clip box.
template <class Draw>
void forEachVisibleRow(GlContext* ctx, Draw draw) {
    GlLineState& line = ctx->line;
    const GlClipBox& box = ctx->clip.box;
    int32_t& minor = line.yMajor ? line.x : line.y;
    const Pixel last = lastPixel(line);
    // How far the line moves along its minor axis from first to last pixel, negative if it falls.
    // A row that starts outside the box may still drift into it.
    const int drift = (line.yMajor ? last.x : last.y) - minor;
    // For a box from 0 to 100, a line at -5 of width 10 with drift 3 starts at row max(-5, 0 - 3)
    // = -3. Rows -5 and -4 end at -2 and -1 and never reach the box.
    const int first = std::max(minor, (line.yMajor ? box.x0 : box.y0) - std::max(drift, 0));
    const int end = std::min(minor + line.width, (line.yMajor ? box.x1 : box.y1) - std::min(drift, 0));
    // `minor` refers to the line's own x or y, so draw() finds the line already moved. The
    // position is not put back afterwards; __glSetupLineSegment sets it anew for the next segment.
    for (minor = first; minor < end; ++minor) draw();
}

void drawRow(GlContext* ctx, Survivors survivors) {
    const int32_t* indexes = ctx->procs.lineStageIndexes;
    callHook(ctx, kLineHookInner, runLineStages(ctx, indexes[kLineRepeatStart], indexes[kLineStoreStart], survivors));
}

void storeRow(GlContext* ctx, Survivors survivors) {
    const int32_t* indexes = ctx->procs.lineStageIndexes;
    runLineStages(ctx, indexes[kLineStoreStart], indexes[kLineStageCount], survivors);
}

// Most lines are accepted by their first pixel and the farthest that any line of their length could get.
template <bool masked>
bool crop(GlContext* ctx) {
    const GlLineState& line = ctx->line;
    const GlClipBox& box = ctx->clip.box;
    const int steps = line.pixelCount - 1;
    // The line never turns back on either axis, so when its first and last pixels are in the box,
    // those between are too. The full diagonal is tried first because it needs no division; if
    // that corner is outside, lastPixel gives the exact answer.
    if (isInside(box, {line.x, line.y}) &&
        (isInside(box, pixelAfter(line, steps, steps)) || isInside(box, lastPixel(line)))) {
        // The mask has not been touched, so what survived so far still does.
        return false;
    }
    LineWalker pixel(line);
    // The test ignores its index and reads the walker, which the loop has to move along with the
    // pixels.
    const auto passes = [&](int) { return isInside(box, {pixel.x, pixel.y}); };
    return testPixels<masked>(ctx->span, passes, pixel);
}

LineWalker stencilOf(const GlContext* ctx) { return {ctx->line, *ctx->stencilBuffer.head.surface}; }
LineWalker depthOf(const GlContext* ctx) { return {ctx->line, *ctx->depthBuffer.head.surface}; }

// A line steps its depth already shifted. The step is rounded down by that, so every 32 pixels it starts afresh.
class LineDepth {
public:
    explicit LineDepth(const GlContext* ctx)
        : span_(ctx->span),
          encoding_(*ctx->depthBuffer.encoding),
          compare_(ctx->procs.depthCompare),
          maxValue_(ctx->depthBuffer.maxDepth >> encoding_.shift),
          step_(span_.zDx >> encoding_.shift),
          groupZ_(span_.z),
          value_(groupZ_ >> encoding_.shift) {}

    // The value is limited in shifted units, before the base of the encoding is added.
    bool passes(uintptr_t element) const {
        return compare_(encoding_.base + saturateDepth(value_, maxValue_), reinterpret_cast<void*>(element));
    }

    void step() {
        // With a shift of 8 and a zDx of 300 the shifted step is 1, so 32 steps add 32 where 9600
        // >> 8 is 37. The restart from the unshifted groupZ_ removes that error. Pixels that are
        // masked out must be stepped too, because pixel_ counts the position.
        value_ += step_;
        if (++pixel_ % kPixelsPerMaskWord != 0) return;
        groupZ_ += span_.zDx32;
        value_ = groupZ_ >> encoding_.shift;
    }

private:
    const GlSpanState& span_;
    const GlDepthEncoding& encoding_;
    GlDepthCompareProc compare_;
    uint32_t maxValue_;
    // groupZ_ is unshifted, the other two are shifted. The constructor relies on the order of
    // declaration: encoding_ before the values that it shifts, and groupZ_ before value_.
    GlWideDepth step_, groupZ_, value_;
    uint32_t pixel_ = 0;
};

}  // namespace

void __glRunLineStages(GlContext* ctx) {
    // The store stages take their target from the span, so it has to be set before the first stage
    // runs.
    ctx->span.colorBuffer = ctx->drawBuffer;
    callHook(ctx, kLineHookOuter, runLineStages(ctx, 0, ctx->procs.lineStageIndexes[kLineRepeatStart], Survivors::All));
}

void __glRunLineStagesShort(GlContext* ctx) {
    ctx->span.colorBuffer = ctx->drawBuffer;
    runLineStages(ctx, 0, kShortStageCount, Survivors::All);
}

void __glLineStageWiden(GlContext* ctx) {
    forEachVisibleRow(ctx, [=] { drawRow(ctx, Survivors::All); });
}

// Every row starts from the same stipple.
void __glLineStageWidenMasked(GlContext* ctx) {
    const SavedMask stipple(ctx->span);
    forEachVisibleRow(ctx, [&] {
        drawRow(ctx, Survivors::Some);
        stipple.restore();
    });
}

void __glLineStageStoreBothBuffers(GlContext* ctx) {
    storeIntoBothBuffers(ctx, [=] { storeRow(ctx, Survivors::All); });
}

void __glLineStageStoreBothBuffersMasked(GlContext* ctx) {
    // The stages of one buffer may change the mask; restoring it lets the other buffer start from
    // the same pixels.
    const SavedMask mask(ctx->span);
    storeIntoBothBuffers(ctx, [&] {
        storeRow(ctx, Survivors::Some);
        mask.restore();
    });
}

bool __glLineStageStipple(GlContext* ctx) {
    GlLineState& line = ctx->line;
    const GlLineAttribs& style = ctx->state.line;
    // The bit and count live in the line state, so the pattern carries on into the next segment
    // while lineContinues is set. Bits are used from the lowest up: pattern 0x0001 with a repeat
    // of 3 draws 3 pixels and skips 45.
    return testPixels<kPrimary>(ctx->span, [&](int) {
        const bool drawn = style.stipplePattern >> line.stippleBit & 1;
        if (++line.stippleCount >= style.stippleRepeat) {
            line.stippleCount = 0;
            line.stippleBit = (line.stippleBit + 1) % kStippleBits;
        }
        return drawn;
    });
}

bool __glLineStageCropToWindow(GlContext* ctx) { return crop<kPrimary>(ctx); }
bool __glLineStageCropToWindowMasked(GlContext* ctx) { return crop<kMasked>(ctx); }

bool __glLineStageStencilTest(GlContext* ctx) { return testStencil<kPrimary>(ctx, stencilOf(ctx)); }
bool __glLineStageStencilTestMasked(GlContext* ctx) { return testStencil<kMasked>(ctx, stencilOf(ctx)); }

bool __glLineStageStencilPass(GlContext* ctx) { return passStencil<kPrimary>(ctx, stencilOf(ctx)); }
bool __glLineStageStencilPassMasked(GlContext* ctx) { return passStencil<kMasked>(ctx, stencilOf(ctx)); }

// LineDepth copies its start from the span and does not advance the span itself, so each row of a
// wide line gets the same depths.
bool __glLineStageDepthTest(GlContext* ctx) { return testDepth<kPrimary>(ctx, LineDepth(ctx), depthOf(ctx)); }
bool __glLineStageDepthTestMasked(GlContext* ctx) { return testDepth<kMasked>(ctx, LineDepth(ctx), depthOf(ctx)); }

bool __glLineStageDepthTestStencilOps(GlContext* ctx) {
    return testDepthAndUpdateStencil<kPrimary>(ctx, LineDepth(ctx), depthOf(ctx), stencilOf(ctx));
}

bool __glLineStageDepthTestStencilOpsMasked(GlContext* ctx) {
    return testDepthAndUpdateStencil<kMasked>(ctx, LineDepth(ctx), depthOf(ctx), stencilOf(ctx));
}

}  // namespace sarne
