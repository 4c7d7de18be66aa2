// The span record, which a triangle set-up builds on its stack and hands to the row walk and to every spanlet.
// Generated code addresses it by displacement, so every offset is fixed.
//
// A row is drawn in chunks of at most 32 pixels. A spanlet gets the record and a coverage mask whose bit 31 - i stands
// for the pixel i steps along the row. Rows are walked away from the long edge; when that is leftward, every column and
// every x step is held negated, so that a row always runs from `xLong` up to `xShort`.
#pragma once

#include "base.h"
#include "span_state.h"

namespace sarne {

constexpr int32_t kChunkPixels = 32;

// A buffer address, a depth or a signed 16.16 attribute. The values are unsigned because stepping them may wrap.
struct GlSpanIter {
    uint32_t current;    // at the chunk's first pixel
    uint32_t edge;       // at the row's first pixel
    int32_t xStep;       // per pixel, in walk direction
    int32_t chunkStep;   // 32 x xStep
    int32_t rowStep[2];  // of `edge`, when the long edge takes its small and its big column step
};

// A perspective texture coordinate.
struct GlSpanFloatIter {
    float current;
    float edge;
    float xStep;
    float chunkStep;
    float step16;
    float rowStep[2];
    float yStep;  // per row at a constant column
};

struct GlSpan {
    float area;  // twice the signed area; only generated code uses it
    int32_t x;   // walk column of the chunk's first pixel, without the window bias
    int32_t y;
    int32_t yStart;   // first row of the half in hand
    int32_t yBottom;  // first row below the triangle
    int32_t yEnd;     // first row below the half in hand

    // The three edge walkers. A step pair holds the slope truncated toward zero and the next integer away from zero;
    // fractions are 0.31, and a fraction that carries into bit 31 selects the second step.
    int32_t xLong;   // the row's first pixel
    int32_t xShort;  // just past its last pixel
    int32_t xLower;  // the same for the lower edge, on its first row
    int32_t longStep[2], shortStep[2], lowerStep[2];
    uint32_t longFrac, shortFrac, lowerFrac;
    int32_t longFracStep, shortFracStep, lowerFracStep;
    int32_t pixelStep;  // +1 or -1

    float fogUnit;  // the eye distance that 1.0 in `fog` stands for; exact fog only

    GlSpanIter colorAddr;
    GlSpanIter depthAddr;
    GlSpanIter stencilAddr;
    uint32_t stencilPass;  // the chunk's pixels that passed the stencil test
    GlSpanIter fog;        // the factor x 255, or for exact fog the eye z
    GlSpanIter z;
    union {
        GlSpanIter red;  // in colour-buffer units, like green and blue; or the colour index
        struct {
            uint32_t flatRed;    // red.current
            uint32_t flatPixel;  // a flat colour is not stepped, so red.edge is free to hold it packed
        };
    };
    GlSpanIter green;
    GlSpanIter blue;
    GlSpanIter alpha;  // 0 to 255

    // Affine texture coordinates. The perspective fetches use the two x steps as scratch.
    GlSpanIter s;
    GlSpanIter t;
    uint32_t unused0[6];
    GlSpanIter q;  // 8.24; only the MMX loop uses it
    uint32_t unused1[4];

    GlSpanFloatIter sOverW;
    GlSpanFloatIter tOverW;
    GlSpanFloatIter qOverW;
    uint32_t unused2[7];

    // Texture level 0; the sizes include the border.
    const void* texels;
    int32_t texWidth, texLog2Width;
    int32_t texHeight, texLog2Height;

    union {
        uint8_t colors[kChunkPixels][4];  // red, green, blue, alpha of every position, covered or not
        uint32_t indexes[kChunkPixels];   // or its colour index, 16.16
    };
    uint8_t texelBuffer[4 * kChunkPixels];  // 1, 3 or 4 bytes for each covered pixel, without gaps

    const uint32_t* ditherBase;  // the forward or the backward table
    const uint32_t* ditherRow;   // the word of the pixel in hand

    GlSpanIter colorAddr2;  // the front buffer, when both are drawn
    int32_t polygonOffset;  // in depth units
    GlContext* context;
};

static_assert(sizeof(GlSpan) == 864);
static_assert(offsetof(GlSpan, longStep) == 0x24 && offsetof(GlSpan, pixelStep) == 0x54);
static_assert(offsetof(GlSpan, colorAddr) == 0x5C && offsetof(GlSpan, stencilPass) == 0xA4);
static_assert(offsetof(GlSpan, red) == 0xD8 && offsetof(GlSpan, flatPixel) == 0xDC);
static_assert(offsetof(GlSpan, s) == 0x138 && offsetof(GlSpan, q) == 0x180);
static_assert(offsetof(GlSpan, sOverW) == 0x1A8 && offsetof(GlSpan, texels) == 0x224);
static_assert(offsetof(GlSpan, colors) == 0x238 && offsetof(GlSpan, texelBuffer) == 0x2B8);
static_assert(offsetof(GlSpan, ditherBase) == 0x338 && offsetof(GlSpan, context) == 0x35C);

// The pixel layouts that the fast path knows. The numbers index the spanlet tables.
enum GlSpanletFormat : int32_t {
    kSpanFormatNone = 0,
    kSpanFormatCi8 = 1,
    kSpanFormatRgb332 = 2,
    kSpanFormatRgb555 = 4,
    kSpanFormatRgb565 = 5,
    kSpanFormatArgb1555 = 6,
    kSpanFormatRgb888 = 7,
    kSpanFormatXrgb8888 = 10,
    kSpanFormatArgb8888 = 13,
    kSpanFormatCount = 16,
};

}  // namespace sarne
