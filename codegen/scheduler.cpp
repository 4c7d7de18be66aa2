// Reorders a block of instructions so that independent ones stand side by side, as a two-pipe processor runs them:
// slots 2k and 2k + 1 form a pair, and each instruction moves up to the earliest slot that its inputs allow.
//
// Only register dependencies and the flags of cmp and test are known here. Memory, the stack, the x87 and all other
// flags are not, so a block is safe only when its author has checked those; the driver's own generators open none.
#include "codegen/scheduler.h"

#include <algorithm>

#include "codegen/encoder.h"
#include "context.h"

namespace sarne {
namespace {

using enum GlOgOpcode;

constexpr int kSlotCount = 1000;
constexpr int kLookAhead = 6;  // placing an instruction examines this many slots above the last one in use
constexpr uint32_t kFlagsBit = 0x10000;

GlOgNode* gFirstQueued;
GlOgNode* gLastQueued;

// An empty slot is all zero: it depends on nothing and pairs with anything.
struct Slot {
    GlOgNode* node;
    uint32_t reads, writes;
    bool usesShifter;  // the MMX unit has one shifter, which also unpacks
};

bool isMmx(GlOgOpcode opcode) { return isBetween(opcode, kMovd, kPxor); }
bool isConditionalJump(GlOgOpcode opcode) { return isBetween(opcode, kJa, kJns); }
bool isMove(GlOgOpcode opcode) { return opcode == kMov || opcode == kMovd || opcode == kMovq; }
bool isBinary(const GlOgNode::Instruction& instruction) { return instruction.operand2 || isMmx(instruction.opcode); }

uint32_t registerBit(const GlOgNode* operand) {
    if (__glOgIsReg32(operand)) return 1u << operand->number;
    if (__glOgIsReg8(operand)) return 1u << (operand->number & 3);
    return __glOgIsMmxReg(operand) ? 8u << operand->number : 0;
}

uint32_t addressBits(const GlOgNode* operand) {
    return __glOgIsMemOperand(operand) ? registerBit(operand->memory.base) | registerBit(operand->memory.index) : 0;
}

uint32_t readsOf(const GlOgNode::Instruction& instruction) {
    const auto& [opcode, first, second, next] = instruction;
    const uint32_t addresses = addressBits(first) | addressBits(second);
    if (isMove(opcode)) return addresses | registerBit(second);
    if (opcode == kPush || isBinary(instruction)) return addresses | registerBit(first) | registerBit(second);
    return isConditionalJump(opcode) ? kFlagsBit : 0;
}

uint32_t writesOf(const GlOgNode::Instruction& instruction) {
    if (instruction.opcode == kCmp || instruction.opcode == kTest) return kFlagsBit;
    return instruction.opcode == kPop || isBinary(instruction) ? registerBit(instruction.operand1) : 0;
}

bool dependsOn(const Slot& a, const Slot& b) { return a.reads & b.writes; }
bool dependsOnRegistersOf(const Slot& a, const Slot& b) { return a.reads & b.writes & ~kFlagsBit; }
bool areIndependent(const Slot& a, const Slot& b) { return !dependsOn(a, b) && !dependsOn(b, a); }

bool canPair(const Slot& a, const Slot& b) {
    return !(a.usesShifter && b.usesShifter) && !(a.writes & b.writes) && !dependsOnRegistersOf(b, a);
}

bool runsInEitherPipe(const GlOgNode::Instruction& instruction) {
    const GlOgOpcode opcode = instruction.opcode;
    if (isConditionalJump(opcode)) return true;
    if (opcode == kCmp || opcode == kTest || opcode == kMovd || isBetween(opcode, kShl, kSar)) return false;
    return isBinary(instruction) && !(__glOgIsMmxReg(instruction.operand1) && __glOgIsMemOperand(instruction.operand2));
}

int slotInEitherPipe(const Slot* slots, int top, const Slot& next) {
    int best = (top + 1) | 1;
    for (int p = best; p >= 0 && areIndependent(next, slots[p + 1]); --p) {
        const bool waitsForPartner = (p & 1) && dependsOnRegistersOf(next, slots[p - 1]);
        if (!slots[p].node && canPair(next, slots[p ^ 1]) && !waitsForPartner) best = p;
    }
    // An MMX operation leaves the first pipe to the loads and stores, which can go nowhere else.
    const bool yields = isMmx(next.node->instruction.opcode) && !(best & 1) && !slots[best + 1].node;
    return best + yields;
}

int slotInFirstPipe(const Slot* slots, int top, const Slot& next) {
    // A value that leaves the MMX registers must be ready a cycle early.
    const GlOgNode::Instruction& instruction = next.node->instruction;
    const bool leavesMmx = isBetween(instruction.opcode, kMovd, kMovq) && !__glOgIsMmxReg(instruction.operand1);
    int best = (top + 4) & ~1;
    for (int p = best; p >= 0 && areIndependent(next, slots[p + 1]) && areIndependent(next, slots[p + 2]); p -= 2) {
        if (leavesMmx && p >= 2 && (dependsOn(next, slots[p - 1]) || dependsOn(next, slots[p - 2]))) continue;
        if (!slots[p].node && canPair(next, slots[p + 1])) best = p;
    }
    return best;
}

// Takes instructions off the queue for as long as the slots have room, and returns the number of slots in use.
int fillSlots(Slot* slots) {
    int top = 0;
    for (; gFirstQueued && top + kLookAhead < kSlotCount; gFirstQueued = gFirstQueued->instruction.next) {
        const GlOgNode::Instruction& instruction = gFirstQueued->instruction;
        const Slot next{gFirstQueued, readsOf(instruction), writesOf(instruction),
                        isBetween(instruction.opcode, kPslld, kPunpcklwd)};
        const int slot = (runsInEitherPipe(instruction) ? slotInEitherPipe : slotInFirstPipe)(slots, top, next);
        slots[slot] = next;
        top = std::max(top, slot + 1);
    }
    return top;
}

}  // namespace

void queueForPairing(GlOgNode* instruction) {
    if (instruction->instruction.opcode == kBeginPairing) return;
    instruction->instruction.next = nullptr;
    (gFirstQueued ? gLastQueued->instruction.next : gFirstQueued) = instruction;
    gLastQueued = instruction;
}

void clearPairingQueue() { gFirstQueued = nullptr; }

uint8_t* writePairedBlock(GlContext* ctx, uint8_t* output) {
    if (auto* slots = static_cast<Slot*>(ctx->allocators.calloc(ctx, kSlotCount, sizeof(Slot)))) {
        const int top = fillSlots(slots);
        for (int p = 0; p < top; ++p)
            if (slots[p].node) output = __glOgEncode(ctx, output, slots[p].node);
        ctx->allocators.free(ctx, slots);
    }
    // What found no slot keeps the order it came in.
    for (; gFirstQueued; gFirstQueued = gFirstQueued->instruction.next)
        output = __glOgEncode(ctx, output, gFirstQueued);
    return output;
}

}  // namespace sarne
