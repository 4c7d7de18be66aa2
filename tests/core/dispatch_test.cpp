// The dispatch tables and entry stubs, as the loader finds them.
#include <cstring>
#include <map>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

using host::CommandTable;

// Checks the command table that the driver hands to the loader, slot by slot, and the machine code
// of the extension stubs that jump through it. Without a context, each routine is called blindly
// and must return zero and pop its arguments. With one, compiling a list must swap most slots and
// glEndList must restore them, with the loader told both times. The last test decodes the stubs
// and works out which slot each one reaches.
constexpr int kSlots = 356;

// Copies the slots out, so that a snapshot can still be compared after the live table has changed.
std::vector<const void*> slotsOf(const CommandTable& table) {
    std::vector<const void*> slots(kSlots);
    std::memcpy(slots.data(), &table.NewList, kSlots * sizeof(void*));
    return slots;
}

// Counts the 32-bit stack words from the routine's type alone: a GLdouble takes two, another
// argument one, and the final 0 answers for an empty list. Three GLdouble arguments give 6.
template <class Result, class... Args>
constexpr int argumentWords(Result(GLAPIENTRY*)(Args...)) {
    return ((std::is_same_v<Args, GLdouble> ? 2 : 1) + ... + 0);
}

struct Outcome {
    uint32_t result;
    int poppedWords;
};

// Calls a routine on more stack than any command takes, and survives whatever it pops.
Outcome callBlindly(const void* routine) {
    // Starts as all ones, so a routine that leaves eax untouched is not taken for one that returns
    // zero.
    uint32_t result = ~0u;
    int shortfall;
    // ESI keeps the old stack pointer and EDI the one just before the call, both of which a callee
    // must preserve. What the routine pops raises ESP, so EDI minus ESP is the negated byte count:
    // three words popped leave -12, which is returned as 3. The 128 spare bytes exceed the 14
    // words of the longest command, and ESP is restored from ESI whatever was popped.
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "subl $128, %%esp\n\t"
        "movl %%esp, %%edi\n\t"
        "call *%%ecx\n\t"
        "subl %%esp, %%edi\n\t"
        "movl %%esi, %%esp"
        : "+a"(result), "=&D"(shortfall), "+c"(routine)
        :
        : "esi", "edx", "memory", "cc");
    return {result, -shortfall / 4};
}

