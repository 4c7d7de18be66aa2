// The row walk that every generated span loop shares: both halves of the triangle, row by row, with the two edges
// stepped by their exact 0.31 error terms.
#pragma once

#include "codegen/span_layout.h"

namespace sarne {

constexpr Reg kRowWidth = ebx;   // on entry to a row's code: its pixels, at least one
constexpr Reg kEdgeCarry = edx;  // on entry to the group steps: 1 when the long edge took its big step, else 0

// r1 = first + second, with r2 as a temporary.
void __glOgEmitLoadSum(Assembler& a, const Mem& first, const Mem& second, Reg r1, Reg r2);

// to += from, through EAX and ECX.
void __glOgEmitAddMem(Assembler& a, const Mem& to, const Mem& from);
constexpr auto __glOgEmitAddMemTwin = __glOgEmitAddMem;

// Moves an edge on by one row and leaves the carry of its fraction in kEdgeCarry.
void emitEdgeStep(Assembler& a, const SpanRecord& span, const EdgeFields& edge);

// Makes the lower half the half in hand, or jumps to `done` when it has no rows.
void emitHalfSwitch(Assembler& a, const SpanRecord& span, Label done);

// Leaves the loop for the set-up's exit.
void emitLoopExit(Assembler& a);

// emitRow(rowDone) writes the code that draws one row; it may jump to the label or fall out at its end.
// emitGroupSteps() moves the edge member of every group to the next row. Both may change any register.
template <class Row, class GroupSteps>
void emitRowWalk(Assembler& a, const SpanRecord& span, const Mem& rowsLeft, bool keepsY, Row emitRow,
                 GroupSteps emitGroupSteps) {
    const Label rowDone = a.label(), halfDone = a.label(), done = a.label();

    const Label nextHalf = a.here();
    a.mov(eax, span[field::yStart]);
    if (keepsY) a.mov(span[field::y], eax);
    a.mov(ecx, span[field::yEnd]);
    a.sub(ecx, eax);
    a.je(halfDone);
    a.mov(rowsLeft, ecx);

    const Label nextRow = a.here();
    a.mov(kRowWidth, span[field::shortEdge.x]);
    a.sub(kRowWidth, span[field::longEdge.x]);
    a.jle(rowDone);
    emitRow(rowDone);

    a.place(rowDone);
    emitEdgeStep(a, span, field::longEdge);
    emitGroupSteps();
    emitEdgeStep(a, span, field::shortEdge);
    if (keepsY) a.inc(span[field::y]);
    a.dec(rowsLeft);
    a.jne(nextRow);

    a.place(halfDone);
    emitHalfSwitch(a, span, done);
    a.jmp(nextHalf);
    a.place(done);
}

}  // namespace sarne
