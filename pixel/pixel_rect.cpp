// Describes, clips and zooms the rectangles of the pixel commands.
#include "pixel/pixel_rect.h"

#include <cmath>

#include "context.h"
#include "pixel/image_layout.h"
#include "pixel/zoom.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

// Prepares a GlPixelSpan for the commands that draw, read and copy pixels. The describing
// functions set position, size, zoom and the two image sides; the clipping functions then cut the
// rectangle to the window and the readable area, moving starts and skips to match. The zoom runs
// come last, because they are computed from the clipped columns. All results travel in the span,
// and a clipping function that returns false means that no pixel is left.
GlImageSide frameBufferSide(GLenum format, int32_t width) { return ownImageSide(format, GL_FLOAT, nullptr, width); }

void placeAtRasterPos(GlContext* ctx, GlPixelSpan* span) {
    const GlVertex& rasterPos = ctx->state.current.rasterPos;
    const GlPixelTransfer& transfer = ctx->state.pixel.transfer;
    span->startX = rasterPos.window.x;
    // An inverted window y has epsilon taken off already; adding it otherwise makes both row orders break ties alike.
    span->startY = rasterPos.window.y + (ctx->yInverted ? 0.0 : ctx->window.epsilon);
    span->depthValue = fragmentDepth(ctx, double{rasterPos.window.z} * ctx->drawableInfo.depthScale);
    span->zoomX = transfer.zoomX;
    // In an inverted window rows count downwards, so an image that grows upwards needs the
    // opposite sign.
    span->zoomY = ctx->yInverted ? -transfer.zoomY : transfer.zoomY;
    // A zoom of 0 gets the step -1, which does no harm: clipAxis finds no window pixel for it and
    // rejects the image.
    span->xStep = span->zoomX > 0 ? 1 : -1;
    span->yStep = span->zoomY > 0 ? 1 : -1;
}

// What is left of one direction of a zoomed image.
struct ClippedAxis {
    // The biased position of the first source pixel that is left, from which later edges are
    // measured.
    double start;
    int32_t first, length;   // in the window
    int32_t skipped, count;  // in the image
};

// A window pixel belongs to the source pixel that covers its centre. Adding just under a half to the image's edge
// turns that test into rounding down. The window pixels from `low` up to, but without, `high` may be written.
bool clipAxis(const GlContext* ctx, double edge, float zoom, int32_t count, int32_t low, int32_t high,
              ClippedAxis* clipped) {
    if (!std::isfinite(zoom)) return false;
    const bool forward = zoom > 0;
    const int32_t step = forward ? 1 : -1;
    // A mirrored image begins one pixel before its edge. With edge 10, zoom -1 and 4 pixels, the
    // start is just under 9.5, and the window pixels are 9 down to 6.
    const double start = edge + ctx->window.halfMinusEpsilon - !forward;
    const auto windowPixel = [&](double position) {
        // The end is exclusive in the direction of travel, so for a mirrored image both limits
        // move down by one. Clamping in 64 bits comes before the narrowing cast.
        return static_cast<int32_t>(std::clamp<int64_t>(floorSaturated(position), low - !forward, high - !forward));
    };
    // The inverse of windowPixel: the last source pixel whose run has begun at window pixel `at`.
    // Forwards this is a ceiling less one, written with a negated floor; mirrored, a plain floor
    // does.
    const auto sourcePixel = [&](int32_t at) {
        const int64_t pixel =
            forward ? -floorSaturated((start - at - 1) / zoom) - 1 : floorSaturated((at - start) / zoom);
        return static_cast<int32_t>(std::clamp<int64_t>(pixel, 0, count - 1));
    };

    // Must precede the calls below, since std::clamp needs ordered limits.
    if (low >= high) return false;
    const int32_t first = windowPixel(start), end = windowPixel(start + double{zoom} * count);
    // Also catches an image shrunk so far that it covers no pixel centre.
    if ((end - first) * step <= 0) return false;
    // With edge 10, zoom 2, 4 pixels and `low` 12, `first` is 12 and one source pixel is skipped;
    // six window pixels from three source pixels are left.
    const int32_t skipped = sourcePixel(first);
    *clipped = {start + double{zoom} * skipped, first, (end - first) * step, skipped,
                sourcePixel(end - step) + 1 - skipped};
    return true;
}

