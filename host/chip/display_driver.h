// The chip's display driver: the escape through which it hands out the registers and its shared cells, and the
// registers' way to the engine.
#pragma once

#include <cstdint>
#include <vector>

namespace sarne::host {

class Engine;

// In the status word: the engine must not be touched while either is set.
constexpr uint32_t kStatusSuspended = 0x1, kStatusReserved = 0x100000;

// In the option byte.
constexpr uint8_t kOptionSoftwareOnly = 0x10;

struct DisplayDriver {
    volatile uint32_t statusWord = 0;
    volatile uint8_t optionByte = 0;
    volatile uint8_t busyByte = 0;  // the OpenGL driver's to write
    uint32_t commandBufferSize = 0x40000;
    std::vector<uint32_t> escapes;  // the sub-codes asked so far
};

DisplayDriver& displayDriver();
Engine& engine();

// Lets the engine finish all that it was given, as the passing of time would.
void finishEngine();

// From now on the DLL's registers are plain memory and the engine sees nothing; for counting instructions.
void disconnectRegisters();

// For the register window: an access at an offset from the 3-D block.
void writeEngine(uint32_t offset, uint32_t value);
uint32_t readEngine(uint32_t offset);

}  // namespace sarne::host
