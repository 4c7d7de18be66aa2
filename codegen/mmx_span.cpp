// Generates the MMX span loop. The walk is written twice, once for each direction.
//
// A row of more than four pixels is cut at the colour buffer's group boundaries into a partial head, whole body groups
// and a partial tail. A shorter row is one group that starts at its first pixel, wherever that lies. The depth groups
// are those of the same pixels, aligned or not.
#include "codegen/caches.h"
#include "codegen/mmx_loop.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

constexpr Reg counter = kRowWidth;
constexpr int kDepthGroupBytes = kLanes * sizeof(uint16_t);

template <class RunOf>
constexpr PartialGroup partialGroup(RunOf runOf) {
    PartialGroup group{};
    for (int i = 0; i < kLanes; ++i) {
        const PartialGroup::Run run = group.runs[i] = runOf(i);
        group.masks[i] = UINT32_MAX >> 8 * (kLanes - run.count) << 8 * run.first;
    }
    return group;
}

// Heads are indexed by the lane of the first pixel; tails and short rows by their length, with 0 for all four.
using Run = PartialGroup::Run;
constexpr PartialGroup kLanesFrom = partialGroup([](int k) { return Run{k, kLanes - k}; });
constexpr PartialGroup kLanesUpTo = partialGroup([](int k) { return Run{0, k + 1}; });
constexpr PartialGroup kBottomLanes = partialGroup([](int n) { return Run{0, n ? n : kLanes}; });
constexpr PartialGroup kTopLanes = partialGroup([](int n) { return Run{n ? kLanes - n : 0, n ? n : kLanes}; });

// Where one group lies.
struct Group {
    Mem color, depth;
    Mem destination;  // what blending reads
    const PartialGroup* partial;
};

int leadingLane(const MmxLoop& loop) { return loop.leftward ? kLanes - 1 : 0; }
const PartialGroup& trailingLanes(const MmxLoop& loop) { return loop.leftward ? kTopLanes : kBottomLanes; }

// In lane units a dither word adds its sixteenths of one step of the channel.
void fillDitherTables(const MmxLoop& loop) {
    for (int channel = 0; channel < 3; ++channel)
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2 * kLanes; ++column)
                loop.tables.dither[channel][row][column] =
                    __glDitherRowsForward[row * kDitherRowWords + column] >> (loop.state.channels[channel].bits() + 1);
}

void emitLaneOfAddress(const MmxLoop& loop, Reg lane) {
    loop.a.mov(lane, kColorGroup);
    loop.a.shr(lane, __glOgBitWidth(loop.state.pixelBytes));
    loop.a.and_(lane, kLanes - 1);
}

// Points the address registers at the group that holds the row's first pixel, and kLaneIndex at its lane.
void emitFirstGroup(const MmxLoop& loop) {
    Assembler& a = loop.a;
    const Label longRow = a.shortLabel();
    a.mov(kColorGroup, loop.span[field::colorAddr.edge]);
    emitLaneOfAddress(loop, kLaneIndex);
    a.cmp(kRowWidth, kLanes);
    a.jg(longRow);
    a.mov(kLaneIndex, leadingLane(loop));
    a.place(longRow);

    a.lea(eax, at(kLaneIndex).indexed(kLaneIndex, 1));
    a.sub(kColorGroup, loop.state.pixelBytes == 1 ? kLaneIndex : eax);
    if (!loop.state.depthActive) return;
    a.mov(kDepthGroup, loop.span[field::depthAddr.edge]);
    a.sub(kDepthGroup, eax);
}

Mem firstLaneEntry(const uint64_t (&table)[kLanes]) { return absolute(table).indexed(kLaneIndex, sizeof(uint64_t)); }

