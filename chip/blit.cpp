// Blits and solid fills.
#include "chip/blit.h"

#include "chip/engine.h"
#include "chip/register_access.h"
#include "chip/registers.h"
#include "icd/locks.h"
#include "icd/process.h"

namespace sarne {
namespace {

constexpr int32_t kBlitCost = 56;
constexpr int32_t kFillCost = 48;
constexpr int32_t kRegisterCost = 8;

bool usable(const GlHwContext& hw) { return hw.regs && !engineUnavailable(hw); }

uint32_t replicate(uint32_t value, int32_t bytesPerPixel) {
    if (bytesPerPixel == 1) return (value & 0xFF) * 0x01010101;
    if (bytesPerPixel == 2) return (value & 0xFFFF) * 0x00010001;
    return value;
}

void sendDestination(GlHwRegisters* regs, const GlBuffer* buffer) {
    writeRegister(regs, reg::kDestSurface,
                  reg::surface::destination(buffer->video.pitch, buffer->video.offset, buffer->video.bytesPerPixel));
}

void sendRect(GlHwRegisters* regs, uint32_t first, uint32_t last, const GlRect& rect) {
    writeRegister(regs, first, reg::corner(rect.left, rect.top));
    writeRegister(regs, last, reg::corner(rect.right - 1, rect.bottom - 1));
}

// A colour surface of the calling thread's context is filled under the colour mask that validation turned into
// protected bits, so that a clear keeps the channels masked off. Depth surfaces, and pixels of a size other than the
// format's, take the whole value.
uint32_t protectedBits(const GlBuffer* buffer) {
    const GlContext* ctx = currentContext();
    if (!isRealContext(ctx) || !ctx->drawable || !ctx->format.rgbaMode) return 0;
    const bool colorSurface = buffer == &ctx->drawable->front || buffer == &ctx->drawable->back;
    if (!colorSurface || static_cast<uint32_t>(buffer->video.bytesPerPixel) * 8 != ctx->hw.colorBits) return 0;
    return ctx->hw.writeMaskWord;
}

// The protection is asked for in the command word of each fill, so it ends with the fill.
void sendFill(GlHwRegisters* regs, const GlBuffer* buffer, const GlRect& rect, uint32_t value, uint32_t kept) {
    writeRegister(regs, reg::kBlendAlpha, reg::blend::kWriteAlpha);
    sendDestination(regs, buffer);
    writeRegister(regs, reg::kColor, replicate(value, buffer->video.bytesPerPixel));
    if (kept) writeRegister(regs, reg::kWriteMask, kept);
    writeRegister(regs, reg::kDrawMode, reg::mode::kFill | (kept ? reg::mode::kWriteMask : 0));
    sendRect(regs, reg::kDestFirst, reg::kDestLast, rect);
}

}  // namespace

void __hwBlit(const GlBuffer* destination, const GlBuffer* source, const GlRect& to, const GlRect& from) {
    GlHwContext& hw = callersEngine();
    if (!usable(hw)) return;
    setBusyByte(hw, true);
    if (chargeBudget(hw, kBlitCost)) {
        sendDestination(hw.regs, destination);
        writeRegister(hw.regs, reg::kSourceSurface, reg::surface::source(source->video.pitch, source->video.offset));
        writeRegister(hw.regs, reg::kDrawMode, reg::mode::kBlit);
        sendRect(hw.regs, reg::kSourceFirst, reg::kSourceLast, from);
        sendRect(hw.regs, reg::kDestFirst, reg::kDestLast, to);
    }
    setBusyByte(hw, false);
}

void __hwFill(const GlBuffer* buffer, const GlRect& rect, uint32_t value) {
    GlHwContext& hw = callersEngine();
    if (!usable(hw)) return;
    const uint32_t kept = protectedBits(buffer);
    ScopedWin16Lock lock;
    setBusyByte(hw, true);
    if (chargeBudget(hw, kFillCost + (kept ? kRegisterCost : 0))) sendFill(hw.regs, buffer, rect, value, kept);
    setBusyByte(hw, false);
}

// An idle engine has room for both, so nothing is charged.
void __hwFill2(const GlBuffer* bufferA, const GlRect& rectA, uint32_t valueA, const GlBuffer* bufferB,
               const GlRect& rectB, uint32_t valueB) {
    GlHwContext& hw = callersEngine();
    if (!usable(hw) || !waitIdle(hw)) return;
    ScopedWin16Lock lock;
    sendFill(hw.regs, bufferA, rectA, valueA, protectedBits(bufferA));
    sendFill(hw.regs, bufferB, rectB, valueB, protectedBits(bufferB));
}

}  // namespace sarne
