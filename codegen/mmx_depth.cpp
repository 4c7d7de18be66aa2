// The depth test of four pixels at once, against a 16-bit buffer.
#include "codegen/mmx_loop.h"

namespace sarne {
namespace {

constexpr Reg incoming = mm0, passes = mm1, stored = mm3;

// Interleaves the upper halves of the two depths in hand with those of their neighbours along the walk.
void emitIncomingDepths(const MmxLoop& loop) {
    Assembler& a = loop.a;
    constexpr Reg evenLanes = incoming, oddLanes = mm2;
    a.movq(evenLanes, kDepthLanes);
    a.movq(oddLanes, kDepthLanes);
    a.paddd(loop.leftward ? evenLanes : oddLanes, absolute(&loop.w.depthPixelStep));
    a.psrld(evenLanes, kFractionBits);
    a.pand(oddLanes, a.lanes(0, UINT16_MAX, 0, UINT16_MAX));
    a.por(incoming, oddLanes);
}

// MMX compares only signed words, but a saturating difference equals the wrapping one just when nothing is borrowed.
void emitNotBelow(Assembler& a, Reg first, Reg second) {
    a.movq(passes, first);
    a.movq(mm2, first);
    a.psubw(passes, second);
    a.psubusw(mm2, second);
    a.pcmpeqw(passes, mm2);
}

void emitCompare(Assembler& a, GLenum function) {
    switch (function) {
    case GL_NEVER: a.pxor(passes, passes); break;
    case GL_ALWAYS: a.pcmpeqw(passes, passes); break;
    case GL_GEQUAL:
    case GL_LESS: emitNotBelow(a, incoming, stored); break;
    case GL_LEQUAL:
    case GL_GREATER: emitNotBelow(a, stored, incoming); break;
    default:
        a.movq(passes, stored);
        a.pcmpeqw(passes, incoming);
        break;
    }
    if (function == GL_LESS || function == GL_GREATER || function == GL_NOTEQUAL) {
        a.pcmpeqw(mm2, mm2);
        a.pxor(passes, mm2);
    }
}

}  // namespace

void __glOgEmitMmxDepthTest(MmxLoop& loop, const Mem& depths, const PartialGroup* partial) {
    Assembler& a = loop.a;
    const TriangleState& state = loop.state;
    const bool compares = state.depthFunc != GL_ALWAYS;

    emitIncomingDepths(loop);
    if (compares && partial) emitPartialLoad(loop, *partial, stored, mm2, depths, sizeof(uint16_t));
    if (compares && !partial) a.movq(stored, depths);
    emitCompare(a, state.depthFunc);
    if (partial) {
        a.movd(mm2, absolute(partial->masks).indexed(kLaneIndex, kWordBytes));
        a.punpcklbw(mm2, mm2);
        a.pand(passes, mm2);
    }

    if (state.depthWrites) {
        if (compares) {
            a.movq(mm2, passes);
            a.pand(incoming, passes);
            a.pandn(mm2, stored);
            a.por(incoming, mm2);
        }
        if (partial)
            emitPartialStore(loop, *partial, depths, incoming, sizeof(uint16_t));
        else
            a.movq(depths, incoming);
    }
    a.packsswb(passes, passes);
    a.movd(kPassFlags, passes);
}

}  // namespace sarne