// Cuts `count` pixels that run from `position` in the direction `step` to the `size` pixels from `origin` on.
bool clipRead(int64_t& position, int32_t& count, uint32_t& skip, int32_t step, int32_t origin, int32_t size) {
    // How many pixels lie before the area in the direction of travel. From -3 with step 1, origin
    // 0 and 10 pixels, 3 are outside, and in a wide enough area 7 are left, starting at 0.
    const int64_t outside = std::max<int64_t>(0, step > 0 ? origin - position : position - (origin + size - 1));
    const int64_t inside = position + outside * step;
    const int64_t left = std::min(count - outside, step > 0 ? origin + size - inside : inside - origin + 1);
    // Nothing has been written yet, so a rejected axis keeps its values.
    if (left <= 0) return false;
    position = inside;
    count = static_cast<int32_t>(left);
    skip += static_cast<uint32_t>(outside);
    return true;
}

// Whether two runs of pixels, each given by its first pixel, its length and its direction, have a pixel in common.
bool intersect(int64_t firstA, int32_t lengthA, int32_t stepA, int64_t firstB, int32_t lengthB, int32_t stepB) {
    // Turns a descending run into its lowest pixel, so that both runs compare as half-open
    // intervals.
    const int64_t lowA = stepA > 0 ? firstA : firstA - lengthA + 1;
    const int64_t lowB = stepB > 0 ? firstB : firstB - lengthB + 1;
    return lowA < lowB + lengthB && lowB < lowA + lengthA;
}

// When shrinking, some source pixels cover no column. Those that do are kept, and each run is the
// distance to the next kept pixel: keeping 0, 2 and 4 gives 2, 2, 1. Pixel 0 is kept unseen,
// because clipping starts the image at the pixel of the first column.
int32_t computeShrinkingRuns(GlPixelSpan* span) {
    const ZoomedAxis columns = zoomedColumns(span);
    int32_t kept = 1, lastKept = 0;
    for (int32_t pixel = 1, column = columns.edge(1); pixel < span->width && kept < span->columns; ++pixel) {
        const int32_t next = columns.edge(pixel + 1);
        if (next == column) continue;
        column = next;
        // Closes the run of the previously kept pixel, hence the index one lower.
        span->runs[kept++ - 1] = pixel - lastKept;
        lastKept = pixel;
    }
    // The last kept pixel has no successor, so its run is simply 1.
    span->runs[kept - 1] = 1;
    return kept;
}

void computeMagnifyingRuns(GlPixelSpan* span) {
    const ZoomedAxis columns = zoomedColumns(span);
    for (int32_t pixel = 0, column = columns.first; pixel < span->width; ++pixel) {
        // The last pixel may have been cut by the window, so its run ends at the clipped end
        // rather than at its own edge.
        const int32_t next = pixel + 1 < span->width ? columns.edge(pixel + 1) : columns.end;
        span->runs[pixel] = next - column;
        column = next;
    }
}

}  // namespace

void __glDescribeDrawPixels(GlContext* ctx, GlPixelSpan* span, GLsizei width, GLsizei height, GLenum format,
                            GLenum type, const void* pixels) {
    placeAtRasterPos(ctx, span);
    span->width = width;
    span->height = height;
    span->src = ownImageSide(format, type, const_cast<void*>(pixels), width);
    // Indices drawn into an RGBA buffer leave the stages as colours, so the destination side is
    // RGBA then.
    span->dst = frameBufferSide(format == GL_COLOR_INDEX && ctx->format.rgbaMode ? GL_RGBA : format, width);
    span->resetModes();
}

void __glDescribeBufferRect(GlContext* ctx, GlPixelSpan* span, GLint x, GLint y, GLsizei width, GLsizei height) {
    span->readX = int64_t{x} + ctx->window.biasX;
    // Row 0 of an inverted window is the last one in storage: with height 100, y 0 becomes 99. The
    // sums are made in 64 bits, so extreme coordinates from the caller cannot overflow.
    span->readY = (ctx->yInverted ? int64_t{ctx->drawableInfo.height} - 1 - y : y) + int64_t{ctx->window.biasY};
    span->width = width;
    span->height = height;
    span->zoomX = 1;
    span->startX = 0;
    span->src = frameBufferSide(ctx->format.rgbaMode ? GL_RGBA : GL_COLOR_INDEX, width);
    span->resetModes();
}

