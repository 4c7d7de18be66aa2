// A thin layer over nodes and encoder that lets a generator read like the assembly it writes:
//
//     a.mov(eax, at(esi, 4));      // mov eax, [esi + 4]
//     a.word().cmp(eax, at(edi));  // cmp ax, [edi]
//     a.jae(skip);
//
// The destination comes first. A generator never checks for room: once nodes, constants or code space run out the
// assembler writes nothing more, and `succeeded` tells at the end.
#pragma once

#include <initializer_list>

#include "codegen/nodes.h"

namespace sarne {

struct Reg {
    const GlOgNode* node = nullptr;
};

constexpr Reg registerAt(int position) { return {&__glOgRegisterNodes[position]}; }

constexpr Reg eax = registerAt(0), ecx = registerAt(1), edx = registerAt(2), ebx = registerAt(3);
constexpr Reg esp = registerAt(4), ebp = registerAt(5), esi = registerAt(6), edi = registerAt(7);
constexpr Reg al = registerAt(8), cl = registerAt(9), dl = registerAt(10), bl = registerAt(11);
constexpr Reg ah = registerAt(12), ch = registerAt(13), dh = registerAt(14), bh = registerAt(15);
constexpr Reg st(int i) { return registerAt(16 + i); }
constexpr Reg mm0 = registerAt(24), mm1 = registerAt(25), mm2 = registerAt(26), mm3 = registerAt(27);
constexpr Reg mm4 = registerAt(28), mm5 = registerAt(29), mm6 = registerAt(30), mm7 = registerAt(31);

// [base + index * scale + displacement]
struct Mem {
    Reg base;
    uint32_t displacement = 0;
    Reg index = {};
    uint32_t scale = 1;

    constexpr Mem operator+(int32_t bytes) const { return {base, displacement + bytes, index, scale}; }
    constexpr Mem indexed(Reg by, uint32_t times) const { return {base, displacement, by, times}; }
};

constexpr Mem at(Reg base, int32_t displacement = 0) { return Mem{base} + displacement; }

// The address of something that never moves, as an immediate and as a memory operand.
inline uint32_t addressOf(const void* object) { return reinterpret_cast<uintptr_t>(object); }
inline Mem absolute(const void* object) { return {{}, addressOf(object)}; }

// A record that a register points into: view(record.member) addresses that member through the register.
struct RecordView {
    Reg base;
    uint32_t address;  // what the register holds

    template <class Member>
    Mem operator()(const Member& member) const {
        return {base, addressOf(&member) - address};
    }
};

// A register or a memory operand, for emitters that take either.
struct RegOrMem {
    constexpr RegOrMem(Reg r = {}) : reg(r) {}
    constexpr RegOrMem(const Mem& m) : mem(m) {}

    Reg reg;
    Mem mem;
};

struct Label {
    GlOgNode* node;
};

constexpr int32_t kWordBytes = 4;
constexpr uint32_t kSignBit = 0x80000000;

class Assembler {
public:
    // Starts a routine in `bytes` of room, discarding the nodes of the one before.
    Assembler(GlContext* ctx, uint8_t* start, uint32_t bytes);

    GlContext* context() const { return ctx_; }
    uint8_t* output() const { return output_; }
    bool succeeded() const;
    void fail();

#define SARNE_MNEMONIC(opcode, mnemonic, constructor, operandCount, encoding) \
    template <class... Operands>                                              \
    void mnemonic(const Operands&... operands) {                              \
        emit(constructor(ctx_, node(operands)...));                           \
    }
    SARNE_OG_INSTRUCTIONS(SARNE_MNEMONIC)
#undef SARNE_MNEMONIC

    // Makes the next instruction work on 16 bits. It must not be one with a 32-bit immediate.
    Assembler& word();

    // A conditional jump whose condition is chosen at generation time.
    void jump(GlOgOpcode condition, Label target);

    Label label();
    Label shortLabel();  // for conditional jumps over at most 127 bytes
    void place(Label label);
    Label here();

    // Operands from the context's constant pools.
    Mem constant(double value);
    Mem lanes(uint16_t lane0, uint16_t lane1, uint16_t lane2, uint16_t lane3);

private:
    void emit(GlOgNode* instruction);

    const GlOgNode* node(Reg reg) { return reg.node; }
    const GlOgNode* node(Label label) { return label.node; }
    const GlOgNode* node(int32_t immediate);
    const GlOgNode* node(const Mem& memory);
    const GlOgNode* node(const RegOrMem& operand) { return operand.reg.node ? operand.reg.node : node(operand.mem); }

    GlContext* ctx_;
    uint8_t* output_;
    uint8_t* end_;
    int32_t queued_ = 0;  // in the open scheduled block, counting the instruction that opened it
};

// Move a bit field so that the bit at position `from` lands at position `to`: in a register, and in four MMX lanes.
void __glOgEmitShiftBy(Assembler& a, Reg value, int from, int to);
void __glOgEmitMmxShiftWords(Assembler& a, Reg lanes, int from, int to);

// to = from * factor by shifts and adds. The factor is at least 1 and the registers differ.
void __glOgEmitMulConst(Assembler& a, Reg to, Reg from, uint32_t factor);

void __glOgEmitMoveViaEax(Assembler& a, const Mem& to, const Mem& from);

// Pushes the registers in the order given, and pops the same list in reverse.
void emitPush(Assembler& a, std::initializer_list<Reg> registers);
void emitPop(Assembler& a, std::initializer_list<Reg> registers);

}  // namespace sarne
