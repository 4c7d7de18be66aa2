// The general route of glDrawPixels: every pixel becomes a fragment.
#include "fragment.h"
#include "icd/buffer_lock.h"
#include "pixel/image_layout.h"
#include "pixel/pixel_procs.h"
#include "pixel/pixel_rect.h"
#include "pixel/row_runner.h"
#include "pixel/stage_builder.h"
#include "pixel/zoom.h"
#include "raster/shading.h"

namespace sarne {
namespace {

// Draws a rectangle of pixels from memory, one source row at a time. __glDoDrawPixelsSpans locks
// the buffers, then describes, clips and lays out the image in a GlPixelSpan that the later steps
// share. __glRunDrawPixelsSpans has the stages chosen and picks a row loop by their number. That
// loop sends the rows that the zoom keeps through the stages and hands the result to the span's
// renderer.
template <int stageCount>
void drawPixelRows(GlContext* ctx, GlPixelSpan* span) {
    const RowBuffers<2> buffers(ctx, span->columns);
    if (!buffers) return;
    span->runs = buffers.runs();
    __glComputeZoomRuns(ctx, span);

    const ZoomedAxis rows = zoomedRows(span);
    for (int32_t row = 0; row < span->height; ++row, span->src.nextRow()) {
        aimAtRow(span, rows, row);
        // A dropped row costs no conversion, but the loop header still moves the source on to the
        // next row.
        if (span->rowsLeft == 0) continue;
        span->renderer(ctx, span,
                       runStages<stageCount>(ctx, span, span->src.rowAddress, buffers.row(0), buffers.row(1)));
    }
}

constexpr GlRowRunner __glDrawPixelRows0 = drawPixelRows<0>;
constexpr GlRowRunner __glDrawPixelRows1 = drawPixelRows<1>;
constexpr GlRowRunner __glDrawPixelRows2 = drawPixelRows<2>;
constexpr GlRowRunner __glDrawPixelRowsN = drawPixelRows<kAnyStageCount>;

void __glRunDrawPixelsSpans(GlContext* ctx, GlPixelSpan* span) {
    if (!__glChoosePixelSpanModifiers(ctx, span, {PixelOperation::kDraw})) return;
    runnerFor(span, __glDrawPixelRows0, __glDrawPixelRows1, __glDrawPixelRows2, __glDrawPixelRowsN)(ctx, span);
}

}  // namespace

uint32_t drawPixelsAccessMask(const GlContext* ctx, GLenum format) {
    if (format == GL_STENCIL_INDEX) return kBufferStencil;
    const uint32_t used = ctx->bufferAccess.usedMask;
    return format == GL_DEPTH_COMPONENT && ctx->format.hasDepth ? used | kBufferDepth : used;
}

void __glDoDrawPixelsSpans(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           const void* pixels, bool packed) {
    // The lock comes first: it may find the window resized, which moves the clip box.
    const ScopedBufferAccess access(ctx, drawPixelsAccessMask(ctx, format));
    GlPixelSpan span;
    __glDescribeDrawPixels(ctx, &span, width, height, format, type, pixels);
    // Without a row length the span's width stands in for it, so this must run before clipping can
    // narrow the span. The layout comes last because it turns the final skips into an address.
    __glApplyUnpackState(ctx, &span, packed);
    if (!__glClipPixelRect(ctx, &span)) return;
    __glComputeSrcImageLayout(&span);
    __glRunDrawPixelsSpans(ctx, &span);
}

void __glShadePixelFragment(GlColorBuffer* buffer, const GlFragment* fragment) {
    GlContext* ctx = buffer->head.context;
    // Shading changes the fragment and the caller's is const, so a copy is shaded and stored.
    GlFragment shaded = *fragment;
    shadeAtRasterPos(ctx, &shaded);
    ctx->procs.storeFragment(buffer, &shaded);
}

}  // namespace sarne
