// What all of the chip's renderers share: when they may send, how a burst goes out, and the passes over the clip list.
#pragma once

#include <type_traits>

#include "chip/engine.h"
#include "chip/register_access.h"
#include "chip/registers.h"
#include "fpu.h"

namespace sarne {

// Otherwise a primitive is dropped without a trace.
inline bool engineTakesPrimitives(const GlContext* ctx) { return gHwEngineOpen && !engineUnavailable(ctx->hw); }

// Writes consecutive words of the port. Inlined into straight-line code, its offsets are constants.
class Burst {
public:
    explicit Burst(GlHwRegisters* regs) : regs_(regs) {}

    void put(uint32_t word) { writeRegister(regs_, advance(), word); }
    void putFloat(float value) { writeFloatRegister(regs_, advance(), value); }

private:
    uint32_t advance() { return reg::kPort + sizeof(uint32_t) * words_++; }

    GlHwRegisters* regs_;
    uint32_t words_ = 0;
};

// From colour-buffer units to a byte each of alpha, red, green and blue, in the rounding mode that is in force.
[[gnu::always_inline]] inline uint32_t packedColor(const GlHwContext& hw, const GlColor& color) {
    int32_t alpha, red, green, blue;
    storeRounded(alpha, color.a * hw.channelScale.a);
    storeRounded(red, color.r * hw.channelScale.r);
    storeRounded(green, color.g * hw.channelScale.g);
    storeRounded(blue, color.b * hw.channelScale.b);
    asm("" : "+m"(alpha), "+m"(red), "+m"(green), "+m"(blue));  // left where the x87 put them, they take no registers
    return ((alpha << 8 | red) << 8 | green) << 8 | blue;
}

// The engine's fog runs from 0 (none) to 255, and travels in the top byte of its word.
inline float fogAmount(float factor) { return (1.0f - factor) * 255.0f; }
constexpr uint32_t fogWord(uint32_t amount) { return amount << 24; }

// The engine's depth is the window's, divided by 256.
inline float engineDepth(const GlContext* ctx, const GlVertex* v) { return v->window.z * ctx->constants.inverse256; }

// Starts a sequence of vertex loads or set-up packets.
inline void sendTriangleMode(const GlHwContext& hw) {
    GlHwRegisters* regs = hw.regs;
    writeRegister(regs, reg::kDrawMode, hw.packetValue | reg::mode::kTriangle | reg::mode::kSolid);
    writeRegister(regs, reg::kVertexFormat, hw.batchValue);
}

// What moving the scissor costs the budget. The estimates for vertex loads are generous enough to include it.
enum class ScissorCost : int32_t { kIncluded = 0, kCharged = 8 };

// The engine has one scissor, so a primitive is sent once for each clip rectangle. The scissor is on the first
// rectangle before and after. `sendPass` returns false when the engine made no room, which ends the primitive; it may
// take the index of the rectangle that the scissor is on.
template <ScissorCost cost, class SendPass>
void forEachClipRect(GlContext* ctx, SendPass sendPass) {
    const int32_t count = ctx->drawable->clipCount;
    for (int32_t next = 1; next <= count; ++next) {
        bool sent;
        if constexpr (std::is_invocable_v<SendPass, int32_t>) {
            sent = sendPass(next - 1);
        } else {
            sent = sendPass();
        }
        if (!sent || count == 1) return;
        if (cost == ScissorCost::kCharged && !chargeBudget(ctx, static_cast<int32_t>(cost))) return;
        loadScissor(ctx, next == count ? 0 : next);
    }
}

}  // namespace sarne
