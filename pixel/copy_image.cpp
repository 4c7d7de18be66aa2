// From memory to memory: texture images and palettes on their way in and out, and the polygon stipple on its way out.
#include <algorithm>

#include "pixel/byte_stages.h"
#include "pixel/pixel_procs.h"
#include "pixel/row_runner.h"
#include "pixel/stage_builder.h"

namespace sarne {
namespace {

// A palette may be wider than the buffers, so rows go through in pieces. Each piece is whole bytes of a bitmap.
template <int stageCount>
void copyImageRows(GlContext* ctx, GlPixelSpan* span) {
    const RowBuffers<2> buffers(ctx, kStackRowPixels);
    GlImageSide &src = span->src, &dst = span->dst;
    const int32_t width = span->width;
    for (int32_t row = 0; row < span->height; ++row, src.nextRow(), dst.nextRow()) {
        for (int32_t done = 0; done < width; done += span->width) {
            span->width = std::min(width - done, kStackRowPixels);
            runStages<stageCount>(ctx, span, src.rowAddress + src.bytesBefore(done), buffers.row(0), buffers.row(1),
                                  dst.rowAddress + dst.bytesBefore(done));
        }
    }
    span->width = width;
}

constexpr GlRowRunner __glCopyImageRows1 = copyImageRows<1>;
constexpr GlRowRunner __glCopyImageRows2 = copyImageRows<2>;
constexpr GlRowRunner __glCopyImageRowsN = copyImageRows<kAnyStageCount>;

}  // namespace

void __glDoCopyImage(GlContext* ctx, GlPixelSpan* span, bool applyTransfer) {
    if (!__glChoosePixelSpanModifiers(ctx, span, {PixelOperation::kMemoryToMemory, applyTransfer})) return;
    if (span->stageCount == 0) span->stages[span->stageCount++] = __glSpanCopyBytes;
    runnerFor(span, nullptr, __glCopyImageRows1, __glCopyImageRows2, __glCopyImageRowsN)(ctx, span);
}

void __glDoCopyImageFromTexels(GlContext* ctx, GlTextureObject*, GlPixelSpan* span, bool applyTransfer) {
    __glDoCopyImage(ctx, span, applyTransfer);
}

void __glDoCopyImageToTexels(GlContext* ctx, GlTextureObject*, GlPixelSpan* span, bool applyTransfer) {
    __glDoCopyImage(ctx, span, applyTransfer);
}

}  // namespace sarne
