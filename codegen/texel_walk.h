// Nearest-texel sampling of a repeating texture whose coordinates come in texel units, without a multiplication.
//
// One word holds both coordinates: s in its low half and t in its high half, each scaled so that the half spans the
// texture exactly once. One addition steps both, overflow is the repeat, and the top bits of the halves are the column
// and the row. With perspective the word is exact at the ends of segments of at most 16 pixels, and linear between.
#pragma once

#include "codegen/span_layout.h"
#include "context.h"

namespace sarne {

constexpr int kSegmentPixels = 16;

// The operands of one walk; they lie in the scratch block and the float pool.
struct TexelWalk {
    struct Axis {
        int log2Size;
        Mem toFixed;          // the magic number that scales a coordinate to its half
        Mem fixed;            // a sum with it, as a double
        Mem value, previous;  // the coordinate at the last two segment ends
    };

    Axis s, t;
    Mem packed;      // at the pixel in hand
    Mem packedNext;  // at the next segment's start
    Mem packedStep;
    Mem correction;  // affine: what 16 truncated steps fall short by
    Mem length;      // of the segment after the one in hand
};

TexelWalk __glOgSetSpanOperands(Assembler& a, int log2Width, int log2Height);

// The emitters below change EAX and ECX unless they name their registers.

// Without perspective: the step and its correction, and the packed word from the given members of `s` and `t`.
void emitAffineSteps(Assembler& a, const TexelWalk& walk, const SpanRecord& span);
void emitAffineStart(Assembler& a, const TexelWalk& walk, const Mem& s, const Mem& t);

// With perspective, 1/q, q, s and t stay on the x87 stack from start to end, one segment ahead of the pixels, so that
// each division runs while a segment is drawn. `length` must be set before the start and before each step.
void emitPerspectiveStart(Assembler& a, const TexelWalk& walk, const SpanRecord& span, bool fromEdge);
void __glOgEmitPerspectiveStep(Assembler& a, const TexelWalk& walk, const SpanRecord& span);
void __glOgEmitPerspectiveDivide(Assembler& a, const TexelWalk& walk, const Mem& pixelCount);
void emitPerspectiveEnd(Assembler& a);

// Where red, green, blue and alpha lie in a texel or palette entry with a byte for each component.
struct TexelBytes {
    int size;
    int offsets[4];
};

TexelBytes texelBytesOf(GLenum baseFormat);

// address = the texel in hand, of `size` bytes.
void emitTexelAddress(Assembler& a, const TexelWalk& walk, const Mem& texels, int size, Reg address, Reg temporary);

// Turns the address of an index into that of its entry, of `size` bytes, in the current texture's palette.
void emitPaletteLookup(Assembler& a, int size, Reg address, Reg temporary);

}  // namespace sarne
