// The MMX span loop, for RGB buffers of 8 and 16 bits. A pixel is a 16-bit lane, and the four lanes of a register are
// a group: one store into the colour buffer and one into the depth buffer. Lane 0 has the lowest address.
//
// A colour lane has its channel's top bit at bit 14, with the fraction below and bit 15 clear. Alpha and blend factors
// have 0x4000 for 1.0. MM4 holds z of every other lane in 32 bits.
#pragma once

#include "codegen/row_walk.h"
#include "codegen/triangle_state.h"

namespace sarne {

constexpr int kLanes = 4;
constexpr int kLaneTopBit = 14;
constexpr uint16_t kLaneOne = 1 << kLaneTopBit;
constexpr int kAlphaChannel = 3;
constexpr int kAlphaTopBit = 8;  // the set-up gives inline code 256 for an alpha of 1.0

// A span loop's cache entry starts with the tables that its generator fills; the code follows.
constexpr uint32_t kLoopDataBytes = 2000;

struct MmxTables {
    uint16_t dither[3][4][2 * kLanes];  // by channel and row; twice over, so that a group can start at any column
    const uint8_t* jumps[24][kLanes];
};
static_assert(sizeof(MmxTables) <= kLoopDataBytes);

// What the running loop writes. It is kept away from the code, since a store near code is slow.
struct MmxWork {
    uint64_t groupStep[4];            // red, green, blue, alpha
    uint64_t laneOffsets[4][kLanes];  // entry k: from the row's first pixel, when that is in lane k
    uint64_t depthPixelStep, depthGroupStep;
    uint64_t depthOffsets[kLanes];
    uint64_t flatColor[3];
    uint64_t alpha, clampedAlpha;
    uint64_t rowDither[3];
    uint64_t destination[3];
    uint64_t destinationFactor[3], sourceFactor[3];
    uint64_t staging;  // the destination pixels of a short row
    int32_t rowsLeft;
};

// The lanes of a group that belong to the row, for each value of the index register.
struct PartialGroup {
    struct Run {
        int first, count;
    };

    Run runs[kLanes];
    uint32_t masks[kLanes];  // a byte of ones for each of those lanes
};

// Register roles. EAX, ECX, EDX and MM0 to MM3 are scratch.
constexpr Reg kColorGroup = edi, kDepthGroup = esi;
constexpr Reg kLaneIndex = ebp;  // selects the run of a partial group
constexpr Reg kDepthLanes = mm4;
constexpr Reg kColorLanes[3] = {mm5, mm6, mm7};  // smooth colour
constexpr Reg kFlatPixels = mm7;                 // flat colour without blending, packed
constexpr Reg kPassFlags = ecx;                  // after a depth test: a byte of ones for each lane that passed

struct MmxLoop {
    MmxLoop(Assembler& assembler, const TriangleState& triangleState, MmxTables& entryTables);

    int groupBytes() const { return kLanes * state.pixelBytes; }

    // Takes a channel from 16.16 to a lane in the upper half of the word.
    int laneShift(int channel) const {
        return kLaneTopBit - (channel == kAlphaChannel ? kAlphaTopBit : state.channels[channel].topBit);
    }

    Assembler& a;
    const TriangleState& state;
    SpanRecord span;
    MmxWork& w;
    MmxTables& tables;
    Label storeSubroutine;  // for groups that pass the depth test in part
    int jumpTablesUsed = 0;
    bool leftward = false;  // which of the two copies of the walk is being written

    bool smooth, flat;  // neither when no colour is stored
    bool blends, needsAlpha;
};

void __glOgGenMmxSpan(Assembler& a, const TriangleState& state, MmxTables* tables);

// mmx_lanes.cpp

Mem __glOgMmxConstant4(Assembler& a, uint16_t value);

// Copies the upper half of one of the register's two words to all four lanes.
void emitBroadcast(Assembler& a, Reg lanes, int word);

// Touch only the memory of a partial group's own lanes. Both change EAX; a store also changes the register, and
// takes pixels of one byte already packed.
void emitPartialLoad(MmxLoop& loop, const PartialGroup& group, Reg lanes, Reg temporary, const Mem& from,
                     int laneBytes);
void emitPartialStore(MmxLoop& loop, const PartialGroup& group, const Mem& to, Reg lanes, int laneBytes);

// mmx_prologue.cpp

// Once for each triangle: turns the record's colours into lane units and builds the steps and lane tables.
void emitMmxPrologue(const MmxLoop& loop);

// mmx_depth.cpp

// Tests and writes one group, whole unless `partial` is given, and sets kPassFlags.
void __glOgEmitMmxDepthTest(MmxLoop& loop, const Mem& depths, const PartialGroup* partial);

// mmx_color.cpp

uint32_t __glOgBlendFactorCode(GLenum factor);
bool __glOgBlendUsesAlpha(GLenum factor);

// Packs MM0, MM1 and MM2, whose top bits lie at `topBit`, into four pixels in MM0.
void emitMmxPack(const MmxLoop& loop, int topBit);

// The four pixels of a group, one to a lane, in the register returned. `destination` is read only for blending.
Reg __glOgEmitMmxColorStage(const MmxLoop& loop, const Mem& destination);

}  // namespace sarne
