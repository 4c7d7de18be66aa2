// The fill routine depends on no state, so the first clear in the process generates it for all contexts.
#include "codegen/fill_routine.h"

#include <atomic>

#include "codegen/assembler.h"
#include "codegen/code_memory.h"
#include "codegen/codegen.h"

namespace sarne {
namespace {

alignas(kPageBytes) uint8_t gFillRectCode[kPageBytes];
constinit std::atomic<bool> gFillRectPending = true;
constinit std::atomic<const void*> gFillRectRoutine;

// Null while another thread is still writing the routine.
const void* fillRoutine(GlContext* ctx) {
    if (!gFillRectRoutine && gFillRectPending.exchange(false) && makeExecutable(gFillRectCode, kPageBytes)) {
        __glOgGenFillRect(ctx, gFillRectCode);
        gFillRectRoutine = gFillRectCode;
    }
    return gFillRectRoutine;
}

}  // namespace

uint8_t* __glOgGenFillRect(GlContext* ctx, uint8_t* output) {
    constexpr Reg target = edi, value = eax, count = ecx, words = ebx;
    Assembler a(ctx, output, kFillRoutineRoom);
    const Label aligned = a.shortLabel(), lastWord = a.shortLabel(), done = a.shortLabel();

    a.test(target, 7);
    a.je(aligned);
    a.mov(at(target), value);
    a.add(target, 4);
    a.dec(count);

    a.place(aligned);
    a.mov(words, count);
    a.shr(count, 1);
    a.je(lastWord);
    a.movd(mm0, value);
    a.punpckldq(mm0, mm0);
    const Label nextPair = a.here();
    a.movq(at(target), mm0);
    a.add(target, 8);
    a.dec(count);
    a.jne(nextPair);

    a.place(lastWord);
    a.test(words, 1);
    a.je(done);
    a.mov(at(target), value);
    a.add(target, 4);
    a.place(done);
    a.ret();
    return a.output();
}

bool fillWordsWithMmx(GlContext* ctx, void* first, uint32_t value, uint32_t words, uint32_t rows, int32_t gapBytes) {
    const void* routine = fillRoutine(ctx);
    if (!routine) return false;
    if (words == 0) return true;

    for (uintptr_t target = reinterpret_cast<uintptr_t>(first); rows > 0; --rows, target += gapBytes) {
        uint32_t count = words;
        asm volatile("call *%[routine]"
                     : "+D"(target), "+c"(count)
                     : "a"(value), [routine] "d"(routine)
                     : "ebx", "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    }
    asm volatile("emms");
    return true;
}

}  // namespace sarne