void emitRowStartValues(const MmxLoop& loop) {
    Assembler& a = loop.a;
    for (int i = 0; loop.smooth && i < 3 + loop.needsAlpha; ++i) {
        const Reg lanes = i == kAlphaChannel ? mm0 : kColorLanes[i];
        if (i == kAlphaChannel)
            a.mov(eax, loop.span[field::alpha.edge]);
        else
            emitLoadRowColor(a, loop.state, loop.span, i, loop.laneShift(i), eax);
        a.movd(lanes, eax);
        emitBroadcast(a, lanes, 0);
        a.paddw(lanes, firstLaneEntry(loop.w.laneOffsets[i]));
        if (i == kAlphaChannel) a.movq(absolute(&loop.w.alpha), lanes);
    }
    if (loop.state.depthActive) {
        a.movd(kDepthLanes, loop.span[field::z.edge]);
        a.punpckldq(kDepthLanes, kDepthLanes);
        a.paddd(kDepthLanes, firstLaneEntry(loop.w.depthOffsets));
    }
}

// A pixel's dither column follows from its address, so every group of a row takes the same four words. Without
// blending they are added once and travel with the lanes.
void emitRowDither(const MmxLoop& loop) {
    Assembler& a = loop.a;
    constexpr Reg kFlatLanes[3] = {mm0, mm1, mm2};
    a.mov(eax, loop.span[field::y]);
    a.and_(eax, 3);
    emitLaneOfAddress(loop, ecx);
    a.lea(eax, at(ecx).indexed(eax, std::size(loop.tables.dither[0][0])));
    for (int i = 0; i < 3; ++i) {
        const Mem words = absolute(loop.tables.dither[i]).indexed(eax, sizeof(uint16_t));
        if (loop.blends) {
            a.movq(mm0, words);
            a.movq(absolute(&loop.w.rowDither[i]), mm0);
        } else if (loop.smooth) {
            a.paddw(kColorLanes[i], words);
        } else {
            a.movq(kFlatLanes[i], words);
            a.paddw(kFlatLanes[i], absolute(&loop.w.flatColor[i]));
        }
    }
    if (loop.flat && !loop.blends) {
        emitMmxPack(loop, kLaneTopBit);
        a.movq(kFlatPixels, mm0);
    }
}

void __glOgEmitMmxStep(const MmxLoop& loop) {
    Assembler& a = loop.a;
    if (loop.state.depthActive) a.paddd(kDepthLanes, absolute(&loop.w.depthGroupStep));
    if (!loop.smooth) return;
    for (int i = 0; i < 3; ++i) a.paddw(kColorLanes[i], absolute(&loop.w.groupStep[i]));
    if (!loop.needsAlpha) return;
    a.movq(mm0, absolute(&loop.w.alpha));
    a.paddw(mm0, absolute(&loop.w.groupStep[kAlphaChannel]));
    a.movq(absolute(&loop.w.alpha), mm0);
}

// The group's pixels as they lie in memory, in MM0 unless the caller leaves them as they are.
Reg emitPixels(const MmxLoop& loop, const Mem& destination, bool willChange) {
    const Reg pixels = __glOgEmitMmxColorStage(loop, destination);
    const bool narrow = loop.state.pixelBytes == 1;
    if (!willChange && !narrow) return pixels;
    if (pixels.node != mm0.node) loop.a.movq(mm0, pixels);
    if (narrow) loop.a.packuswb(mm0, mm0);
    return mm0;
}

// Stores the lanes that kPassFlags names at EDX, reading the destination at EAX.
void emitStoreSubroutine(const MmxLoop& loop) {
    Assembler& a = loop.a;
    const int pixelBytes = loop.state.pixelBytes;
    emitPixels(loop, at(eax), true);
    for (int lane = 0; lane < kLanes; ++lane) {
        const Label skip = a.shortLabel();
        a.test(kPassFlags, UINT8_MAX << 8 * lane);
        a.je(skip);
        a.movd(eax, mm0);
        if (pixelBytes == 1)
            a.mov(at(edx, lane), al);
        else
            a.word().mov(at(edx, lane * pixelBytes), eax);
        a.place(skip);
        if (lane < kLanes - 1) a.psrlq(mm0, 8 * pixelBytes);
    }
    a.ret();
}

