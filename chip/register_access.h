// The one place where the builds differ: in the DLL a register is memory; linked into the stand-in machine, an access
// is a call into the chip model.
#pragma once

#include <bit>
#include <cstdint>

#ifdef SARNE_LINKED_IN
extern "C" void sarneWriteRegister(volatile void* address, uint32_t value);
extern "C" uint32_t sarneReadRegister(volatile void* address);
#endif

namespace sarne {

// The chip's 3-D register block; only its address means anything.
struct GlHwRegisters;

inline volatile uint32_t* registerAddress(GlHwRegisters* regs, uint32_t offset) {
    return reinterpret_cast<volatile uint32_t*>(reinterpret_cast<uintptr_t>(regs) + offset);
}

#ifdef SARNE_LINKED_IN
inline void writeRegister(GlHwRegisters* regs, uint32_t offset, uint32_t value) {
    sarneWriteRegister(registerAddress(regs, offset), value);
}
inline void writeFloatRegister(GlHwRegisters* regs, uint32_t offset, float value) {
    writeRegister(regs, offset, std::bit_cast<uint32_t>(value));
}
inline uint32_t readRegister(GlHwRegisters* regs, uint32_t offset) {
    return sarneReadRegister(registerAddress(regs, offset));
}
#else
inline void writeRegister(GlHwRegisters* regs, uint32_t offset, uint32_t value) {
    *registerAddress(regs, offset) = value;
}
inline void writeFloatRegister(GlHwRegisters* regs, uint32_t offset, float value) {
    *reinterpret_cast<volatile float*>(registerAddress(regs, offset)) = value;
}
inline uint32_t readRegister(GlHwRegisters* regs, uint32_t offset) { return *registerAddress(regs, offset); }
#endif

}  // namespace sarne
