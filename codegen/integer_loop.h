// The span loops that run on the integer registers and the x87: the chain loop, the flat fill and the pixel loop.
#pragma once

#include "codegen/row_walk.h"
#include "codegen/triangle_state.h"

namespace sarne {

constexpr int kDitherPeriod = 4;  // columns of the dither matrix

// What a loop keeps on the stack below the span record. Only the first three words are always there.
struct LoopFrame {
    explicit LoopFrame(const TriangleState& state);

    static constexpr Mem count = at(esp, 0);       // pixels of the chunk or segment in hand
    static constexpr Mem pixelsLeft = at(esp, 4);  // of the row, after that segment
    static constexpr Mem rowsLeft = at(esp, 8);    // of the half
    Mem ditherPhase;
    Mem ditherSteps;  // four words, when the depth stays in registers
    Mem productRows;  // three addresses
    Mem pattern;      // four rows of four pixels
    int32_t bytes = 12;
    bool heldDepth = false;  // z and the depth address stay in registers, which decides some of the words
};

struct IntegerLoop {
    IntegerLoop(Assembler& assembler, const TriangleState& triangleState)
        : a(assembler), state(triangleState), frame(state), span(a.context()->og.spanLayout, at(esp, frame.bytes)) {}

    Assembler& a;
    const TriangleState& state;
    LoopFrame frame;
    SpanRecord span;
};

// Points `ditherRow`, or the register `into`, at the dither word of column `x` (in the walk's direction) in the current
// row, in the table that the set-up chose by that direction.
void __glOgEmitDitherRowAddress(const IntegerLoop& loop, const Mem& x, Reg into = {});

// A row of one colour, four pixels to a store.
bool isFlatFill(const TriangleState& state);
void emitFlatFillPrologue(const IntegerLoop& loop);
void __glOgEmitFlatSpanFill(const IntegerLoop& loop);

// Any other row of inline code, pixel by pixel.
bool modulatesFlatColor(const TriangleState& state);
bool holdsDepthInRegisters(const TriangleState& state);
void emitPixelLoopPrologue(const IntegerLoop& loop);
void __glOgEmitInlinePixelLoop(const IntegerLoop& loop);

}  // namespace sarne