// Falls through when every pixel of the group has passed; otherwise it stores those that have and goes to `done`.
void emitDepthVerdict(const MmxLoop& loop, const Group& group, Label done) {
    Assembler& a = loop.a;
    const Label allPass = a.shortLabel();
    if (group.partial)
        a.cmp(kPassFlags, absolute(group.partial->masks).indexed(kLaneIndex, kWordBytes));
    else
        a.cmp(kPassFlags, UINT32_MAX);
    a.je(allPass);
    a.test(kPassFlags, kPassFlags);
    a.je(done);
    a.lea(edx, group.color);
    if (loop.blends) a.lea(eax, group.destination);
    a.call(loop.storeSubroutine);
    a.jmp(done);
    a.place(allPass);
}

void emitGroup(MmxLoop& loop, const Group& group) {
    Assembler& a = loop.a;
    const TriangleState& state = loop.state;
    if (state.depthActive) __glOgEmitMmxDepthTest(loop, group.depth, group.partial);
    if (!state.storesColor) return;

    const Label done = a.label();
    if (state.depthActive && state.depthFunc != GL_ALWAYS) emitDepthVerdict(loop, group, done);
    const Reg pixels = emitPixels(loop, group.destination, group.partial);
    if (group.partial)
        emitPartialStore(loop, *group.partial, group.color, pixels, state.pixelBytes);
    else if (state.pixelBytes == 1)
        a.movd(group.color, pixels);
    else
        a.movq(group.color, pixels);
    a.place(done);
}

void emitPartialGroup(MmxLoop& loop, const PartialGroup& lanes, const Mem& destination = at(kColorGroup)) {
    emitGroup(loop, {at(kColorGroup), at(kDepthGroup), destination, &lanes});
}

// A head that fills its group is left to the body.
void emitHead(MmxLoop& loop) {
    Assembler& a = loop.a;
    const int direction = loop.leftward ? -1 : 1;
    const Label done = a.label();
    a.cmp(kLaneIndex, leadingLane(loop));
    a.je(done);
    emitPartialGroup(loop, loop.leftward ? kLanesUpTo : kLanesFrom);
    __glOgEmitMmxStep(loop);
    a.add(kColorGroup, direction * loop.groupBytes());
    if (loop.state.depthActive) a.add(kDepthGroup, direction * kDepthGroupBytes);
    if (loop.leftward) {
        a.sub(kRowWidth, kLaneIndex);
        a.dec(kRowWidth);
    } else {
        a.lea(kRowWidth, at(kRowWidth, -kLanes).indexed(kLaneIndex, 1));
    }
    a.place(done);
}

// Moves the address registers on to the tail, and starts a counter that indexes the body from there and ends at zero.
void __glOgEmitMmxGroupLoopSetup(const MmxLoop& loop, Label tail) {
    Assembler& a = loop.a;
    constexpr Reg distance = eax;  // to the tail, in groups
    a.mov(kLaneIndex, kRowWidth);
    a.shr(counter, __glOgBitWidth(kLanes));
    a.je(tail);
    a.mov(distance, counter);
    const Reg negated = loop.leftward ? distance : counter;
    a.xor_(negated, UINT32_MAX);
    a.inc(negated);
    a.lea(kColorGroup, at(kColorGroup).indexed(distance, loop.groupBytes()));
    if (loop.state.depthActive) a.lea(kDepthGroup, at(kDepthGroup).indexed(distance, kDepthGroupBytes));
}

void emitBodyAndTail(MmxLoop& loop, Label rowDone) {
    Assembler& a = loop.a;
    const Mem color = at(kColorGroup).indexed(counter, loop.groupBytes());
    const Label tail = a.label();
    __glOgEmitMmxGroupLoopSetup(loop, tail);

    const Label nextGroup = a.here();
    emitGroup(loop, {color, at(kDepthGroup).indexed(counter, kDepthGroupBytes), color, nullptr});
    __glOgEmitMmxStep(loop);
    if (loop.leftward)
        a.dec(counter);
    else
        a.inc(counter);
    a.jne(nextGroup);

    a.place(tail);
    a.and_(kLaneIndex, kLanes - 1);
    a.je(rowDone);
    emitPartialGroup(loop, trailingLanes(loop));
}

