// The encoder against known bytes and against objdump, labels, and the pairing scheduler.
#include <cstdio>
#include <cstring>
#include <functional>

#include "codegen/assembler.h"
#include "tests/codegen/bare_context.h"

namespace sarne::test {
namespace {

using Emit = std::function<void(Assembler&)>;
using Bytes = std::vector<uint8_t>;

// Variadic, so that commas inside the statements do not split them into separate macro arguments.
// The lambda captures nothing, which is why the tests that need a local such as a distance or a
// count write theirs out by hand.
#define CODE(...) [](Assembler& a) { __VA_ARGS__; }

// Each helper runs the given emitter on an Assembler of its own, over the one context that the
// test's assemblers share. Comparing `hex` pins the exact encoding, while `disassemble` only asks
// whether another decoder reads the same meaning.
class Encoder : public testing::Test {
protected:
    // The Assembler writes through a raw pointer into `code`, so the vector must keep its size
    // until emission is over. A failed assembly is reported but does not stop the test, and
    // whatever was written is still returned.
    Bytes assemble(const Emit& emit) {
        Bytes code(16384);
        Assembler a(ctx, code.data(), code.size());
        emit(a);
        EXPECT_TRUE(a.succeeded());
        // `output()` stands one past the last byte written, so the difference is the length of the
        // code.
        code.resize(a.output() - code.data());
        return code;
    }

    // Two upper-case digits a byte with one space between and none at the ends, as in "EB 80". The
    // backward jump test counts on exactly three characters for each byte that has another after
    // it.
    std::string hex(const Emit& emit) {
        std::string text;
        for (uint8_t byte : assemble(emit)) {
            // Room for the space, two digits and the terminator.
            char digits[4];
            snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
            text += digits;
        }
        return text;
    }

    // One line of Intel syntax for each instruction.
    std::vector<std::string> disassemble(const Emit& emit) {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's file.
        const std::string path = testing::TempDir() + "sarne-encoder-" + std::to_string(getpid());
        const Bytes code = assemble(emit);
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(code.data(), 1, code.size(), file);
        // Closing flushes the bytes to disk, which must happen before objdump opens the file.
        fclose(file);

        std::vector<std::string> lines;
        // A raw binary has neither headers nor a section marked as code, so the architecture has
        // to be named and everything disassembled with -D.
        FILE* output = popen(("objdump -D -b binary -m i386 -M intel --no-show-raw-insn " + path).c_str(), "r");
        for (char line[256]; fgets(line, sizeof line, output);) {
            // Instruction lines have a colon and a tab after the address. The titles and blank
            // lines that objdump prints around them do not, and are passed over.
            const char* text = strstr(line, ":\t");
            if (!text) continue;
            std::istringstream words(text + 2);
            lines.emplace_back();
            // Joining the words again with single spaces removes the column padding: "mov
            // edi,eax" becomes "mov edi,eax", and trailing blanks vanish.
            for (std::string w; words >> w;) lines.back() += (lines.back().empty() ? "" : " ") + w;
        }
        // Waits for objdump to exit, so the file is not removed while it is still in use.
        pclose(output);
        remove(path.c_str());
        return lines;
    }

