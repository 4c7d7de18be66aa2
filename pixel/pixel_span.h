// The record that describes one transfer of a pixel rectangle: where the rows come from, where they go, and the list
// of stages that each row passes through on the way.
#pragma once

#include "base.h"
#include "procs.h"

namespace sarne {

// Texel layouts that share the format and type fields with the GL enumerants. No application can name them.
constexpr GLenum kFormatTwo = 1;  // luminance then alpha, with the luminance standing for red alone
constexpr GLenum kTypeRgb565 = 0;
constexpr GLenum kTypeRgb555 = 1;  // the top bit is always set
constexpr GLenum kTypeArgb1555 = 2;
constexpr GLenum kTypeArgb4444 = 3;

// The format under which texture storage keeps the same components.
constexpr GLenum luminanceAsRed(GLenum format) {
    return format == GL_LUMINANCE ? GL_RED : format == GL_LUMINANCE_ALPHA ? kFormatTwo : format;
}

// One end of a transfer.
struct GlImageSide {
    GLenum format, type;
    void* base;  // null for the frame buffer

    // Derived by the layout routines.
    uint8_t* rowAddress;
    uint32_t rowStride;
    int32_t pixelSize, components, elementSize;
    bool directCopy;    // components can be addressed in place
    int32_t bitOffset;  // of a bitmap row's first pixel

    // The pixel store; clipping adds to the skips.
    bool swapBytes, lsbFirst;
    uint32_t skipPixels, skipRows, rowLength, alignment;

    // Whole bytes from the start of a row to one of its pixels.
    uint32_t bytesBefore(uint32_t pixel) const { return type == GL_BITMAP ? pixel / 8 : pixel * pixelSize; }

    // Steps as an integer, because the address after the last row need not exist.
    void nextRow() { rowAddress = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(rowAddress) + rowStride); }
};

// Converts one row of `span->width` pixels. It never writes its input and cannot fail.
using GlPixelStage = void (*)(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out);

constexpr int kMaxPixelStages = 13;

struct GlPixelSpan {
    GlImageSide src, dst;
    float zoomX, zoomY;     // in the direction of window coordinates
    int32_t width, height;  // after clipping; while the rows run, `width` counts only the pixels that the zoom keeps
    int64_t readX, readY;   // the first pixel read, in biased window coordinates

    // Where the image lands. Once clipped, source pixel i begins in column floor(startX + i * zoomX).
    double startX, startY;
    int32_t firstColumn, endColumn, columns;  // `endColumn` is one step past the last one written
    int32_t currentRow, rowsLeft;
    int32_t xStep, yStep;  // 1 or -1
    uint32_t depthValue;
    bool overlap;  // a copy whose source and destination intersect

    // Magnifying: the signed number of columns of each pixel. Shrinking: the distance to the next pixel that is kept.
    int32_t* runs;

    GlPixelReader reader;
    int32_t stageCount;
    GlPixelStage stages[kMaxPixelStages];
    GlPixelRenderer renderer;

    bool zeroAlpha;    // a format without alpha gets 0 instead of 1
    bool clampSigned;  // signed and float sources are clamped to [0, 1]
    bool bufferUnits;  // colours travel in buffer units instead of [0, 1]
    bool rawIntegers;  // components are plain integers, not fractions

    void resetModes() {
        zeroAlpha = rawIntegers = false;
        clampSigned = bufferUnits = true;
    }
};

}  // namespace sarne
