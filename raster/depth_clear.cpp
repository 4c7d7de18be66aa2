// Clearing the depth buffer, by filling it or, with 17 to 24 bits, by moving on to the next epoch.
//
// While the epochs descend, everything from an older one compares as greater than any new depth, which is as good as a
// clear to 1; while they ascend it compares as less. Whichever way they run, mirroring the depth range makes it the
// clear that was asked for. After a full clear the epochs descend from 0xFE to 0x00; from then on they ascend from 0x80
// to 0xFF and descend from 0x7F to 0x00 in turn. Each fast clear also rewrites 1/128 of the rows, so that by the end of
// a run every element is from that run, and on the right side of all epochs of the next.
#include <algorithm>

#include "fpu.h"
#include "geometry/viewport.h"
#include "icd/buffer_lock.h"
#include "raster/clear_box.h"
#include "raster/depth.h"

namespace sarne {
namespace {

constexpr int kEpochShift = 24;
constexpr int kEpochsPerRun = 128;
constexpr uint32_t kAscendingStart = 0x80000000;
constexpr uint32_t kDescendingStart = 0x7F000000;

GLenum mirrorImage(GLenum func) {
    switch (func) {
    case GL_LESS: return GL_GREATER;
    case GL_LEQUAL: return GL_GEQUAL;
    case GL_GREATER: return GL_LESS;
    case GL_GEQUAL: return GL_LEQUAL;
    default: return func;
    }
}

// Only for a clear of the whole surface: what it holds means nothing afterwards.
void setMirrored(GlDepthBuffer* buffer, bool mirrored) {
    if (buffer->encoding->mirrored == mirrored) return;
    GlContext* ctx = buffer->head.context;
    buffer->encoding->mirrored = mirrored;
    __glReapplyDepthRange(ctx);
    float& rasterDepth = ctx->state.current.rasterPos.window.z;
    rasterDepth = buffer->maxDepth - rasterDepth;
    markDirty(ctx, kDirtyDepth);
}

uint32_t __glComputeDepthClearValue(GlDepthBuffer* buffer) {
    __glFlipDepthRange(buffer);
    const double depth = buffer->head.context->state.depth.clearValue;
    return buffer->encoding->encode(truncToInt64(buffer->maxDepth * (buffer->mirrored() ? 1 - depth : depth)));
}

void fillDepth(GlDepthBuffer* buffer, const GlClipBox& box, uint32_t value) {
    GlContext* ctx = buffer->head.context;
    const ScopedBufferAccess access(ctx, kBufferDepth);
    ctx->procs.flushHw(ctx);
    // Locking the surface can bring a change of display to light, and with it a smaller window.
    fillBox(ctx, *buffer->head.surface, overlap(box, ctx->clip.box), value);
}

// The row, counted from the top of the box, at which a band starts and the band before it ends.
int bandBoundary(const GlClipBox& box, int band) {
    const int pixelsPerBand = box.width() * box.height() / kEpochsPerRun;
    return std::min(band * pixelsPerBand / box.width(), box.height() - 1);
}

// A band that does not get beyond its first row writes nothing, and rounding can leave the last rows of a narrow box
// to no band at all.
bool bandsCover(const GlClipBox& box) {
    return box.height() > 1 && bandBoundary(box, kEpochsPerRun) == box.height() - 1;
}

void clearByEpoch(GlDepthBuffer* buffer, const GlClipBox& box) {
    GlDepthEncoding& encoding = *buffer->encoding;
    encoding.base += encoding.step;
    encoding.runEnded = encoding.base == (encoding.step == kEpochsDescend ? kFirstEpoch : 0);
    __glFlipDepthRange(buffer);
    const bool clearsToFar = buffer->head.context->state.depth.clearValue == 1;
    setMirrored(buffer, clearsToFar != (encoding.step == kEpochsDescend));
    const uint32_t value = __glComputeDepthClearValue(buffer);

    const int band = (encoding.base >> kEpochShift) % kEpochsPerRun;
    const int first = bandBoundary(box, band), last = bandBoundary(box, band + 1);
    if (first != last) fillDepth(buffer, {box.x0, box.y0 + first, box.x1, box.y0 + last + 1}, value);
}

void restartEpochs(GlDepthBuffer* buffer) {
    buffer->encoding->base = kFirstEpoch;
    buffer->encoding->step = kEpochsDescend;
    setMirrored(buffer, false);
}

// A clear of a part keeps the epoch, because the rest of the surface still counts.
void clearByFilling(GlDepthBuffer* buffer, const GlClipBox& box, bool whole) {
    GlBuffer& surface = *buffer->head.surface;
    if (whole && buffer->encoding->step != 0) restartEpochs(buffer);
    const uint32_t value = __glComputeDepthClearValue(buffer);
    if (surface.clear) return fillBySurface(buffer->head.context, surface, box, value);
    fillDepth(buffer, box, value);
    if (whole) buffer->encoding->needsFullClear = false;
}

}  // namespace

void updateFastClearAllowed(GlDepthBuffer* buffer) {
    const GlDepthState& depth = buffer->head.context->state.depth;
    const bool nearerWins = depth.func == GL_LESS || depth.func == GL_LEQUAL;
    const bool fartherWins = depth.func == GL_GREATER || depth.func == GL_GEQUAL;
    buffer->encoding->fastClearAllowed = buffer->encoding->step != 0 && ((nearerWins && depth.clearValue == 1) ||
                                                                         (fartherWins && depth.clearValue == 0));
}

void __glFlipDepthRange(GlDepthBuffer* buffer) {
    GlDepthEncoding& encoding = *buffer->encoding;
    if (encoding.runEnded) {
        const bool descended = encoding.step == kEpochsDescend;
        encoding.base = descended ? kAscendingStart : kDescendingStart;
        encoding.step = descended ? kEpochsAscend : kEpochsDescend;
        encoding.runEnded = false;
    }
    const GLenum func = buffer->head.context->state.depth.func;
    buffer->depthFunc = encoding.mirrored ? mirrorImage(func) : func;
}

void __glClearDepthBuffer(GlDepthBuffer* buffer) {
    GlContext* ctx = buffer->head.context;
    if (!ctx->state.depth.writeMask) return;
    const ScopedDrawableLock lock(ctx);
    const GlClipBox box = ctx->clip.box;
    if (box.empty()) return;

    updateFastClearAllowed(buffer);
    const GlDepthEncoding& encoding = *buffer->encoding;
    const bool whole = box.width() == ctx->drawableInfo.width && box.height() == ctx->drawableInfo.height;
    if (whole && encoding.fastClearAllowed && !encoding.needsFullClear && bandsCover(box)) {
        clearByEpoch(buffer, box);
    } else {
        clearByFilling(buffer, box, whole);
    }
}

}  // namespace sarne