// Its group is not aligned and may reach beyond the buffer, so blending works on a copy of the row's own pixels.
void emitShortRow(MmxLoop& loop) {
    Assembler& a = loop.a;
    const Mem staging = absolute(&loop.w.staging);
    a.mov(kLaneIndex, kRowWidth);
    a.and_(kLaneIndex, kLanes - 1);
    if (loop.blends) {
        emitPartialLoad(loop, trailingLanes(loop), mm0, mm1, at(kColorGroup), loop.state.pixelBytes);
        a.movq(staging, mm0);
    }
    emitPartialGroup(loop, trailingLanes(loop), staging);
}

void emitRow(MmxLoop& loop, Label rowDone) {
    Assembler& a = loop.a;
    const Label shortRow = a.label();
    emitFirstGroup(loop);
    emitRowStartValues(loop);
    if (loop.state.dither && loop.state.storesColor) emitRowDither(loop);
    a.cmp(kRowWidth, kLanes);
    a.jle(shortRow);
    emitHead(loop);
    emitBodyAndTail(loop, rowDone);
    a.jmp(rowDone);
    a.place(shortRow);
    emitShortRow(loop);
}

// The layout has put green beside red, alpha beside blue and the depth address beside z: one addition steps both.
void emitRowSteps(const MmxLoop& loop) {
    Assembler& a = loop.a;
    const SpanRecord& span = loop.span;
    const auto rowStep = [&](const FixedGroup& group) {
        return span.step(group.smallRowStep, group.bigRowStep, kEdgeCarry);
    };
    const auto stepPair = [&](const FixedGroup& first) {
        a.movq(mm0, span[first.edge]);
        a.paddd(mm0, rowStep(first));
        a.movq(span[first.edge], mm0);
    };
    __glOgEmitAddMem(a, span[field::colorAddr.edge], rowStep(field::colorAddr));
    if (loop.state.depthActive) stepPair(field::z);
    if (!loop.smooth) return;
    stepPair(field::red);
    stepPair(field::blue);
}

void emitWalk(MmxLoop& loop, bool leftward) {
    loop.leftward = leftward;
    emitRowWalk(
        loop.a, loop.span, absolute(&loop.w.rowsLeft), loop.state.dither,
        [&](Label rowDone) { emitRow(loop, rowDone); }, [&] { emitRowSteps(loop); });
    loop.a.emms();
    emitLoopExit(loop.a);
}

}  // namespace

MmxLoop::MmxLoop(Assembler& assembler, const TriangleState& triangleState, MmxTables& entryTables)
    : a(assembler),
      state(triangleState),
      span(a.context()->og.spanLayout),
      w(scratchAs<MmxWork>(a.context())),
      tables(entryTables),
      storeSubroutine(a.label()),
      smooth(state.storesColor && state.interpolatesColor),
      flat(state.storesColor && state.flatColor),
      blends(state.storesColor && state.has(kRasterBlend)),
      needsAlpha(blends && (__glOgBlendUsesAlpha(state.blendSrc) || __glOgBlendUsesAlpha(state.blendDst))) {}

void __glOgGenMmxSpan(Assembler& a, const TriangleState& state, MmxTables* tables) {
    MmxLoop loop(a, state, *tables);
    const Label rightward = a.label();
    fillDitherTables(loop);
    emitMmxPrologue(loop);
    a.cmp(loop.span[field::colorAddr.xStep], 0);
    a.jg(rightward);
    emitWalk(loop, true);
    a.place(rightward);
    emitWalk(loop, false);
    if (!state.depthActive || !state.storesColor) return;
    a.place(loop.storeSubroutine);
    emitStoreSubroutine(loop);
}

}  // namespace sarne