TEST(Dispatch, WithoutAContextEveryCommandReturnsZeroAndPopsItsArguments) {
    const CommandTable* table = host::driver().DrvSetContext(GetDC(nullptr), 0, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->entryCount, 336u);
    // The expected totals add up to 356, which is kSlots.
    std::map<int, int> commandsByWords;
    const auto check = [&](const char* name, const void* routine, int words) {
        const Outcome outcome = callBlindly(routine);
        EXPECT_EQ(outcome.result, 0u) << name;
        EXPECT_EQ(outcome.poppedWords, words) << name;
        ++commandsByWords[outcome.poppedWords];
    };
#define X(name, kind, Result, parameters) \
    check(#name, reinterpret_cast<const void*>(table->name), argumentWords(table->name));
    SARNE_COMMANDS(X)
#undef X
    // clang-format off
    EXPECT_EQ(commandsByWords, (std::map<int, int>{{0, 13}, {1, 123}, {2, 61}, {3, 76}, {4, 41}, {5, 9}, {6, 12},
                                                   {7, 4}, {8, 10}, {9, 2}, {10, 2}, {12, 2}, {14, 1}}));
    // clang-format on
}

TEST(Dispatch, CompilingAListReplacesAllButTheCommandsThatActAtOnce) {
    const GlWindow window;
    const auto executing = slotsOf(host::currentTable());
    glNewList(1, GL_COMPILE);
    const auto compiling = slotsOf(host::currentTable());
    glEndList();
    int shared = 0;
    // Counts the slots whose routine is the same in both snapshots.
    for (int slot = 0; slot < kSlots; ++slot) shared += executing[slot] == compiling[slot];
    EXPECT_EQ(shared, 73);
    EXPECT_EQ(slotsOf(host::currentTable()), executing);
}

TEST(Dispatch, TheLoaderIsShownEachNewTable) {
    // Static, because the callback captures nothing and so can reach no local variable.
    static std::vector<std::vector<const void*>> shown;
    const GlWindow window;
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    const CommandTable* live =
        host::driver().DrvSetContext(window.dc, reinterpret_cast<DWORD>(window.context),
                                     [](const CommandTable* table) WINAPI { shown.push_back(slotsOf(*table)); });
    live->NewList(1, GL_COMPILE);
    const auto compiling = slotsOf(*live);
    live->EndList();
    // Exactly two notices are expected, one for NewList and one for EndList; a notice for the
    // binding itself would make a third.
    EXPECT_EQ(shown, (std::vector{compiling, slotsOf(*live)}));
}

#pragma pack(push, 1)
// Lays the stub's 20 bytes over fields: the operand of the add is at byte 8 and the displacement
// of the jump at byte 16. Pointers must be 32 bits wide for this to fit.
struct Stub {
    std::array<uint8_t, 6> loadThreadBlock;
    std::array<uint8_t, 2> addSlotOffset;
    const uint32_t* slotOffset;
    std::array<uint8_t, 2> loadContext;
    std::array<uint8_t, 2> jump;
    uint32_t entryOffset;
};
#pragma pack(pop)

TEST(Dispatch, AnExtensionsStubIsThreeLoadsAndAJumpThroughItsSlot) {
    const std::pair<const char*, int> extensions[] = {
        {"glArrayElementEXT", 336},
        {"glColorPointerEXT", 337},
        {"glDrawArraysEXT", 338},
        {"glEdgeFlagPointerEXT", 339},
        {"glGetPointervEXT", 340},
        {"glIndexPointerEXT", 341},
        {"glNormalPointerEXT", 342},
        {"glTexCoordPointerEXT", 343},
        {"glVertexPointerEXT", 344},
        {"glColorSubTableEXT", 345},
        {"glColorTableEXT", 346},
        {"glCopyColorTableEXT", 347},
        {"glGetColorTableEXT", 348},
        {"glGetColorTableParameterfvEXT", 349},
        {"glGetColorTableParameterivEXT", 350},
        {"glLockArraysEXT", 351},
        {"glUnlockArraysEXT", 352},
        {"glAddSwapHintRectWIN", 355},
    };
    const GlWindow window;
    const uint8_t* threadBlock;
    asm volatile("movl %%fs:0x18, %0" : "=r"(threadBlock));
    for (const auto& [name, slot] : extensions) {
        SCOPED_TRACE(name);
        const auto* stub = reinterpret_cast<const Stub*>(wglGetProcAddress(name));
        ASSERT_NE(stub, nullptr);
        ASSERT_EQ(stub->loadThreadBlock, (std::array<uint8_t, 6>{0x64, 0xA1, 0x18, 0, 0, 0}));  // mov eax, fs:[0x18]
        ASSERT_EQ(stub->addSlotOffset, (std::array<uint8_t, 2>{0x03, 0x05}));                   // add eax, [address]
        ASSERT_EQ(stub->loadContext, (std::array<uint8_t, 2>{0x8B, 0x00}));                     // mov eax, [eax]
        ASSERT_EQ(stub->jump, (std::array<uint8_t, 2>{0xFF, 0xA0}));                            // jmp [eax + offset]
        // Repeats by hand what the stub does: the thread block plus the stored offset is where the
        // context pointer lies. Context plus displacement must then be the address of the slot
        // itself, not its content, so the live table has to lie at a fixed distance from the
        // context. Slot 336 is 1344 bytes past NewList.
        const uintptr_t context = *reinterpret_cast<const uintptr_t*>(threadBlock + *stub->slotOffset);
        EXPECT_EQ(context + stub->entryOffset, reinterpret_cast<uintptr_t>(&host::currentTable().NewList + slot));
    }
}

}  // namespace
}  // namespace sarne::test
