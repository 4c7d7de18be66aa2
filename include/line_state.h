// The line that the generic rasteriser is drawing: a digital differential analyser that takes one pixel along the major
// axis at each step and carries along the minor axis, and the stipple position, which outlives the line.
#pragma once

#include "base.h"

namespace sarne {

struct GlVertex;

struct GlLineState {
    int32_t stippleBit;    // the bit of the pattern that the next pixel uses
    int32_t stippleCount;  // how many pixels that bit has covered so far
    bool lineContinues;    // false when the next line starts the pattern again

    bool yMajor;
    int32_t pixelCount;
    float startOffset;  // along the major axis, from the first vertex to the first pixel's centre
    float majorLength;
    int32_t x, y;  // the first pixel
    int32_t xStep, xCarryStep;
    int32_t yStep, yCarryStep;
    uint32_t fraction;     // position inside the pixel along the minor axis, in units of 2^-31
    int32_t fractionStep;  // the slope in those units; both diagonals have the bit pattern 0x80000000
    int32_t width;
    const GlVertex* first;
    const GlVertex* second;
};

// Entries of `procs.lineStageIndexes`.
enum LineStageIndex {
    kLineRepeatStart,  // the first stage that a wide line runs once for each row
    kLineStoreStart,   // the first stage that runs once for each colour buffer
    kLineStageCount,
};

// Entries of `procs.lineHook`, each followed by its masked twin.
enum LineHookIndex {
    kLineHookOuter = 0,  // follows the stages before kLineRepeatStart
    kLineHookInner = 2,  // follows each row of a wide line
};

}  // namespace sarne
