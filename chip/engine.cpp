// Finding the engine, waiting for it, and the flow-control budget. Waiting for idle is the only throttle: each context
// believes that it has the whole queue, and waits before it could have filled it.
#include "chip/engine.h"

#include <algorithm>

#include "chip/escape.h"
#include "chip/register_access.h"
#include "chip/registers.h"
#include "icd/error_log.h"
#include "icd/locks.h"
#include "icd/process.h"

namespace sarne {

bool gHwEngineOpen;

namespace {

// A status read crosses the bus and takes about a microsecond, so this is some seconds.
constexpr int32_t kIdlePolls = 1 << 22;

// Once the engine has hung, a wait only looks whether it has come back.
constexpr int32_t kIdlePollsWhileHung = 16;
bool gEngineHung;

GlHwContext gSharedEngine;

bool pollUntilIdle(GlHwRegisters* regs, int32_t polls) {
    while (polls-- > 0) {
        if (!(readRegister(regs, reg::kStatus) & reg::kStatusBusy)) return true;
    }
    return false;
}

// Part of the handshake with the display driver. Registers are written directly, so nothing of it is kept.
void readCommandBufferInfo() {
    const volatile GlCommandBufferInfo* info = __hwEscapeCommandBufferInfo();
    if (!info) return;
    for ([[maybe_unused]] const uint32_t word : info->words) continue;
}

}  // namespace

bool connectEngine(GlHwContext& hw) {
    GlHwRegisters* regs = __hwGetRegisterBlock();
    const volatile uint32_t* statusWord = regs ? __hwEscapeStatusWord() : nullptr;
    if (!statusWord) return false;
    hw.regs = regs;
    hw.statusWord = statusWord;
    hw.driverOptions = __hwEscapeOptionByte();
    __hwEscapeValue104();  // the display driver expects the question, though the answer is of no use here
    hw.busyByte = __hwEscapeBusyByte();
    readCommandBufferInfo();
    hw.cmdBufferSize = std::min<uint32_t>(__hwEscapeCommandBufferSize(), INT32_MAX);
    hw.freeCount = 0;
    gSharedEngine = hw;
    return true;
}

GlHwContext& callersEngine() {
    GlContext* ctx = currentContext();
    return isRealContext(ctx) && ctx->hw.regs ? ctx->hw : gSharedEngine;
}

bool __hwIsBusy() { return gSharedEngine.regs && engineUnavailable(gSharedEngine); }

bool waitIdle(GlHwContext& hw) {
    if (engineUnavailable(hw)) return false;
    const bool idle = pollUntilIdle(hw.regs, gEngineHung ? kIdlePollsWhileHung : kIdlePolls);
    if (!idle && !gEngineHung) __wglLogError("The engine does not go idle");
    gEngineHung = !idle;
    hw.freeCount = idle ? hw.cmdBufferSize : 0;
    return idle;
}

// Without the lock another thread could keep the engine busy for so long that it passed for hung.
void __hwFlushAndIdle(GlContext* ctx) {
    ScopedGlobalLock lock;
    __hwWaitIdle(ctx);
}

void drainEngine() {
    if (gSharedEngine.regs) waitIdle(gSharedEngine);
}

// The status register can read idle between two operations, so one wait proves too little.
bool refillBudget(GlHwContext& hw, int32_t bytes) {
    if (waitIdle(hw) && waitIdle(hw)) {
        hw.freeCount -= bytes;
        return true;
    }
    hw.freeCount = 0;
    gHwEngineOpen = false;
    return false;
}

}  // namespace sarne
