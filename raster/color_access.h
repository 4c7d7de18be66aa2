// What the RGBA and the colour-index buffers share.
#pragma once

#include "context.h"
#include "icd/clip_rects.h"
#include "raster/pixel_packing.h"

namespace sarne {

// Whether a store must leave the pixel to another window. While both buffers are drawn this holds for the back one too.
inline bool isCovered(GlContext* ctx, int x, int y) {
    return (ctx->span.rasterFlags & kRasterFrontBuffer) && !__wglPointInClipRects(ctx, x, y);
}

// Whether the pixel shows another window, and so reads as zero.
inline bool isHidden(const GlColorBuffer* buffer, int x, int y) {
    GlContext* ctx = buffer->head.context;
    return buffer == &ctx->frontBuffer && !__wglPointIsVisible(ctx, x, y);
}

inline float fragmentDitherOffset(const GlContext* ctx, int x, int y) {
    return ctx->span.rasterFlags & kRasterDither ? ditherOffset(x, y) : 0;
}

// Sets up the head, and the procedures that do not depend on the format.
void setupColorBuffer(GlColorBuffer* buffer, GlReadPixelProc readPixel);

// Splits the channel bits into `writeMask` and `keepMask`. Under GL_NONE nothing is writable.
void setWriteMasks(const GlContext* ctx, GlColorBuffer* buffer, uint32_t channelBits, uint32_t enabledBits);

// Installs a fragment store, or none at all if it could change nothing: under GL_NONE the surface is not even locked.
void setFragmentStore(GlColorBuffer* buffer, GlStoreFragmentProc store);

// The span stores that hand each pixel to `storeFragment`.
bool storeSpanByFragments(GlContext* ctx);
bool storeSpanByFragmentsMasked(GlContext* ctx);

}  // namespace sarne
