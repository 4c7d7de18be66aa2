// The private escape through which the chip's display driver says where the registers and its shared cells lie.
// A refused escape prints a line and gives null, 0 or the stated default.
#pragma once

#include "hw_context.h"

namespace sarne {

struct GlCommandBufferInfo {
    uint32_t words[10];
};

extern GlHwRegisters* gHwRegisterBlock;

bool __hwEscapeRegisterBase();          // fills gHwRegisterBlock
GlHwRegisters* __hwGetRegisterBlock();  // asks only until it has an answer

const volatile uint32_t* __hwEscapeStatusWord();
const volatile uint8_t* __hwEscapeOptionByte();
volatile uint8_t* __hwEscapeBusyByte();
uint32_t __hwEscapeValue104();
const GlCommandBufferInfo* __hwEscapeCommandBufferInfo();
uint32_t __hwEscapeCommandBufferSize();  // 256 KB by default

}  // namespace sarne
