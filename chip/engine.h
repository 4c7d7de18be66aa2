// The discipline of using the engine, which the driver shares with the rest of the system: hold the 16-bit lock, raise
// the busy byte, write nothing while the display driver says that the engine is unavailable, and charge every write to
// a budget that stands for the room in the engine's input queue.
#pragma once

#include "context.h"

namespace sarne {

// True between a __hwBeginDirect that programmed the engine and its __hwEndDirect. Renderers draw only then.
extern bool gHwEngineOpen;

// The bits of the display driver's status word that forbid any access.
constexpr uint32_t kEngineUnavailable = 0x100001;

inline bool engineUnavailable(const GlHwContext& hw) { return *hw.statusWord & kEngineUnavailable; }

// The same test for callers that may have no context.
bool __hwIsBusy();

// Waits until the engine is idle and refills the budget. False when the engine is unavailable or hangs.
bool waitIdle(GlHwContext& hw);
inline bool __hwWaitIdle(GlContext* ctx) { return waitIdle(ctx->hw); }
void __hwFlushAndIdle(GlContext* ctx);

bool refillBudget(GlHwContext& hw, int32_t bytes);

// Call it before writing that many bytes. False when the engine does not make room; it is closed then.
inline bool chargeBudget(GlHwContext& hw, int32_t bytes) {
    hw.freeCount -= bytes;
    return hw.freeCount > 0 || refillBudget(hw, bytes);
}
inline bool chargeBudget(GlContext* ctx, int32_t bytes) { return chargeBudget(ctx->hw, bytes); }

// Moves the scissor to one of the drawable's clip rectangles. An empty or missing one lets nothing through.
void loadScissor(GlContext* ctx, int32_t rectIndex);

// Software points are the one kind that the processor draws while the engine is open. Whatever gives the engine work
// without passing a kind-change trampoline calls this, so that the next of them waits for that work. The render slot
// holds either the trampoline or what it leads to; the engine's points fill both, and have nothing to wait for.
inline void makeSoftwarePointsWait(GlProcs& procs) { procs.renderPoint = procs.pointFirst; }

// The hooks of `bufferAccess`.
bool __hwEnterBufferLock(GlContext* ctx);
bool __hwLeaveBufferLock(GlContext* ctx);
void __hwBeginDirect(GlContext* ctx);
void __hwEndDirect(GlContext* ctx);

// The first binding's two register writes. If the engine is unavailable, they wait for the first __hwBeginDirect.
void prepareEngine(GlHwContext& hw);

// Fetches the registers and the display driver's cells. False when one that is needed is refused.
bool connectEngine(GlHwContext& hw);

// The chip tail of the calling thread's context. Callers without one share a record that knows the engine as soon as
// any context has been bound; until then its `regs` is null.
GlHwContext& callersEngine();

// Lets the engine finish before memory that it may be using is written or given away, whatever context is current.
void drainEngine();

// Tells the display driver whether the engine is being programmed.
inline void setBusyByte(const GlHwContext& hw, bool busy) {
    if (hw.busyByte) *hw.busyByte = busy ? 0xFF : 0;
}

}  // namespace sarne