void __glDescribeReadPixels(GlContext* ctx, GlPixelSpan* span, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, void* pixels) {
    __glDescribeBufferRect(ctx, span, x, y, width, height);
    __glDescribePackImage(ctx, span, width, height, format, type, pixels);
}

void __glDescribeCopyPixels(GlContext* ctx, GlPixelSpan* span, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format) {
    __glDescribeBufferRect(ctx, span, x, y, width, height);
    // Must follow __glDescribeBufferRect, whose unit zoom and zero start it replaces.
    placeAtRasterPos(ctx, span);
    span->dst = frameBufferSide(format, width);
}

bool __glClipPixelRect(GlContext* ctx, GlPixelSpan* span) {
    const GlClipBox& box = ctx->clip.box;
    ClippedAxis x, y;
    // Both axes are worked out before the span changes, so a rejected rectangle leaves it
    // untouched.
    if (!clipAxis(ctx, span->startX, span->zoomX, span->width, box.x0, box.x1, &x) ||
        !clipAxis(ctx, span->startY, span->zoomY, span->height, box.y0, box.y1, &y)) {
        return false;
    }
    span->startX = x.start;
    span->firstColumn = x.first;
    span->columns = x.length;
    span->endColumn = x.first + x.length * span->xStep;
    // Adds to the skip instead of setting it, as the side may already carry one from the pixel
    // store.
    span->src.skipPixels += x.skipped;
    span->width = x.count;

    span->startY = y.start;
    span->currentRow = y.first;
    span->rowsLeft = y.length;
    span->src.skipRows += y.skipped;
    span->height = y.count;
    return true;
}

// The columns may already be cut when the rows turn out to be empty, so the span is of no use
// after false.
bool __glClipReadRect(GlContext* ctx, GlPixelSpan* span) {
    const GlDrawableInfo& drawable = ctx->drawableInfo;
    return clipRead(span->readX, span->width, span->dst.skipPixels, 1, ctx->window.biasX, drawable.width) &&
           clipRead(span->readY, span->height, span->dst.skipRows, ctx->yStep, ctx->window.biasY, drawable.height);
}

bool __glClipCopyRect(GlContext* ctx, GlPixelSpan* span) {
    // The skips serve as counters here: the destination's collect what the read area cuts off, the
    // source's what the window cuts off. Both must start at 0.
    span->src.skipPixels = span->src.skipRows = span->dst.skipPixels = span->dst.skipRows = 0;
    if (!__glClipReadRect(ctx, span)) return false;
    // Pixels lost at the start of the read shift the drawn image by their zoomed size: 3 lost
    // columns at zoom 2 move it by 6.
    span->startX += double{span->zoomX} * span->dst.skipPixels;
    span->startY += double{span->zoomY} * span->dst.skipRows;

    if (!__glClipPixelRect(ctx, span)) return false;
    // The window clip dropped leading source pixels, so reading begins that much later.
    span->readX += span->src.skipPixels;
    span->readY += int64_t{span->src.skipRows} * ctx->yStep;

    // Compares the rectangle read with the one written, both after clipping. They overlap only if
    // they meet in columns and in rows.
    span->overlap = intersect(span->readX, span->width, 1, span->firstColumn, span->columns, span->xStep) &&
                    intersect(span->readY, span->height, ctx->yStep, span->currentRow, span->rowsLeft, span->yStep);
    return true;
}

void __glComputeZoomRuns(GlContext*, GlPixelSpan* span) {
    // After shrinking, the width counts kept pixels. Otherwise it is held to the number of
    // columns, as no more pixels than that can show.
    span->width = shrinks(span->zoomX) ? computeShrinkingRuns(span) : std::min(span->width, span->columns);
    if (magnifies(span->zoomX)) computeMagnifyingRuns(span);
}

}  // namespace sarne
