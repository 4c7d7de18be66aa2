// glCopyPixels. Rows are read whole before they are drawn, so only their order matters when the source and the
// destination overlap.
#include "icd/buffer_lock.h"
#include "pixel/pixel_procs.h"
#include "pixel/pixel_rect.h"
#include "pixel/row_runner.h"
#include "pixel/stage_builder.h"
#include "pixel/zoom.h"

namespace sarne {
namespace {

// Reads and draws the rows of a clipped copy one at a time, in any order.
template <int stageCount>
class RowCopier {
public:
    RowCopier(GlContext* ctx, GlPixelSpan* span, int32_t* runs)
        : ctx_(ctx), span_(span), rows_(zoomedRows(span)), firstReadY_(span->readY) {
        span->runs = runs;
        __glComputeZoomRuns(ctx, span);
    }

    // False for a row that the image lacks or the zoom drops.
    bool read(int32_t row, void* buffer) const {
        if (row < 0 || row >= span_->height || isDropped(rows_, row)) return false;
        span_->readY = firstReadY_ + row * ctx_->yStep;
        span_->reader(ctx_, span_, buffer);
        return true;
    }

    void draw(int32_t row, void* buffer, void* scratch) const {
        aimAtRow(span_, rows_, row);
        span_->renderer(ctx_, span_, runStages<stageCount>(ctx_, span_, buffer, scratch, buffer));
    }

private:
    GlContext* ctx_;
    GlPixelSpan* span_;
    ZoomedAxis rows_;
    int64_t firstReadY_;
};

// Count positions in source rows, so that row j runs from j to j + 1. The centre of row j is then drawn over by the
// source position (offset + j * yStep) / zoomY. Returns, in half rows, the position that this maps onto itself.
int32_t fixedPointInHalfRows(const GlContext* ctx, const GlPixelSpan* span) {
    constexpr double kTieBreak = 0x1p-30;  // a centre exactly between two zoomed rows belongs to the higher one in y
    const double offset = span->readY + (span->zoomY > 0) - span->startY - kTieBreak;
    const int32_t step = ctx->yStep, end = 2 * span->height;
    if (span->zoomY == step) return offset * step < 0 ? 0 : end;  // a plain shift: the rows flee from one end
    const double fixedPoint = (offset - 0.5 * step) / (double{span->zoomY} - step);
    return static_cast<int32_t>(std::clamp<int64_t>(floorSaturated(2 * fixedPoint + 0.5), 0, end));
}

// Magnified rows land farther from the fixed point than they started, and shrunk ones nearer. Working inwards for the
// first and outwards for the second therefore overwrites only rows that have been read. A negative zoom sends each row
// to the other side, so the front and the back side advance together and both read before either draws; the shorter
// side waits at the outer end.
void __glCopyPixelRows(GlContext* ctx, GlPixelSpan* span) {
    const RowBuffers<3> buffers(ctx, span->columns);
    if (!buffers) return;
    const int32_t halfRows = fixedPointInHalfRows(ctx, span);
    const int32_t innerFront = (halfRows - 1) >> 1, innerBack = halfRows >> 1;
    const int32_t steps = std::max(innerFront + 1, span->height - innerBack);
    const bool outwards = shrinks(span->zoomY);

    const RowCopier<kAnyStageCount> copier(ctx, span, buffers.runs());
    for (int32_t step = 0; step < steps; ++step) {
        const int32_t distance = outwards ? step : steps - 1 - step;
        const int32_t front = innerFront - distance, back = innerBack + distance;
        const bool hasFront = copier.read(front, buffers.row(0));
        const bool hasBack = back != front && copier.read(back, buffers.row(1));
        if (hasFront) copier.draw(front, buffers.row(0), buffers.row(2));
        if (hasBack) copier.draw(back, buffers.row(1), buffers.row(2));
    }
}

template <int stageCount>
void copySeparateRows(GlContext* ctx, GlPixelSpan* span) {
    const RowBuffers<2> buffers(ctx, span->columns);
    if (!buffers) return;
    const RowCopier<stageCount> copier(ctx, span, buffers.runs());
    for (int32_t row = 0; row < span->height; ++row) {
        if (copier.read(row, buffers.row(0))) copier.draw(row, buffers.row(0), buffers.row(1));
    }
}

constexpr GlRowRunner __glCopyPixelRows0 = copySeparateRows<0>;
constexpr GlRowRunner __glCopyPixelRows1 = copySeparateRows<1>;
constexpr GlRowRunner __glCopyPixelRows2 = copySeparateRows<2>;
constexpr GlRowRunner __glCopyPixelRowsN = copySeparateRows<kAnyStageCount>;

void __glRunCopyPixelsSpans(GlContext* ctx, GlPixelSpan* span) {
    if (!__glChoosePixelSpanModifiers(ctx, span, {PixelOperation::kCopy})) return;
    const GlRowRunner separate =
        runnerFor(span, __glCopyPixelRows0, __glCopyPixelRows1, __glCopyPixelRows2, __glCopyPixelRowsN);
    (span->overlap ? __glCopyPixelRows : separate)(ctx, span);
}

}  // namespace

void __glDoCopyPixels(GlContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format) {
    const ScopedBufferAccess access(ctx, readPixelsAccessMask(ctx, format) | drawPixelsAccessMask(ctx, format));
    GlPixelSpan span;
    __glDescribeCopyPixels(ctx, &span, x, y, width, height, format);
    if (__glClipCopyRect(ctx, &span)) __glRunCopyPixelsSpans(ctx, &span);
}

}  // namespace sarne
