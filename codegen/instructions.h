// The instruction set of the code generator, listed once. The opcode numbers, the node constructors, the assembler's
// mnemonics and the encoder's table all come from this list.
#pragma once

#include "codegen_state.h"

// X(opcode, mnemonic, constructor, operands, encoding). The order numbers the opcodes; the encodings are explained
// in encoder.cpp. A Qword or Double mnemonic takes a 64-bit memory operand.
// clang-format off
#define SARNE_OG_INSTRUCTIONS(X)                                                        \
    X(kMov,          mov,          __glOgInsnMov,          2, special(kMove))           \
    X(kMovsxByte,    movsxByte,    __glOgInsnMovsxByte,    2, extend(0xBE))             \
    X(kMovzxByte,    movzxByte,    __glOgInsnMovzxByte,    2, extend(0xB6))             \
    X(kMovsxWord,    movsxWord,    __glOgInsnMovsxWord,    2, extend(0xBF))             \
    X(kMovzxWord,    movzxWord,    __glOgInsnMovzxWord,    2, extend(0xB7))             \
    X(kLea,          lea,          __glOgInsnLea,          2, special(kLea))            \
    X(kPush,         push,         __glOgInsnPush,         1, unary(0xFF, 6, 0x50))     \
    X(kPop,          pop,          __glOgInsnPop,          1, unary(0x8F, 0, 0x58))     \
    X(kInc,          inc,          __glOgInsnInc,          1, unary(0xFF, 0, 0x40))     \
    X(kDec,          dec,          __glOgInsnDec,          1, unary(0xFF, 1, 0x48))     \
    X(kJa,           ja,           __glOgInsnJa,           1, branch(0x77))             \
    X(kJae,          jae,          __glOgInsnJae,          1, branch(0x73))             \
    X(kJb,           jb,           __glOgInsnJb,           1, branch(0x72))             \
    X(kJbe,          jbe,          __glOgInsnJbe,          1, branch(0x76))             \
    X(kJge,          jge,          __glOgInsnJge,          1, branch(0x7D))             \
    X(kJl,           jl,           __glOgInsnJl,           1, branch(0x7C))             \
    X(kJle,          jle,          __glOgInsnJle,          1, branch(0x7E))             \
    X(kJg,           jg,           __glOgInsnJg,           1, branch(0x7F))             \
    X(kJe,           je,           __glOgInsnJe,           1, branch(0x74))             \
    X(kJne,          jne,          __glOgInsnJne,          1, branch(0x75))             \
    X(kJo,           jo,           __glOgInsnJo,           1, branch(0x70))             \
    X(kJno,          jno,          __glOgInsnJno,          1, branch(0x71))             \
    X(kJs,           js,           __glOgInsnJs,           1, branch(0x78))             \
    X(kJns,          jns,          __glOgInsnJns,          1, branch(0x79))             \
    X(kCall,         call,         __glOgInsnCall,         1, unary(0xFF, 2))           \
    X(kJmp,          jmp,          __glOgInsnJmp,          1, special(kJump))           \
    X(kJmpIndirect,  jmpIndirect,  __glOgInsnJmpIndirect,  1, unary(0xFF, 4))           \
    X(kRet,          ret,          __glOgInsnRet,          0, plain(0xC3))              \
    X(kRetPop,       retPop,       __glOgInsnRetPop,       1, special(kReturnPopping))  \
    X(kCmp,          cmp,          __glOgInsnCmp,          2, alu(0x81, 7, 0x39))       \
    X(kAdd,          add,          __glOgInsnAdd,          2, alu(0x81, 0, 0x01))       \
    X(kAdc,          adc,          __glOgInsnAdc,          2, alu(0x81, 2, 0x11))       \
    X(kImul,         imul,         __glOgInsnImul,         2, special(kMultiply))       \
    X(kIdiv,         idiv,         __glOgInsnIdiv,         1, unary(0xF7, 7))           \
    X(kSub,          sub,          __glOgInsnSub,          2, alu(0x81, 5, 0x29))       \
    X(kSbb,          sbb,          __glOgInsnSbb,          2, alu(0x81, 3, 0x19))       \
    X(kAnd,          and_,         __glOgInsnAnd,          2, alu(0x81, 4, 0x21))       \
    X(kOr,           or_,          __glOgInsnOr,           2, alu(0x81, 1, 0x09))       \
    X(kXor,          xor_,         __glOgInsnXor,          2, alu(0x81, 6, 0x31))       \
    X(kRol,          rol,          __glOgInsnRol,          2, shift(0))                 \
    X(kShl,          shl,          __glOgInsnShl,          2, shift(4))                 \
    X(kShr,          shr,          __glOgInsnShr,          2, shift(5))                 \
    X(kSar,          sar,          __glOgInsnSar,          2, shift(7))                 \
    X(kTest,         test,         __glOgInsnTest,         2, alu(0xF7, 0, 0x85))       \
    X(kInt3,         int3,         __glOgInsnInt3,         0, plain(0xCC))              \
    X(kFwait,        fwait,        __glOgInsnFwait,        0, plain(0x9B))              \
    X(kOperandSize,  operandSize,  __glOgInsnOperandSize,  0, plain(0x66))              \
    X(kRep,          rep,          __glOgInsnRep,          0, plain(0xF3))              \
    X(kMovsd,        movsd,        __glOgInsnMovsd,        0, plain(0xA5))              \
    X(kNop,          nop,          __glOgInsnNop,          0, plain(0x90))              \
    X(kFld,          fld,          __glOgInsnFld,          1, x87(0xD9C0, 0xD9, 0))     \
    X(kFild,         fild,         __glOgInsnFild,         1, x87Memory(0xDB, 0))       \
    X(kFildQword,    fildQword,    __glOgInsnFildQword,    1, x87Memory(0xDF, 5))       \
    X(kFxch,         fxch,         __glOgInsnFxch,         1, x87Stack(0xD9C8))         \
    X(kFst,          fst,          __glOgInsnFst,          1, x87(0xDDD0, 0xD9, 2))     \
    X(kFstp,         fstp,         __glOgInsnFstp,         1, x87(0xDDD8, 0xD9, 3))     \
    X(kFstpDouble,   fstpDouble,   __glOgInsnFstpDouble,   1, x87(0xDDD8, 0xDD, 3))     \
    X(kFistp,        fistp,        __glOgInsnFistp,        1, x87Memory(0xDB, 3))       \
    X(kFist,         fist,         __glOgInsnFist,         1, x87Memory(0xDB, 2))       \
    X(kFistpQword,   fistpQword,   __glOgInsnFistpQword,   1, x87Memory(0xDF, 7))       \
    X(kFmul,         fmul,         __glOgInsnFmul,         1, x87(0xD8C8, 0xD8, 1))     \
    X(kFmulp,        fmulp,        __glOgInsnFmulp,        2, x87Stack(0xDEC8))         \
    X(kFadd,         fadd,         __glOgInsnFadd,         1, x87(0xD8C0, 0xD8, 0))     \
    X(kFaddp,        faddp,        __glOgInsnFaddp,        2, x87Stack(0xDEC0))         \
    X(kFsub,         fsub,         __glOgInsnFsub,         1, x87(0xD8E0, 0xD8, 4))     \
    X(kFdivr,        fdivr,        __glOgInsnFdivr,        1, x87(0xD8F8, 0xD8, 7))     \
    X(kFdiv,         fdiv,         __glOgInsnFdiv,         1, x87(0xD8F0, 0xD8, 6))     \
    X(kFldpi,        fldpi,        __glOgInsnFldpi,        0, plain(0xD9EB))            \
    X(kFabs,         fabs,         __glOgInsnFabs,         0, plain(0xD9E1))            \
    X(kFldcw,        fldcw,        __glOgInsnFldcw,        1, x87Memory(0xD9, 5))       \
    X(kFnstcw,       fnstcw,       __glOgInsnFnstcw,       1, x87Memory(0xD9, 7))       \
    X(kFsubp,        fsubp,        __glOgInsnFsubp,        2, x87Stack(0xDEE8))         \
    X(kFsubrp,       fsubrp,       __glOgInsnFsubrp,       2, x87Stack(0xDEE0))         \
    X(kFldDouble,    fldDouble,    __glOgInsnFldDouble,    1, x87(0xD9C0, 0xDD, 0))     \
    X(kFaddDouble,   faddDouble,   __glOgInsnFaddDouble,   1, x87(0xD8C0, 0xDC, 0))     \
    X(kFchs,         fchs,         __glOgInsnFchs,         0, plain(0xD9E0))            \
    X(kRdtsc,        rdtsc,        __glOgInsnRdtsc,        0, plain(0x0F31))            \
    X(kEmms,         emms,         __glOgInsnEmms,         0, plain(0x0F77))            \
    X(kMovd,         movd,         __glOgInsnMovd,         2, mmxMove(0x6E, 0x7E))      \
    X(kMovq,         movq,         __glOgInsnMovq,         2, mmxMove(0x6F, 0x7F))      \
    X(kPackssdw,     packssdw,     __glOgInsnPackssdw,     2, mmx(0x6B))                \
    X(kPacksswb,     packsswb,     __glOgInsnPacksswb,     2, mmx(0x63))                \
    X(kPackuswb,     packuswb,     __glOgInsnPackuswb,     2, mmx(0x67))                \
    X(kPslld,        pslld,        __glOgInsnPslld,        2, mmxShift(0xF2, 0x72))     \
    X(kPsllq,        psllq,        __glOgInsnPsllq,        2, mmxShift(0xF3, 0x73))     \
    X(kPsllw,        psllw,        __glOgInsnPsllw,        2, mmxShift(0xF1, 0x71))     \
    X(kPsrad,        psrad,        __glOgInsnPsrad,        2, mmxShift(0xE2, 0x72))     \
    X(kReserved,     reserved,     __glOgInsnReserved,     2, special(kNothing))        \
    X(kPsraw,        psraw,        __glOgInsnPsraw,        2, mmxShift(0xE1, 0x71))     \
    X(kPsrld,        psrld,        __glOgInsnPsrld,        2, mmxShift(0xD2, 0x72))     \
    X(kPsrlq,        psrlq,        __glOgInsnPsrlq,        2, mmxShift(0xD3, 0x73))     \
    X(kPsrlw,        psrlw,        __glOgInsnPsrlw,        2, mmxShift(0xD1, 0x71))     \
    X(kPunpckhbw,    punpckhbw,    __glOgInsnPunpckhbw,    2, mmx(0x68))                \
    X(kPunpckhdq,    punpckhdq,    __glOgInsnPunpckhdq,    2, mmx(0x6A))                \
    X(kPunpckhwd,    punpckhwd,    __glOgInsnPunpckhwd,    2, mmx(0x69))                \
    X(kPunpcklbw,    punpcklbw,    __glOgInsnPunpcklbw,    2, mmx(0x60))                \
    X(kPunpckldq,    punpckldq,    __glOgInsnPunpckldq,    2, mmx(0x62))                \
    X(kPunpcklwd,    punpcklwd,    __glOgInsnPunpcklwd,    2, mmx(0x61))                \
    X(kPaddb,        paddb,        __glOgInsnPaddb,        2, mmx(0xFC))                \
    X(kPaddd,        paddd,        __glOgInsnPaddd,        2, mmx(0xFE))                \
    X(kPaddsb,       paddsb,       __glOgInsnPaddsb,       2, mmx(0xEC))                \
    X(kPaddsw,       paddsw,       __glOgInsnPaddsw,       2, mmx(0xED))                \
    X(kPaddusb,      paddusb,      __glOgInsnPaddusb,      2, mmx(0xDC))                \
    X(kPaddusw,      paddusw,      __glOgInsnPaddusw,      2, mmx(0xDD))                \
    X(kPaddw,        paddw,        __glOgInsnPaddw,        2, mmx(0xFD))                \
    X(kPand,         pand,         __glOgInsnPand,         2, mmx(0xDB))                \
    X(kPandn,        pandn,        __glOgInsnPandn,        2, mmx(0xDF))                \
    X(kPcmpeqb,      pcmpeqb,      __glOgInsnPcmpeqb,      2, mmx(0x74))                \
    X(kPcmpeqd,      pcmpeqd,      __glOgInsnPcmpeqd,      2, mmx(0x76))                \
    X(kPcmpeqw,      pcmpeqw,      __glOgInsnPcmpeqw,      2, mmx(0x75))                \
    X(kPcmpgtb,      pcmpgtb,      __glOgInsnPcmpgtb,      2, mmx(0x64))                \
    X(kPcmpgtw,      pcmpgtw,      __glOgInsnPcmpgtw,      2, mmx(0x65))                \
    X(kPcmpgtd,      pcmpgtd,      __glOgInsnPcmpgtd,      2, mmx(0x66))                \
    X(kPmaddwd,      pmaddwd,      __glOgInsnPmaddwd,      2, mmx(0xF5))                \
    X(kPmulhw,       pmulhw,       __glOgInsnPmulhw,       2, mmx(0xE5))                \
    X(kPmullw,       pmullw,       __glOgInsnPmullw,       2, mmx(0xD5))                \
    X(kPsubb,        psubb,        __glOgInsnPsubb,        2, mmx(0xF8))                \
    X(kPsubw,        psubw,        __glOgInsnPsubw,        2, mmx(0xF9))                \
    X(kPsubd,        psubd,        __glOgInsnPsubd,        2, mmx(0xFA))                \
    X(kPsubsb,       psubsb,       __glOgInsnPsubsb,       2, mmx(0xE8))                \
    X(kPsubsw,       psubsw,       __glOgInsnPsubsw,       2, mmx(0xE9))                \
    X(kPsubusb,      psubusb,      __glOgInsnPsubusb,      2, mmx(0xD8))                \
    X(kPsubusw,      psubusw,      __glOgInsnPsubusw,      2, mmx(0xD9))                \
    X(kPor,          por,          __glOgInsnPor,          2, mmx(0xEB))                \
    X(kPxor,         pxor,         __glOgInsnPxor,         2, mmx(0xEF))                \
    X(kBeginPairing, beginPairing, __glOgInsnBeginPairing, 0, special(kNothing))        \
    X(kEndPairing,   endPairing,   __glOgInsnEndPairing,   0, special(kNothing))
// clang-format on

namespace sarne {

enum class GlOgOpcode : uint32_t {
#define SARNE_OPCODE(opcode, ...) opcode,
    SARNE_OG_INSTRUCTIONS(SARNE_OPCODE)
#undef SARNE_OPCODE
};
static_assert(static_cast<int>(GlOgOpcode::kEndPairing) == 126);

constexpr bool isBetween(GlOgOpcode opcode, GlOgOpcode first, GlOgOpcode last) {
    return opcode >= first && opcode <= last;
}

}  // namespace sarne
