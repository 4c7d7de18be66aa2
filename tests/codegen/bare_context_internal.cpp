/*
 * Provides a context whose memory blocks are counted and can be made to fail, and a checked way
 * into generated code. checkedCall fills gCall with marker values, arguments and target; runCall
 * loads registers and stack from it, makes the call and stores what came back for the checks. As
 * gCall is shared, such calls cannot be nested.
 */
#include "tests/codegen/bare_context.h"

#include <cstdlib>

#include "codegen/codegen.h"

namespace sarne::test {
namespace {

void* allocate(GlContext*, size_t count, size_t size) {
    // The counter is compared before it drops: from 2, two allocations pass and the third fails,
    // and the negative counter then lets later ones through.
    if (BareContext::allocationsUntilFailure-- == 0) return nullptr;
    ++BareContext::liveBlocks;
    return calloc(count, size);
}

void release(GlContext*, void* block) {
    BareContext::liveBlocks -= block != nullptr;
    free(block);
}

// In the order of pushal.
struct Registers {
    uint32_t edi, esi, ebp, unusedEsp, ebx, edx, ecx, eax;
};

struct Call {
    Registers registers;
    uint32_t stack[2];
    const void* code;
    uint32_t espBefore, espAfter;
    struct {
        uint32_t control, status, tags, instruction[4];
    } x87;
} gCall asm("checkedCallState");

[[gnu::naked, gnu::no_sanitize_address]] void runCall() {
    // Ten words are pushed and popal takes eight, which leaves the two stack arguments for the
    // call. Reloading ESP from espBefore recovers the caller's registers even if the code left the
    // stack uneven.
    asm("pushal\n"
        "movl %%esp, checkedCallState + %c[before]\n"
        ".irp i, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0\n pushl checkedCallState + 4 * \\i\n .endr\n"
        "popal\n"
        "call *checkedCallState + %c[code]\n"
        "movl %%esp, checkedCallState + %c[after]\n"
        "fnstenv checkedCallState + %c[x87]\n"
        "pushal\n"
        ".irp i, 0, 1, 2, 3, 4, 5, 6, 7\n popl checkedCallState + 4 * \\i\n .endr\n"
        "movl checkedCallState + %c[before], %%esp\n"
        "popal\n"
        "ret"
        :
        : [before] "i"(offsetof(Call, espBefore)), [after] "i"(offsetof(Call, espAfter)),
          [code] "i"(offsetof(Call, code)), [x87] "i"(offsetof(Call, x87)));
}

}  // namespace

BareContext::BareContext() : context_(new GlContext()) {
    context_->allocators.alloc = [](GlContext* ctx, size_t bytes) { return allocate(ctx, 1, bytes); };
    context_->allocators.calloc = allocate;
    context_->allocators.free = release;
    createCodeGenerator(get());
}

BareContext::~BareContext() { destroyCodeGenerator(get()); }

// An address below the start wraps to a huge unsigned difference, so one comparison covers both
// ends.
bool liesIn(const GlOgCodeBlock& block, const void* code) { return word(code) - word(block.start) < block.bytes; }

uint32_t checkedCall(Routine kind, const void* code, std::array<uintptr_t, 4> arguments, uint16_t control) {
    const Registers in = {0x11111111, 0x22222222, 0x33333333, 0, 0x44444444, arguments[1], arguments[0], 0x55555555};
    gCall = {in, {arguments[2], arguments[3]}, code};
    {
        ScopedFpuControl scope(control);
        asm volatile("call %P0" : : "i"(runCall), "m"(gCall) : "memory", "cc");
    }

    const Registers& out = gCall.registers;
    EXPECT_TRUE(out.edi == in.edi && out.esi == in.esi && out.ebp == in.ebp && out.ebx == in.ebx);
    EXPECT_TRUE(kind == Routine::Spanlet || out.ecx == in.ecx);
    EXPECT_TRUE(kind != Routine::Fill || out.edx == in.edx);
    // A spanlet leaves the two argument words, 8 bytes, where they are; the other kinds must pop
    // them.
    EXPECT_EQ(gCall.espBefore - gCall.espAfter, kind == Routine::Spanlet ? sizeof gCall.stack : 0u);
    EXPECT_EQ(gCall.x87.control & 0xFFFF, control);
    EXPECT_EQ(gCall.x87.tags & 0xFFFF, 0xFFFFu) << "the x87 stack is not empty";
    return out.eax;
}

}  // namespace sarne::test
