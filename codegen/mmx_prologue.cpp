// What the MMX loop prepares once for each triangle.
//
// A row's first pixel may fall in any lane. Entry k of a lane table holds each lane's distance from the first pixel,
// times the x step, for the case that it falls in lane k; adding the entry to the row's start value fills a group.
#include "codegen/mmx_loop.h"

namespace sarne {
namespace {

constexpr Reg leftward = eax, pixelStep = ebx, firstEntry = ecx, entry = ebp;

// The lanes' distances from the first pixel of a group, walking rightward and leftward.
alignas(8) constexpr uint16_t kLaneDistances[2][kLanes] = {{0, 1, 2, 3}, {3, 2, 1, 0}};

// Read at word 0 it keeps the upper of two depths, at word 1 the lower: the one that is two pixels along the walk.
constexpr uint32_t kDepthSplitMask[3] = {0, UINT32_MAX, 0};

void __glOgEmitMmxShiftFields(Assembler& a, std::initializer_list<Mem> fields, int count) {
    for (const Mem& field : fields) {
        a.movd(mm0, field);
        a.pslld(mm0, count);
        a.movd(field, mm0);
    }
}

// Adds 2^bits - 1 to negative words, so that dropping `bits` bits rounds toward zero. A step that is too short keeps
// the colours within their range; one that is too long would not.
void __glOgEmitMmxRoundTowardZero(Assembler& a, Reg words, int bits) {
    a.movq(mm7, words);
    a.psrad(mm7, 31);
    a.psrld(mm7, 32 - bits);
    a.paddd(words, mm7);
}

// Writes the entry in MM1 and the three after it, each one `step` less.
void emitLaneTable(Assembler& a, const uint64_t (&table)[kLanes], Reg step, bool wideLanes) {
    a.mov(entry, firstEntry);
    for (int i = 0; i < kLanes; ++i) {
        a.movq(absolute(table).indexed(entry, sizeof(uint64_t)), mm1);
        if (i == kLanes - 1) break;
        if (wideLanes)
            a.psubd(mm1, step);
        else
            a.psubw(mm1, step);
        a.add(entry, pixelStep);
    }
}

void emitStepInLanes(Assembler& a, const Mem& xStep, int log2Pixels) {
    a.movd(mm0, xStep);
    if (log2Pixels) a.pslld(mm0, log2Pixels);
    __glOgEmitMmxRoundTowardZero(a, mm0, kFractionBits);
    emitBroadcast(a, mm0, 0);
}

void emitSmoothChannel(const MmxLoop& loop, int channel) {
    Assembler& a = loop.a;
    const SpanRecord& span = loop.span;
    const FixedGroup& group = field::channels[channel];
    __glOgEmitMmxShiftFields(a, {span[group.edge], span[group.xStep], span[group.smallRowStep], span[group.bigRowStep]},
                             loop.laneShift(channel));

    emitStepInLanes(a, span[group.xStep], __glOgBitWidth(kLanes));
    a.movq(absolute(&loop.w.groupStep[channel]), mm0);

    emitStepInLanes(a, span[group.xStep], 0);
    a.movq(mm1, absolute(kLaneDistances).indexed(leftward, sizeof(kLaneDistances[0])));
    a.pmullw(mm1, mm0);
    emitLaneTable(a, loop.w.laneOffsets[channel], mm0, false);
}

void emitFlatChannel(const MmxLoop& loop, int channel) {
    Assembler& a = loop.a;
    a.movd(mm0, loop.span[field::channels[channel].current]);
    a.pslld(mm0, loop.laneShift(channel));
    emitBroadcast(a, mm0, 0);
    a.movq(absolute(channel == kAlphaChannel ? &loop.w.alpha : &loop.w.flatColor[channel]), mm0);
}

// Rightward the two depths are those of lanes 0 and 2, leftward those of lanes 1 and 3.
void emitDepthSteps(const MmxLoop& loop) {
    Assembler& a = loop.a;
    a.movd(mm0, loop.span[field::z.xStep]);
    a.punpckldq(mm0, mm0);
    a.movq(absolute(&loop.w.depthPixelStep), mm0);
    a.movq(mm1, mm0);
    a.pslld(mm1, __glOgBitWidth(kLanes));
    a.movq(absolute(&loop.w.depthGroupStep), mm1);

    a.movq(mm1, mm0);
    a.paddd(mm1, mm1);
    a.pand(mm1, absolute(kDepthSplitMask).indexed(leftward, kWordBytes));
    emitLaneTable(a, loop.w.depthOffsets, mm0, true);
}

}  // namespace

void emitMmxPrologue(const MmxLoop& loop) {
    Assembler& a = loop.a;
    if (loop.smooth || loop.state.depthActive) {
        a.mov(pixelStep, loop.span[field::pixelStep]);
        a.mov(leftward, pixelStep);
        a.shr(leftward, 31);
        __glOgEmitMulConst(a, firstEntry, leftward, kLanes - 1);
    }
    if (loop.state.depthActive) emitDepthSteps(loop);

    if (loop.flat && !loop.blends && !loop.state.dither) {
        a.movd(kFlatPixels, loop.span[field::flatPixel]);
        a.punpcklwd(kFlatPixels, kFlatPixels);
        a.punpckldq(kFlatPixels, kFlatPixels);
    } else if (loop.smooth || loop.flat) {
        for (int i = 0; i < 3 + loop.needsAlpha; ++i) (loop.smooth ? emitSmoothChannel : emitFlatChannel)(loop, i);
    }
}

}  // namespace sarne
