// The pieces of the row walk.
#include "codegen/row_walk.h"

#include "context.h"

namespace sarne {

void __glOgEmitLoadSum(Assembler& a, const Mem& first, const Mem& second, Reg r1, Reg r2) {
    a.mov(r1, first);
    a.mov(r2, second);
    a.add(r1, r2);
}

void __glOgEmitAddMem(Assembler& a, const Mem& to, const Mem& from) {
    a.mov(eax, to);
    a.mov(ecx, from);
    a.add(ecx, eax);
    a.mov(to, ecx);
}

void emitEdgeStep(Assembler& a, const SpanRecord& span, const EdgeFields& edge) {
    __glOgEmitLoadSum(a, span[edge.frac], span[edge.fracStep], eax, ecx);
    a.mov(kEdgeCarry, eax);
    a.and_(eax, ~kSignBit);
    a.shr(kEdgeCarry, 31);
    a.mov(span[edge.frac], eax);
    __glOgEmitAddMem(a, span[edge.x], span.step(edge.smallStep, edge.bigStep, kEdgeCarry));
}

void emitHalfSwitch(Assembler& a, const SpanRecord& span, Label done) {
    a.mov(eax, span[field::yBottom]);
    a.mov(ecx, span[field::yEnd]);
    a.cmp(eax, ecx);
    a.je(done);
    a.mov(span[field::yStart], ecx);
    a.mov(span[field::yEnd], eax);
    for (auto member :
         {&EdgeFields::x, &EdgeFields::smallStep, &EdgeFields::bigStep, &EdgeFields::frac, &EdgeFields::fracStep})
        __glOgEmitMoveViaEax(a, span[field::shortEdge.*member], span[field::lowerEdge.*member]);
}

void emitLoopExit(Assembler& a) {
    a.mov(eax, 1);
    a.jmpIndirect(absolute(&a.context()->og.continuation));
}

}  // namespace sarne
