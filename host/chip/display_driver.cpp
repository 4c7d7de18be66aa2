/*
 * Plays the display driver for a client in the same process: it answers the private escapes and
 * passes register reads and writes to a software engine. Most escape replies are addresses,
 * through which the client then reaches the register window or the fields of gDriver directly. The
 * machine lock is held during each escape and register access.
 */
#include "host/chip/display_driver.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "host/chip/engine.h"
#include "host/chip/register_window.h"
#include "host/ddraw/display.h"
#include "host/system/faults.h"
#include "host/system/kernel.h"

using namespace sarne::host;

namespace {

constexpr int kEscapeNumber = 0x1100, kRequestBytes = 44;

enum SubCode : uint32_t {
    kRegisterWindow = 100,
    kStatusWord = 103,
    kSpareValue = 104,
    kCommandBufferInfo = 105,
    kCommandBufferSize = 106,
    kOptionByte = 107,
    kBusyByte = 108,
};

DisplayDriver gDriver;
uint32_t gCommandBufferInfo[10];

// Addresses must fit the 32-bit reply. An empty result means an unknown subcode, which differs
// from kSpareValue's valid answer of 0.
std::optional<uint32_t> answer(uint32_t subCode) {
    const auto address = [](const volatile void* pointer) { return reinterpret_cast<uintptr_t>(pointer); };
    switch (subCode) {
    case kRegisterWindow: return address(registerWindow());
    case kStatusWord: return address(&gDriver.statusWord);
    case kSpareValue: return 0;
    case kCommandBufferInfo: return address(gCommandBufferInfo);
    case kCommandBufferSize: return gDriver.commandBufferSize;
    case kOptionByte: return address(&gDriver.optionByte);
    case kBusyByte: return address(&gDriver.busyByte);
    default: return std::nullopt;
    }
}

}  // namespace

namespace sarne::host {

DisplayDriver& displayDriver() { return gDriver; }

// Built on first use, so videoMemory() is not called before then.
Engine& engine() {
    static Engine instance(videoMemory());
    return instance;
}

void finishEngine() {
    const auto lock = lockMachine();
    engine().finish();
}

void writeEngine(uint32_t offset, uint32_t value) {
    const auto lock = lockMachine();
    if (gDriver.statusWord & (kStatusSuspended | kStatusReserved)) {
        misuse("register %#x is written while the engine is unavailable", offset);
    }
    if (!holdsWin16Lock()) misuse("register %#x is written without the 16-bit lock", offset);
    engine().write(offset, value);
    // Checked straight after the write, so that a fault is reported at the access that raised it.
    if (!engine().faults().empty()) misuse("%s", engine().faults().front().c_str());
}

uint32_t readEngine(uint32_t offset) {
    const auto lock = lockMachine();
    return engine().read(offset);
}

}  // namespace sarne::host

// Follows the GDI convention: positive for success, 0 for an escape that is not supported,
// negative for an error.
int WINAPI ExtEscape(HDC dc, int escape, int inputBytes, const char* input, int outputBytes, char* output) {
    const auto lock = lockMachine();
    uint32_t subCode;
    if (GetObjectType(dc) != OBJ_DC || escape != kEscapeNumber) return 0;
    if (inputBytes != kRequestBytes || outputBytes != sizeof(uint32_t)) return -1;
    std::memcpy(&subCode, input, sizeof subCode);
    // Recorded before the answer is known, so refused subcodes are listed too.
    gDriver.escapes.push_back(subCode);

    const std::optional<uint32_t> reply = answer(subCode);
    // On a refusal the caller's output stays untouched.
    if (injectedFault("ExtEscape " + std::to_string(subCode)) || !reply) return 0;
    std::memcpy(output, &*reply, sizeof *reply);
    return 1;
}
