// The working state of the generic rasteriser: the edge walkers of the triangle being filled, the values at the first
// pixel of the current span or line with their steps, and the arrays in which the stages hand pixels to each other.
#pragma once

#include "base.h"
#include "raster_flags.h"
#include "vertex.h"

namespace sarne {

struct GlColorBuffer;

constexpr int kPixelsPerMaskWord = 32;
constexpr uint32_t kFirstPixelBit = 0x80000000;  // pixel i is bit 31 - i % 32 of mask word i / 32

// The viewport is at most 2048 pixels across, but a line from one of its edges to the other can touch one pixel more.
constexpr int kSpanMaskWords = 2048 / kPixelsPerMaskWord + 1;
constexpr int kMaxSpanPixels = kSpanMaskWords * kPixelsPerMaskWord;

// Edges and lines keep their position inside a pixel in 1.31 fixed point. A carry and a borrow both show in bit 31.
constexpr float kFractionOne = 0x1p31f;
constexpr uint32_t kFractionCarry = 0x80000000;

// Walks down an edge. A step moves `x` by `bigStep` when the fraction carries or borrows, else by `smallStep`.
struct GlEdge {
    int32_t smallStep;
    int32_t bigStep;
    int32_t fractionStep;
    int32_t x;
    uint32_t fraction;
};

// The texture values that are linear in window space: s/w, t/w and q/w. The level of detail is not among them: it
// grows with the square of the distance, and is measured at each fragment from these and their gradients.
struct GlTextureTerms {
    float s, t, q;

    float& operator[](int term) { return reinterpret_cast<float*>(this)[term]; }
    const float& operator[](int term) const { return reinterpret_cast<const float*>(this)[term]; }
};

constexpr int kTextureTermCount = 3;
static_assert(sizeof(GlTextureTerms) == kTextureTermCount * sizeof(float));

// Depth takes all of 32 bits, so it is interpolated in 64: an overshoot then saturates instead of wrapping around.
using GlWideDepth = int64_t;

constexpr int kFaceNone = 2;  // `cullFace` while culling is off

// The low four bits of GL_POINT, GL_LINE and GL_FILL.
enum : uint8_t {
    kPolygonModePoint = 0,
    kPolygonModeLine = 1,
    kPolygonModeFill = 2,
    kPolygonModeBits = 0xF,
};

struct GlSpanState {
    GlEdge leftEdge;  // the values below follow this edge
    GlEdge rightEdge;

    // The first pixel of the span
    int32_t x, y;
    GlWideDepth z;
    GlColor color;
    GlTextureTerms texture;
    float fog;  // the fog factor, or eye-space z under the fog hint GL_NICEST
    int32_t length;

    // How each value changes with the left edge's two steps, and from one column or row to the next
    GlColor colorSmallStep, colorBigStep;
    GlColor colorDx, colorDy;
    GlWideDepth zSmallStep, zBigStep;
    GlWideDepth zDx, zDx32;
    float zSlopeY, zSlopeX;
    GlTextureTerms textureSmallStep, textureBigStep;
    GlTextureTerms textureDx, textureDy;
    float fogSmallStep, fogBigStep;
    float fogDy, fogDx;

    GlRasterFlags rasterFlags;

    // The first pixel's depth element and stencil byte. Integers, because an edge runs on outside the buffer.
    uintptr_t depthAddress;
    int32_t depthBigStep, depthSmallStep;
    uintptr_t stencilAddress;
    int32_t stencilBigStep, stencilSmallStep;

    GlColor* colors;         // kMaxSpanPixels entries
    GlColor* fetchedColors;  // as many; also the spare array of whoever needs to put colours aside
    uint32_t* mask;          // kSpanMaskWords; a set bit is a live pixel, and none is valid until a stage writes them
    bool allRejected;
    GlColorBuffer* colorBuffer;  // where the store stage writes

    // Polygon offset can push a span's depth out of range; these tell where along the span it enters and leaves
    double offsetZ;
    uint32_t clampStart, clampEnd;  // the limits that hold before it enters and after it leaves
    float pixelsToLimit;            // from the first pixel to where it leaves
    float pixelsFullRange;          // from where it enters to where it leaves
    float pixelsToLimitBigStep, pixelsToLimitSmallStep;

    // Set by the triangle choosers
    uint8_t faceOfArea[2];   // the face of a triangle whose signed area is negative, and is not
    uint8_t polygonMode[2];  // by face
    uint8_t cullFace;
    bool fillLacksOffset;  // `procs.fillTriangle` is the chip's, which applies no polygon offset
};

}  // namespace sarne
