// Turns instruction nodes into 32-bit x86 machine code. Backward jumps take the shortest form; forward jumps take the
// width that their label declares and are patched when it is placed.
#include "codegen/encoder.h"

#include <bit>
#include <iterator>

#include "codegen/scheduler.h"

namespace sarne {
namespace {

enum Form : uint8_t {
    kNothing,
    kPlain,
    kMove,
    kExtend,
    kLea,
    kUnary,
    kBranch,
    kJump,
    kReturnPopping,
    kAlu,
    kMultiply,
    kShift,
    kX87,
    kMmx,
    kMmxMove,
    kMmxShift,
};

struct Encoding {
    Form form;
    uint8_t code;    // the opcode byte of the form with a ModRM operand; 0 when there is none
    uint8_t digit;   // its extension in the ModRM byte's reg field
    uint16_t other;  // the opcode of the instruction's other form; two bytes are written high byte first
};

constexpr Encoding special(Form form) { return {form, 0, 0, 0}; }
constexpr Encoding plain(uint16_t bytes) { return {kPlain, 0, 0, bytes}; }
constexpr Encoding extend(uint8_t code) { return {kExtend, code, 0, 0}; }
constexpr Encoding unary(uint8_t code, uint8_t digit, uint8_t plusReg = 0) { return {kUnary, code, digit, plusReg}; }
constexpr Encoding branch(uint8_t shortCode) { return {kBranch, shortCode, 0, 0}; }
constexpr Encoding alu(uint8_t immediate, uint8_t digit, uint8_t store) { return {kAlu, immediate, digit, store}; }
constexpr Encoding shift(uint8_t digit) { return {kShift, 0xC1, digit, 0}; }
constexpr Encoding x87(uint16_t stack, uint8_t memory, uint8_t digit) { return {kX87, memory, digit, stack}; }
constexpr Encoding x87Stack(uint16_t stack) { return x87(stack, 0, 0); }
constexpr Encoding x87Memory(uint8_t memory, uint8_t digit) { return x87(0, memory, digit); }
constexpr Encoding mmx(uint8_t code) { return {kMmx, code, 0, 0}; }
constexpr Encoding mmxMove(uint8_t load, uint8_t store) { return {kMmxMove, load, 0, store}; }
constexpr Encoding mmxShift(uint8_t code, uint8_t immediate) {
    return {kMmxShift, code, static_cast<uint8_t>(code >> 3 & 7), immediate};
}

constexpr Encoding kEncodings[] = {
#define SARNE_ENCODING(opcode, mnemonic, constructor, operandCount, encoding) encoding,
    SARNE_OG_INSTRUCTIONS(SARNE_ENCODING)
#undef SARNE_ENCODING
};

constexpr uint8_t kTwoByteOpcode = 0x0F;
constexpr uint8_t kLoadDirection = 0x02;  // turns a store form into the load form
constexpr uint8_t kCallRelative = 0xE8, kJumpRelative = 0xE9, kJumpShort = 0xEB;

enum Mod : uint32_t { kNoDisplacement, kByteDisplacement, kLongDisplacement, kRegisterDirect };
constexpr uint32_t kUseSib = 4, kNoIndex = 4;  // where esp's number would stand
constexpr uint32_t kNoBase = 5;                // where ebp's number would stand

const GlOgNode* const kEsp = &__glOgRegisterNodes[4];
const GlOgNode* const kEbp = &__glOgRegisterNodes[5];

// Between the two ends of a scheduled block instructions are queued, not written.
bool gCollecting;

uint8_t* put(uint8_t* out, uint32_t value, int bytes = 1) {
    for (; bytes > 0; --bytes, value >>= 8) *out++ = static_cast<uint8_t>(value);
    return out;
}

uint8_t* putOpcode(uint8_t* out, uint32_t opcode) {
    if (opcode > UINT8_MAX) out = put(out, opcode >> 8);
    return put(out, opcode);
}

constexpr uint32_t twoByte(uint32_t code) { return kTwoByteOpcode << 8 | code; }

// The ModRM and SIB bytes have the same three fields.
uint8_t* putFields(uint8_t* out, uint32_t high, uint32_t middle, uint32_t low) {
    return put(out, high << 6 | middle << 3 | low);
}

uint8_t* encodeMemory(uint8_t* out, uint32_t reg, const GlOgNode::Memory& memory) {
    const int32_t displacement = memory.displacement ? memory.displacement->value : 0;
    const uint32_t log2Scale = std::bit_width(memory.scale - 1);
    if (!memory.base) {
        out = putFields(out, kNoDisplacement, reg, memory.index ? kUseSib : kNoBase);
        if (memory.index) out = putFields(out, log2Scale, memory.index->number, kNoBase);
        return put(out, displacement, 4);
    }

    const bool sib = memory.index || memory.base == kEsp;
    const bool displaced = (sib ? displacement != 0 : memory.displacement != nullptr) || memory.base == kEbp;
    const bool fitsByte = displacement >= -INT8_MAX && displacement <= INT8_MAX;
    const Mod mod = !displaced ? kNoDisplacement : fitsByte ? kByteDisplacement : kLongDisplacement;
    out = putFields(out, mod, reg, sib ? kUseSib : memory.base->number);
    if (sib) out = putFields(out, log2Scale, memory.index ? memory.index->number : kNoIndex, memory.base->number);
    return displaced ? put(out, displacement, fitsByte ? 1 : 4) : out;
}

uint8_t* __glOgEncodeModRm(uint8_t* out, uint32_t reg, const GlOgNode* operand) {
    if (__glOgIsMemOperand(operand)) return encodeMemory(out, reg, operand->memory);
    return putFields(out, kRegisterDirect, reg, operand->number);
}

uint8_t* encodeWithModRm(uint8_t* out, uint32_t opcode, uint32_t reg, const GlOgNode* operand) {
    return __glOgEncodeModRm(putOpcode(out, opcode), reg, operand);
}

// The 8-bit form of an integer instruction has the opcode below that of its 32-bit form.
uint32_t sizedFor(uint32_t opcode, const GlOgNode* operand) { return opcode - __glOgIsReg8(operand); }

uint8_t* encodeMove(uint8_t* out, const GlOgNode* to, const GlOgNode* from) {
    constexpr uint8_t kImmediateToRegister = 0xB8, kImmediateToMemory = 0xC7, kStore = 0x89;
    if (__glOgIsImmediate(from)) {
        if (__glOgIsReg32(to)) return put(put(out, kImmediateToRegister + to->number), from->value, 4);
        if (__glOgIsMemOperand(to)) return put(encodeWithModRm(out, kImmediateToMemory, 0, to), from->value, 4);
        return out;
    }
    if (__glOgIsGpReg(to)) return encodeWithModRm(out, sizedFor(kStore | kLoadDirection, to), to->number, from);
    if (__glOgIsGpReg(from)) return encodeWithModRm(out, sizedFor(kStore, from), from->number, to);
    return out;
}

uint8_t* __glOgEncodeAlu(uint8_t* out, const Encoding& encoding, const GlOgNode::Instruction& instruction) {
    constexpr uint8_t kSignExtendedByte = 0x83;
    const GlOgNode* to = instruction.operand1;
    const GlOgNode* from = instruction.operand2;
    if (__glOgIsImmediate(from)) {
        const bool extended = instruction.opcode == GlOgOpcode::kCmp && __glOgIsImm8(from) && !__glOgIsReg8(to);
        out = encodeWithModRm(out, extended ? kSignExtendedByte : sizedFor(encoding.code, to), encoding.digit, to);
        return put(out, from->value, extended || __glOgIsReg8(to) ? 1 : 4);
    }
    if (__glOgIsGpReg(from)) return encodeWithModRm(out, sizedFor(encoding.other, from), from->number, to);
    if (!__glOgIsGpReg(to) || instruction.opcode == GlOgOpcode::kTest) return out;
    return encodeWithModRm(out, sizedFor(encoding.other | kLoadDirection, to), to->number, from);
}

uint8_t* encodeMultiply(uint8_t* out, const GlOgNode* to, const GlOgNode* by) {
    constexpr uint8_t kByImmediate = 0x69, kByOperand = 0xAF;
    if (__glOgIsImmediate(by)) return put(encodeWithModRm(out, kByImmediate, to->number, to), by->value, 4);
    return encodeWithModRm(out, twoByte(kByOperand), to->number, by);
}

// Writes the displacement field of a jump or call, or leaves it to the label's placement.
uint8_t* putTarget(GlContext* ctx, uint8_t* out, const GlOgNode* label, bool wide) {
    const int bytes = wide ? 4 : 1;
    if (label->label.address) return put(out, label->label.address - (out + bytes), bytes);
    GlOgNode* fixup = __glOgNewLabel(ctx);
    fixup->fixup = {wide, label->label.fixups, out};
    label->label.fixups = fixup;
    return out + bytes;
}

bool isCloseBehind(const uint8_t* out, const GlOgNode* label) {
    constexpr int kShortJumpBytes = 2;
    return label->label.address && label->label.address - (out + kShortJumpBytes) >= INT8_MIN;
}

uint8_t* __glOgEncodeJump(GlContext* ctx, uint8_t* out, const GlOgNode* label) {
    const bool wide = !isCloseBehind(out, label);
    return putTarget(ctx, put(out, wide ? kJumpRelative : kJumpShort), label, wide);
}

uint8_t* __glOgEncodeJcc(GlContext* ctx, uint8_t* out, uint8_t shortCode, const GlOgNode* label) {
    constexpr uint8_t kShortToWide = 0x10;
    const bool wide = label->label.address ? !isCloseBehind(out, label) : label->label.wideForward;
    return putTarget(ctx, putOpcode(out, wide ? twoByte(shortCode + kShortToWide) : shortCode), label, wide);
}

uint8_t* encodeUnary(GlContext* ctx, uint8_t* out, const Encoding& encoding, const GlOgNode* operand) {
    constexpr uint8_t kPushImmediate = 0x68;
    if (__glOgIsImmediate(operand)) return put(put(out, kPushImmediate), operand->value, 4);
    if (isKind(operand, GlOgNodeKind::kLabel)) return putTarget(ctx, put(out, kCallRelative), operand, true);
    if (encoding.other && __glOgIsReg32(operand)) return put(out, encoding.other + operand->number);
    return encodeWithModRm(out, sizedFor(encoding.code, operand), encoding.digit, operand);
}

uint8_t* __glOgEncodeX87(uint8_t* out, const Encoding& encoding, const GlOgNode* operand) {
    if (!isKind(operand, GlOgNodeKind::kX87))
        return encoding.code ? encodeWithModRm(out, encoding.code, encoding.digit, operand) : out;
    return encoding.other ? putOpcode(out, encoding.other + operand->number) : out;
}

uint8_t* __glOgEncodeMmx(uint8_t* out, uint32_t code, const GlOgNode* mmxRegister, const GlOgNode* operand) {
    return __glOgIsMmxReg(mmxRegister) ? encodeWithModRm(out, twoByte(code), mmxRegister->number, operand) : out;
}

uint8_t* __glOgEncodeMmxShift(uint8_t* out, const Encoding& encoding, const GlOgNode* lanes, const GlOgNode* count) {
    if (!__glOgIsImmediate(count)) return __glOgEncodeMmx(out, encoding.code, lanes, count);
    return put(encodeWithModRm(out, twoByte(encoding.other), encoding.digit, lanes), count->value);
}

uint8_t* encodeNow(GlContext* ctx, uint8_t* out, const GlOgNode::Instruction& instruction) {
    constexpr uint8_t kLoadAddress = 0x8D, kReturnAndPop = 0xC2;
    const auto number = static_cast<uint32_t>(instruction.opcode);
    if (number >= std::size(kEncodings)) return out;
    const Encoding& encoding = kEncodings[number];
    const GlOgNode* first = instruction.operand1;
    const GlOgNode* second = instruction.operand2;

    switch (encoding.form) {
    case kNothing: return out;
    case kPlain: return putOpcode(out, encoding.other);
    case kMove: return encodeMove(out, first, second);
    case kExtend: return encodeWithModRm(out, twoByte(encoding.code), first->number, second);
    case kLea: return encodeWithModRm(out, kLoadAddress, first->number, second);
    case kUnary: return encodeUnary(ctx, out, encoding, first);
    case kBranch: return __glOgEncodeJcc(ctx, out, encoding.code, first);
    case kJump: return __glOgEncodeJump(ctx, out, first);
    case kReturnPopping: return put(put(out, kReturnAndPop), first->value, 2);
    case kAlu: return __glOgEncodeAlu(out, encoding, instruction);
    case kMultiply: return encodeMultiply(out, first, second);
    case kShift:
        if (second->value <= 0) return out;
        return put(encodeWithModRm(out, encoding.code, encoding.digit, first), second->value);
    case kX87: return __glOgEncodeX87(out, encoding, first);
    case kMmx: return __glOgEncodeMmx(out, encoding.code, first, second);
    case kMmxMove:
        if (__glOgIsMmxReg(first)) return __glOgEncodeMmx(out, encoding.code, first, second);
        return __glOgEncodeMmx(out, encoding.other, second, first);
    case kMmxShift: return __glOgEncodeMmxShift(out, encoding, first, second);
    }
    return out;
}

void __glOgPatchFixups(const GlOgNode* fixups, const uint8_t* address) {
    for (const GlOgNode* node = fixups; node; node = node->fixup.next) {
        const int bytes = node->fixup.wide ? 4 : 1;
        put(node->fixup.site, address - (node->fixup.site + bytes), bytes);
    }
}

}  // namespace

uint8_t* __glOgEncode(GlContext* ctx, uint8_t* output, GlOgNode* instruction) {
    const GlOgOpcode opcode = instruction->instruction.opcode;
    if (!gCollecting) {
        if (opcode == GlOgOpcode::kBeginPairing) gCollecting = true;
        return encodeNow(ctx, output, instruction->instruction);
    }
    if (opcode != GlOgOpcode::kEndPairing) {
        queueForPairing(instruction);
        return output;
    }
    gCollecting = false;
    return writePairedBlock(ctx, output);
}

void abandonScheduledBlock() {
    gCollecting = false;
    clearPairingQueue();
}

void __glOgPatchLabel(const GlOgNode* label, const uint8_t* address) {
    __glOgPatchFixups(label->label.fixups, address);
}

}  // namespace sarne
