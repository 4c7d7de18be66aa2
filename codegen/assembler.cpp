// The assembler's bookkeeping, and the small idioms that several generators share.
#include "codegen/assembler.h"

#include <bit>
#include <iterator>
#include <utility>

#include "codegen/constant_pools.h"
#include "codegen/encoder.h"
#include "context.h"

namespace sarne {
namespace {

Mem asAbsolute(const Assembler& a, const GlOgNode* operand) {
    return a.succeeded() ? Mem{} + operand->memory.displacement->value : Mem{};
}

}  // namespace

Assembler::Assembler(GlContext* ctx, uint8_t* start, uint32_t bytes) : ctx_(ctx), output_(start), end_(start + bytes) {
    __glOgResetNodes(ctx);
}

bool Assembler::succeeded() const { return !ctx_->og.failed; }

void Assembler::fail() { ctx_->og.failed = true; }

void Assembler::emit(GlOgNode* instruction) {
    if (end_ - output_ < kMaxInstructionBytes * (queued_ + 1)) fail();
    if (!succeeded()) {
        if (std::exchange(queued_, 0)) abandonScheduledBlock();
        return;
    }
    const GlOgOpcode opcode = instruction->instruction.opcode;
    if (queued_ || opcode == GlOgOpcode::kBeginPairing) queued_ = opcode == GlOgOpcode::kEndPairing ? 0 : queued_ + 1;
    output_ = __glOgEncode(ctx_, output_, instruction);
}

const GlOgNode* Assembler::node(int32_t immediate) { return __glOgNewImmediate(ctx_, immediate); }

const GlOgNode* Assembler::node(const Mem& memory) {
    const bool displaced = memory.displacement != 0 || !memory.base.node;
    const GlOgNode* displacement = displaced ? __glOgNewImmediate(ctx_, memory.displacement) : nullptr;
    return __glOgNewMemOperand(ctx_, displacement, memory.base.node, memory.index.node, memory.scale);
}

Assembler& Assembler::word() {
    operandSize();
    return *this;
}

void Assembler::jump(GlOgOpcode condition, Label target) { emit(__glOgNewInstruction(ctx_, condition, target.node)); }

Label Assembler::label() { return {__glOgNewLabel(ctx_)}; }

Label Assembler::shortLabel() { return {__glOgNewShortLabel(ctx_)}; }

void Assembler::place(Label label) {
    if (!succeeded()) return;
    for (const GlOgNode* node = label.node->label.fixups; node; node = node->fixup.next)
        if (!node->fixup.wide && output_ - (node->fixup.site + 1) > INT8_MAX) return fail();
    label.node->label.address = output_;
    __glOgPatchLabel(label.node, output_);
}

Label Assembler::here() {
    const Label placed = label();
    place(placed);
    return placed;
}

Mem Assembler::constant(double value) { return asAbsolute(*this, __glOgFloatConstant(ctx_, value)); }

Mem Assembler::lanes(uint16_t lane0, uint16_t lane1, uint16_t lane2, uint16_t lane3) {
    return asAbsolute(*this, __glOgQuadConstant(ctx_, lane0, lane1, lane2, lane3));
}

void __glOgEmitShiftBy(Assembler& a, Reg value, int from, int to) {
    if (from < to)
        a.shl(value, to - from);
    else
        a.shr(value, from - to);
}

void __glOgEmitMmxShiftWords(Assembler& a, Reg lanes, int from, int to) {
    if (from < to) a.psllw(lanes, to - from);
    if (from > to) a.psrlw(lanes, from - to);
}

void __glOgEmitMulConst(Assembler& a, Reg to, Reg from, uint32_t factor) {
    if (factor == 1) return a.mov(to, from);
    const int doublings = std::countr_zero(factor & ~1u);
    __glOgEmitMulConst(a, to, from, factor >> doublings);
    if (doublings == 1)
        a.add(to, to);
    else
        a.shl(to, doublings);
    if (factor & 1) a.add(to, from);
}

void __glOgEmitMoveViaEax(Assembler& a, const Mem& to, const Mem& from) {
    a.mov(eax, from);
    a.mov(to, eax);
}

void emitPush(Assembler& a, std::initializer_list<Reg> registers) {
    for (Reg reg : registers) a.push(reg);
}

void emitPop(Assembler& a, std::initializer_list<Reg> registers) {
    for (auto reg = std::rbegin(registers); reg != std::rend(registers); ++reg) a.pop(*reg);
}

}  // namespace sarne