    BareContext ctx;
};

TEST_F(Encoder, ChoosesTheDocumentedForms) {
    // Many of these have more than one valid encoding, and the table fixes which is used. `cmp`
    // takes a sign-extended byte from -128 to 127 and four bytes from 128, whereas `add` takes
    // four even for 1. A displacement of -128 is written in four bytes and -127 in one. The row
    // that expects no bytes holds operations that must emit nothing, such as a shift by 0 or a
    // move from memory to memory. The last row multiplies by 3 as ecx, doubled, plus ecx.
    const std::pair<Emit, const char*> cases[] = {
        {CODE(a.cmp(eax, 127)), "83 F8 7F"},
        {CODE(a.cmp(eax, -128)), "83 F8 80"},
        {CODE(a.cmp(eax, 128)), "81 F8 80 00 00 00"},
        {CODE(a.add(eax, 1)), "81 C0 01 00 00 00"},
        {CODE(a.add(eax, ebx)), "01 D8"},
        {CODE(a.mov(eax, ebx)), "8B C3"},
        {CODE(a.mov(at(ebp), eax)), "89 45 00"},
        {CODE(a.mov(eax, at(esp, 8))), "8B 44 24 08"},
        {CODE(a.mov(eax, at(ecx, -128))), "8B 81 80 FF FF FF"},
        {CODE(a.mov(eax, at(ecx, -127))), "8B 41 81"},
        {CODE(a.mov(at(esi).indexed(ebp, 4), eax)), "89 04 AE"},
        {CODE(a.mov(at(ebp).indexed(eax, 2), ecx)), "89 4C 45 00"},
        {CODE(a.xor_(eax, eax)), "31 C0"},
        {CODE(a.test(dl, 3)), "F6 C2 03"},
        {CODE(a.or_(dh, 0x10)), "80 CE 10"},
        {CODE(a.psrlw(mm1, 3)), "0F 71 D1 03"},
        {CODE(a.shl(eax, 1)), "C1 E0 01"},
        {CODE(a.push(5)), "68 05 00 00 00"},
        {CODE(a.dec(dl); a.dec(edx)), "FE CA 4A"},
        {CODE(a.shl(eax, 0); a.reserved(mm0, mm1); a.endPairing(); a.mov(at(eax), at(ebx)); a.add(at(eax), at(ebx))),
         ""},
        {CODE(__glOgEmitShiftBy(a, eax, 8, 3); __glOgEmitShiftBy(a, eax, 3, 8)), "C1 E8 05 C1 E0 05"},
        {CODE(__glOgEmitMulConst(a, eax, ecx, 3)), "8B C1 01 C0 01 C8"},
    };
    for (const auto& [emit, bytes] : cases) EXPECT_EQ(hex(emit), bytes);
}

TEST_F(Encoder, EveryIntegerAndX87FormReadsBackInObjdump) {
    // Each entry must emit exactly one instruction, since line i of the listing is compared with
    // entry i. `rep` and `movsd` count as one because objdump prints the prefix on the same line.
    // Numbers are expected in hexadecimal, so 300 reads back as 0x12c and -1 as 0xffffffff.
    const std::pair<Emit, const char*> cases[] = {
        {CODE(a.mov(edi, 0x12345678)), "mov edi,0x12345678"},
        {CODE(a.mov(at(ebx, 300), -1)), "mov DWORD PTR [ebx+0x12c],0xffffffff"},
        {CODE(a.mov(bh, at(esp))), "mov bh,BYTE PTR [esp]"},
        {CODE(a.mov(Mem{} + 0x1000, cl)), "mov BYTE PTR ds:0x1000,cl"},
        {CODE(a.word().mov(at(edi), edx)), "mov WORD PTR [edi],dx"},
        {CODE(a.movsxByte(eax, ch)), "movsx eax,ch"},
        {CODE(a.movzxByte(eax, at(esi))), "movzx eax,BYTE PTR [esi]"},
        {CODE(a.movsxWord(ecx, at(esi))), "movsx ecx,WORD PTR [esi]"},
        {CODE(a.movzxWord(ecx, edx)), "movzx ecx,dx"},
        {CODE(a.lea(ebp, (Mem{} + 16).indexed(edi, 8))), "lea ebp,[edi*8+0x10]"},
        {CODE(a.lea(eax, at(esp, 500).indexed(edx, 1))), "lea eax,[esp+edx*1+0x1f4]"},
        {CODE(a.push(esi)), "push esi"},
        {CODE(a.push(at(eax))), "push DWORD PTR [eax]"},
        {CODE(a.pop(ebp)), "pop ebp"},
        {CODE(a.pop(at(eax))), "pop DWORD PTR [eax]"},
        {CODE(a.inc(ecx)), "inc ecx"},
        {CODE(a.inc(ah)), "inc ah"},
        {CODE(a.dec(at(ecx))), "dec DWORD PTR [ecx]"},
        {CODE(a.call(eax)), "call eax"},
        {CODE(a.jmpIndirect(at(eax, 4))), "jmp DWORD PTR [eax+0x4]"},
        {CODE(a.retPop(8)), "ret 0x8"},
        {CODE(a.cmp(bl, at(eax))), "cmp bl,BYTE PTR [eax]"},
        {CODE(a.adc(at(eax), bl)), "adc BYTE PTR [eax],bl"},
        {CODE(a.adc(eax, 2)), "adc eax,0x2"},
        {CODE(a.sub(esi, at(edi))), "sub esi,DWORD PTR [edi]"},
        {CODE(a.sub(esi, 2)), "sub esi,0x2"},
        {CODE(a.sbb(eax, ecx)), "sbb eax,ecx"},
        {CODE(a.sbb(eax, 2)), "sbb eax,0x2"},
        {CODE(a.and_(at(eax), 7)), "and DWORD PTR [eax],0x7"},
        {CODE(a.and_(eax, edx)), "and eax,edx"},
        {CODE(a.or_(eax, edx)), "or eax,edx"},
        {CODE(a.xor_(eax, 2)), "xor eax,0x2"},
        {CODE(a.test(at(eax), ecx)), "test DWORD PTR [eax],ecx"},
        {CODE(a.imul(edx, 144)), "imul edx,edx,0x90"},
        {CODE(a.imul(edx, at(eax))), "imul edx,DWORD PTR [eax]"},
        {CODE(a.idiv(ecx)), "idiv ecx"},
        {CODE(a.rol(ebx, 7)), "rol ebx,0x7"},
        {CODE(a.sar(ebx, 31)), "sar ebx,0x1f"},
        {CODE(a.rep(); a.movsd()), "rep movs DWORD PTR es:[edi],DWORD PTR ds:[esi]"},
        {CODE(a.fld(st(1))), "fld st(1)"},
        {CODE(a.fld(at(eax))), "fld DWORD PTR [eax]"},
        {CODE(a.fldDouble(at(eax))), "fld QWORD PTR [eax]"},
        {CODE(a.fild(at(eax))), "fild DWORD PTR [eax]"},
        {CODE(a.fildQword(at(eax))), "fild QWORD PTR [eax]"},
        {CODE(a.fxch(st(2))), "fxch st(2)"},
        {CODE(a.fst(st(3))), "fst st(3)"},
        {CODE(a.fst(at(eax))), "fst DWORD PTR [eax]"},
        {CODE(a.fstp(st(0))), "fstp st(0)"},
        {CODE(a.fstp(at(eax))), "fstp DWORD PTR [eax]"},
        {CODE(a.fstpDouble(at(eax))), "fstp QWORD PTR [eax]"},
        {CODE(a.fist(at(eax))), "fist DWORD PTR [eax]"},
        {CODE(a.fistp(at(eax))), "fistp DWORD PTR [eax]"},
        {CODE(a.fistpQword(at(eax))), "fistp QWORD PTR [eax]"},
        {CODE(a.fmul(st(4))), "fmul st,st(4)"},
        {CODE(a.fmul(at(eax))), "fmul DWORD PTR [eax]"},
        {CODE(a.fmulp(st(1), st(0))), "fmulp st(1),st"},
        {CODE(a.fadd(st(5))), "fadd st,st(5)"},
        {CODE(a.fadd(at(eax))), "fadd DWORD PTR [eax]"},
        {CODE(a.faddDouble(at(eax))), "fadd QWORD PTR [eax]"},
        {CODE(a.faddp(st(2), st(0))), "faddp st(2),st"},
        {CODE(a.fsub(st(6))), "fsub st,st(6)"},
        {CODE(a.fsub(at(eax))), "fsub DWORD PTR [eax]"},
        {CODE(a.fsubp(st(1), st(0))), "fsubp st(1),st"},
        {CODE(a.fsubrp(st(1), st(0))), "fsubrp st(1),st"},
        {CODE(a.fdiv(st(7))), "fdiv st,st(7)"},
        {CODE(a.fdiv(at(eax))), "fdiv DWORD PTR [eax]"},
        {CODE(a.fdivr(st(1))), "fdivr st,st(1)"},
        {CODE(a.fdivr(at(eax))), "fdivr DWORD PTR [eax]"},
        {CODE(a.fldcw(at(eax))), "fldcw WORD PTR [eax]"},
        {CODE(a.fnstcw(at(eax))), "fnstcw WORD PTR [eax]"},
        {CODE(a.movd(mm0, eax)), "movd mm0,eax"},
        {CODE(a.movd(at(edi), mm3)), "movd DWORD PTR [edi],mm3"},
        {CODE(a.movq(mm7, mm2)), "movq mm7,mm2"},
        {CODE(a.movq(at(edi), mm0)), "movq QWORD PTR [edi],mm0"},
        {CODE(a.paddw(mm5, at(edi))), "paddw mm5,QWORD PTR [edi]"},
    };
    // All entries go into a single block, so objdump is started once rather than for each entry.
    const auto lines = disassemble([&](Assembler& a) {
        for (const auto& [emit, text] : cases) emit(a);
    });
    // An instruction of the wrong length makes objdump lose its place and print more or fewer
    // lines. Stopping here also keeps the loop below from indexing past the table.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].second);
}

TEST_F(Encoder, JumpsPlainAndMmxInstructionsReadBackUnderTheirMnemonics) {
    using enum GlOgOpcode;
    // Filled by the emitting lambda itself, in the order of emission, so it may be read only after
    // `disassemble` returns.
    std::vector<std::string> expected;
    const auto lines = disassemble([&](Assembler& a) {
        // `emit` is a generic lambda whose body is compiled only for the arguments it is called
        // with. Choosing the branch by operand count at compile time therefore gives each table
        // row only a call with that many arguments. Every `emit` must be matched by one
        // `push_back`, or all later lines are compared with the wrong name.
        const auto check = [&]<int operands>(GlOgOpcode opcode, const std::string& name, auto emit) {
            if constexpr (operands == 0) {
                if (isBetween(opcode, kOperandSize, kMovsd) || opcode >= kBeginPairing) return;
                emit();
                expected.push_back(name);
            } else if constexpr (operands == 1) {
                if (!isBetween(opcode, kJa, kJmp)) return;
                // The jump targets its own first byte, so it needs no label to be placed. The
                // address is left out of the expected text, which ends at "0x".
                emit(a.here());
                expected.push_back(name + " 0x");
            } else if (isBetween(opcode, kPackssdw, kPxor) && opcode != kReserved) {
                emit(mm1, mm6);
                expected.push_back(name + " mm1,mm6");
                // Only the shifts also have a form that takes a count, so they add a second line
                // to the listing.
                if (!isBetween(opcode, kPslld, kPsrlw)) return;
                emit(mm2, 9);
                expected.push_back(name + " mm2,0x9");
            }
        };
// A lambda's explicit template argument can only be given by spelling out `operator()`. The rows
// are expanded inside the emitting lambda because they use its `a`.
#define X(opcode, mnemonic, constructor, operands, encoding) \
    check.operator()<operands>(opcode, #mnemonic, [&](auto... given) { a.mnemonic(given...); });
        SARNE_OG_INSTRUCTIONS(X)
#undef X
    });
    ASSERT_EQ(lines.size(), expected.size());
    // Only as much as was expected is compared, which ignores the address after a jump's "0x".
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]);
}

TEST_F(Encoder, BackwardJumpsAreShortUpTo126Bytes) {
    const auto jumpOver = [&](int distance, GlOgOpcode jump) {
        // Each nop before the jump prints as "90 ", three characters, so the `substr` leaves the
        // jump alone.
        return hex([&](Assembler& a) {
                   const Label target = a.here();
                   for (int i = 0; i < distance; ++i) a.nop();
                   a.jump(jump, target);
               })
            .substr(3 * distance);
    };
    // A displacement counts from the end of the jump. The short form has two bytes, so 126 nops
    // give -(126 + 2) = -128, the least a signed byte holds. One nop more needs the long form:
    // -(127 + 5) = -132, or FFFFFF7C, and for the six-byte conditional jump -133, or FFFFFF7B.
    EXPECT_EQ(jumpOver(126, GlOgOpcode::kJmp), "EB 80");
    EXPECT_EQ(jumpOver(127, GlOgOpcode::kJmp), "E9 7C FF FF FF");
    EXPECT_EQ(jumpOver(126, GlOgOpcode::kJe), "74 80");
    EXPECT_EQ(jumpOver(127, GlOgOpcode::kJe), "0F 84 7B FF FF FF");
}

TEST_F(Encoder, PlacingALabelPatchesEveryForwardReference) {
    // The label ends up at offset 12. The jumps end at 2 and 7 and the call at 12, which leaves
    // 10, 5 and 0 to add. A short label shortens only the conditional jump here; `jmp` and `call`
    // keep four bytes.
    EXPECT_EQ(hex(CODE(const Label l = a.shortLabel(); a.jne(l); a.jmp(l); a.call(l); a.place(l))),
              "75 0A E9 05 00 00 00 E8 00 00 00 00");
    EXPECT_EQ(hex(CODE(const Label l = a.label(); a.jb(l); a.nop(); a.place(l))), "0F 82 01 00 00 00 90");
}

TEST_F(Encoder, RunningOutOfRoomNodesOrReachFailsInsteadOfOverrunning) {
    // Unlike `assemble`, this gives the Assembler a buffer of exactly `room` bytes and hands back
    // its verdict, since failure is the expected outcome in most of these cases.
    const auto succeeds = [&](uint32_t room, const Emit& emit) {
        Bytes code(room);  // the sanitizer guards its end
        Assembler a(ctx, code.data(), room);
        emit(a);
        return a.succeeded();
    };
    const auto nops = [](int count) {
        return [count](Assembler& a) {
            const Label end = a.label();
            a.jmp(end);
            for (int i = 0; i < count; ++i) a.nop();
            a.place(end);
        };
    };
    EXPECT_FALSE(succeeds(100, nops(101)));
    // Together with the next line this pins the node limit to a single instruction: one more nop
    // turns success into failure.
    EXPECT_TRUE(succeeds(10000, nops(kOgNodeCount - 3)));
    EXPECT_FALSE(succeeds(10000, nops(kOgNodeCount - 2)));
    // The displacement would be 128, one more than a signed byte holds. The code takes only 130 of
    // the 200 bytes, so it is the reach that fails and not the room.
    EXPECT_FALSE(succeeds(
        200, CODE(const Label l = a.shortLabel(); a.je(l); for (int i = 0; i < 128; ++i) a.nop(); a.place(l))));
    // At six bytes each the adds need far more than 100 bytes, so the room must be checked for a
    // scheduled block too.
    EXPECT_FALSE(succeeds(100, CODE(a.beginPairing(); for (int i = 0; i < 30; ++i) a.add(eax, i); a.endPairing())));
    EXPECT_EQ(hex(CODE(a.beginPairing(); a.nop(); a.endPairing())), hex(CODE(a.nop()))) << "nothing of it is left";
    // Shows that a nop does produce a byte, without which the line above could hold for two empty
    // strings.
    EXPECT_NE(hex(CODE(a.nop())), hex([](Assembler&) {}));
}

TEST_F(Encoder, AScheduledBlockPairsIndependentInstructions) {
    const auto scheduled = [&](const Emit& emit) {
        return hex([&](Assembler& a) {
            a.beginPairing();
            emit(a);
            a.endPairing();
        });
    };
    // Each entry gives the instructions as emitted and the order in which they should come out.
    // The second half is assembled without pairing, so the two differ in order alone. The first
    // entry pairs as it stands and must not be touched.
    const std::pair<Emit, Emit> cases[] = {
        {CODE(a.add(eax, ebx); a.add(ecx, edx)), CODE(a.add(eax, ebx); a.add(ecx, edx))},
        // The dependent add waits for the next pair, and the instruction after it fills the gap.
        {CODE(a.mov(eax, at(esi)); a.add(ebx, eax); a.mov(ecx, at(edi))),
         CODE(a.mov(eax, at(esi)); a.mov(ecx, at(edi)); a.add(ebx, eax))},
        // An MMX operation leaves the first pipe to a load.
        {CODE(a.paddw(mm5, mm6); a.movq(mm7, at(eax))), CODE(a.movq(mm7, at(eax)); a.paddw(mm5, mm6))},
        // Two shifts cannot share a pair, so the add goes beside the first.
        {CODE(a.psllw(mm5, 1); a.psrlw(mm6, 1); a.add(eax, ecx)),
         CODE(a.add(eax, ecx); a.psllw(mm5, 1); a.psrlw(mm6, 1))},
    };
    for (const auto& [given, order] : cases) EXPECT_EQ(scheduled(given), hex(order));

    // Every add needs the eax of the one before it, so nothing may move, however long the block
    // is.
    const Emit longChain = CODE(for (int i = 0; i < 600; ++i) a.add(eax, i));
    EXPECT_EQ(scheduled(longChain), hex(longChain));
    // When no memory can be had, the block comes out in the order it was given. The entry used is
    // one that scheduling would reorder, so the difference shows.
    BareContext::allocationsUntilFailure = 0;
    EXPECT_EQ(scheduled(cases[1].first), hex(cases[1].first));
}

}  // namespace
}  // namespace sarne::test
