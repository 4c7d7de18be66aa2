// A context's view of one colour surface: how colours map to its pixels, and the procedures that store, read and clear.
#pragma once

#include "base.h"
#include "clip_state.h"
#include "drawable.h"
#include "fragment.h"
#include "procs.h"

namespace sarne {

using GlReadPixelProc = void (*)(GlColorBuffer* buffer, int x, int y, GlColor* color);
using GlClearFillProc = void (*)(GlColorBuffer* buffer, const GlClipBox& box);

// Signed, with 32767 for 1.0.
struct GlAccumPixel {
    int16_t channel[4];
};

// The procedures take window coordinates with the bias, and colours in colour-buffer units.
struct GlColorBuffer {
    GlBufferHead head;

    int32_t redMax, greenMax, blueMax;  // `redMax` is the largest index of a colour-index buffer
    bool genericColorStages;            // asks for blending and masking as stages of their own; no buffer does
    const uint8_t* alphaTestTable;      // front buffer only: non-zero for each alpha level that passes
    float redScale, greenScale, blueScale;
    int32_t redClamp, greenClamp, blueClamp;
    uint32_t redShift, greenShift, blueShift, alphaShift;
    float alphaScale;  // 255 when the pixels hold no alpha
    int32_t alphaMax;
    GlColor inverseScale;
    uint32_t writeMask;  // the bits that a store may change; none under GL_NONE
    uint32_t keepMask;   // the other channel bits

    void (*chooseProcs)(GlContext* ctx, GlColorBuffer* buffer);
    GlStoreFragmentProc storeFragment;
    GlReadPixelProc readPixel;
    GlReadPixelProc readPixelAlt;
    void (*readPixels)(GlColorBuffer* buffer, int x, int y, GlColor* colors, int count);
    void (*storeAccumPixels)(GlColorBuffer* buffer, int x, int y, const GlAccumPixel* values, float factor, int count);
    GlStageProc storeSpan;
    GlStageProc storeSpanMasked;
    GlStageProc fetchSpan;
    GlStageProc fetchSpanMasked;
    int32_t spanletFormat;
    void (*clear)(GlColorBuffer* buffer);
    GlClearFillProc clearFill;
};

}  // namespace sarne
