// The requests of the display escape.
#include "chip/escape.h"

#include <windows.h>

#include <cstdio>

#include "chip/registers.h"

namespace sarne {

// Puts one question at a time to the display driver through ExtEscape on the screen's device
// context. Each request carries a sub-code and gets back a single 32-bit word, which ask() returns
// as a number and askAddress() turns into a pointer. The exported functions are thin wrappers that
// choose the question. Only the register block's address is kept, in this variable; the others ask
// the driver again on each call.
GlHwRegisters* gHwRegisterBlock;

namespace {

constexpr int kEscapeNumber = 0x1100;
constexpr uint32_t kDefaultCommandBufferSize = 0x40000;

enum class Ask : uint32_t {
    kRegisterBase = 100,
    kStatusWord = 103,
    kValue104 = 104,
    kCommandBufferInfo = 105,
    kCommandBufferSize = 106,
    kOptionByte = 107,
    kBusyByte = 108,
};

struct GlEscapeRequest {
    Ask subCode;
    uint32_t zero;
    uint8_t reserved[36];
};
// 4 + 4 + 36 bytes; ask() passes this size to the driver as the input length.
static_assert(sizeof(GlEscapeRequest) == 44);

uint32_t ask(Ask subCode, uint32_t fallback = 0) {
    const GlEscapeRequest request{subCode, 0, {}};
    uint32_t reply = 0;
    const HDC screen = GetDC(nullptr);
    const int result = ExtEscape(screen, kEscapeNumber, sizeof request, reinterpret_cast<const char*>(&request),
                                 sizeof reply, reinterpret_cast<char*>(&reply));
    ReleaseDC(nullptr, screen);
    // ExtEscape gives 0 for an escape that is not supported and a negative number for an error, so
    // both take the fallback.
    if (result > 0) return reply;
    std::puts("Illegal escape");
    return fallback;
}

template <class Cell>
Cell* askAddress(Ask subCode) {
    return reinterpret_cast<Cell*>(ask(subCode));
}

}  // namespace

bool __hwEscapeRegisterBase() {
    const uint32_t base = ask(Ask::kRegisterBase);
    // A zero base leaves the pointer as it was, so the offset is never added to a refused answer
    // and __hwGetRegisterBlock can ask again.
    if (base) gHwRegisterBlock = reinterpret_cast<GlHwRegisters*>(base + reg::kBlockOffset);
    return base;
}

GlHwRegisters* __hwGetRegisterBlock() {
    if (!gHwRegisterBlock) __hwEscapeRegisterBase();
    return gHwRegisterBlock;
}

const volatile uint32_t* __hwEscapeStatusWord() { return askAddress<uint32_t>(Ask::kStatusWord); }
const volatile uint8_t* __hwEscapeOptionByte() { return askAddress<uint8_t>(Ask::kOptionByte); }
volatile uint8_t* __hwEscapeBusyByte() { return askAddress<uint8_t>(Ask::kBusyByte); }
uint32_t __hwEscapeValue104() { return ask(Ask::kValue104); }
// The default replaces only a refused request; a reply of 0 that the driver accepted comes back as
// 0.
uint32_t __hwEscapeCommandBufferSize() { return ask(Ask::kCommandBufferSize, kDefaultCommandBufferSize); }

const GlCommandBufferInfo* __hwEscapeCommandBufferInfo() {
    return askAddress<GlCommandBufferInfo>(Ask::kCommandBufferInfo);
}

}  // namespace sarne
