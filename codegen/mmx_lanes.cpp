// Lane idioms, and the loads and stores of groups that lie only in part inside the row. Those jump through a table to
// the fewest plain moves that cover the lanes, so nothing outside the row, and so outside the buffer, is touched.
#include <algorithm>

#include "codegen/mmx_loop.h"

namespace sarne {
namespace {

constexpr int kQuadBytes = 8;

template <class Run>
void emitRunSwitch(MmxLoop& loop, const PartialGroup& group, Run emitRun) {
    Assembler& a = loop.a;
    if (loop.jumpTablesUsed == std::ssize(loop.tables.jumps)) return a.fail();
    const uint8_t** table = loop.tables.jumps[loop.jumpTablesUsed++];
    const Label done = a.label();
    a.jmpIndirect(absolute(table).indexed(kLaneIndex, kWordBytes));
    for (int i = 0; i < kLanes; ++i) {
        table[i] = a.output();
        emitRun(group.runs[i]);
        if (i < kLanes - 1) a.jmp(done);
    }
    a.place(done);
}

// One to four bytes into the bottom of the register, and zeros above.
void emitLoadWord(Assembler& a, Reg lanes, const Mem& from, int bytes) {
    if (bytes == kWordBytes) return a.movd(lanes, from);
    if (bytes == 2)
        a.movzxWord(eax, from);
    else
        a.movzxByte(eax, from + (bytes - 1));
    if (bytes == 3) {
        a.shl(eax, 16);
        a.word().mov(eax, from);
    }
    a.movd(lanes, eax);
}

void emitStoreWord(Assembler& a, const Mem& to, Reg lanes, int bytes) {
    if (bytes == kWordBytes) return a.movd(to, lanes);
    a.movd(eax, lanes);
    if (bytes >= 2) a.word().mov(to, eax);
    if (bytes == 3) a.shr(eax, 16);
    if (bytes != 2) a.mov(to + (bytes - 1), al);
}

}  // namespace

Mem __glOgMmxConstant4(Assembler& a, uint16_t value) { return a.lanes(value, value, value, value); }

void emitBroadcast(Assembler& a, Reg lanes, int word) {
    if (word == 0)
        a.punpcklwd(lanes, lanes);
    else
        a.punpckhwd(lanes, lanes);
    a.punpckhdq(lanes, lanes);
}

void emitPartialLoad(MmxLoop& loop, const PartialGroup& group, Reg lanes, Reg temporary, const Mem& from,
                     int laneBytes) {
    Assembler& a = loop.a;
    emitRunSwitch(loop, group, [&](PartialGroup::Run run) {
        const int skipped = run.first * laneBytes, bytes = run.count * laneBytes;
        if (bytes == kQuadBytes) return a.movq(lanes, from);
        emitLoadWord(a, lanes, from + skipped, std::min(bytes, kWordBytes));
        if (bytes > kWordBytes) {
            emitLoadWord(a, temporary, from + skipped + kWordBytes, bytes - kWordBytes);
            a.punpckldq(lanes, temporary);
        }
        if (skipped) a.psllq(lanes, 8 * skipped);
    });
}

void emitPartialStore(MmxLoop& loop, const PartialGroup& group, const Mem& to, Reg lanes, int laneBytes) {
    Assembler& a = loop.a;
    emitRunSwitch(loop, group, [&](PartialGroup::Run run) {
        const int skipped = run.first * laneBytes, bytes = run.count * laneBytes;
        if (bytes == kQuadBytes) return a.movq(to, lanes);
        if (skipped) a.psrlq(lanes, 8 * skipped);
        emitStoreWord(a, to + skipped, lanes, std::min(bytes, kWordBytes));
        if (bytes > kWordBytes) {
            a.psrlq(lanes, 8 * kWordBytes);
            emitStoreWord(a, to + skipped + kWordBytes, lanes, bytes - kWordBytes);
        }
    });
}

}  // namespace sarne
