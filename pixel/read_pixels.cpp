// From the frame buffer into memory: glReadPixels, and the copies into textures and palettes.
#include "icd/buffer_lock.h"
#include "pixel/image_layout.h"
#include "pixel/pixel_procs.h"
#include "pixel/pixel_rect.h"
#include "pixel/row_runner.h"
#include "pixel/stage_builder.h"

namespace sarne {
namespace {

template <int stageCount>
void readPixelRows(GlContext* ctx, GlPixelSpan* span) {
    const RowBuffers<2> buffers(ctx, span->width);
    if (!buffers) return;
    for (int32_t row = 0; row < span->height; ++row, span->readY += ctx->yStep, span->dst.nextRow()) {
        span->reader(ctx, span, stageCount == 0 ? span->dst.rowAddress : buffers.row(0));
        runStages<stageCount>(ctx, span, buffers.row(0), buffers.row(1), buffers.row(0), span->dst.rowAddress);
    }
}

constexpr GlRowRunner __glReadPixelRows0 = readPixelRows<0>;
constexpr GlRowRunner __glReadPixelRows1 = readPixelRows<1>;
constexpr GlRowRunner __glReadPixelRows2 = readPixelRows<2>;
constexpr GlRowRunner __glReadPixelRowsN = readPixelRows<kAnyStageCount>;

void __glRunReadPixelsSpans(GlContext* ctx, GlPixelSpan* span, PixelOperation operation) {
    if (!__glChoosePixelSpanModifiers(ctx, span, {operation})) return;
    runnerFor(span, __glReadPixelRows0, __glReadPixelRows1, __glReadPixelRows2, __glReadPixelRowsN)(ctx, span);
}

}  // namespace

uint32_t readPixelsAccessMask(const GlContext* ctx, GLenum format) {
    if (format == GL_STENCIL_INDEX) return kBufferStencil;
    return format == GL_DEPTH_COMPONENT ? kBufferDepth : ctx->bufferAccess.readMask;
}

void __glDoReadPixels(GlContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      void* pixels) {
    const ScopedBufferAccess access(ctx, readPixelsAccessMask(ctx, format));
    GlPixelSpan span;
    __glDescribeReadPixels(ctx, &span, x, y, width, height, format, type, pixels);
    if (!__glClipReadRect(ctx, &span)) return;
    __glComputeDstImageLayout(&span);
    __glRunReadPixelsSpans(ctx, &span, PixelOperation::kRead);
}

void __glDoReadImage(GlContext* ctx, GlTextureObject*, GlPixelSpan* span) {
    __glRunReadPixelsSpans(ctx, span, PixelOperation::kBufferToMemory);
}

}  // namespace sarne
