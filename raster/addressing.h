// Where a window pixel lies in a surface, and the walkers with which the stages follow a span or a line through one.
// Addresses are integers until they are used: the masked-off pixels of a primitive may lie far outside the surface.
#pragma once

#include "context.h"

namespace sarne {

template <class Element>
Element& elementAt(uintptr_t address) {
    return *reinterpret_cast<Element*>(address);
}

// The bytes between two pixels that lie (dx, dy) apart.
inline uintptr_t byteDistance(const GlBuffer& surface, uint32_t dx, uint32_t dy) {
    return (dy * surface.pitch + dx) * surface.bytesPerPixel;
}

// Takes window coordinates with the bias. For every pixel size but three bytes.
inline uintptr_t pixelAddress(const GlBuffer& surface, int x, int y) {
    return reinterpret_cast<uintptr_t>(surface.base) +
           byteDistance(surface, x - kWindowBias + surface.xOffset, y - kWindowBias + surface.yOffset);
}

// Three-byte pixels are laid out as in a bitmap: rows are padded to whole words and the window starts at the base.
inline uintptr_t pixelAddress24(const GlBuffer& surface, int x, int y) {
    const uint32_t rowBytes = (3 * surface.pitch + 3) & ~3;
    return reinterpret_cast<uintptr_t>(surface.base) + (y - kWindowBias) * rowBytes + (x - kWindowBias) * 3;
}

// Follows a span from left to right.
struct RowWalker {
    uintptr_t address;
    int32_t stride;

    void step() { address += stride; }
};

// Follows the line in `ctx->line` from its first pixel, through a surface if it is given one.
class LineWalker {
public:
    explicit LineWalker(const GlLineState& line) : x(line.x), y(line.y), line_(line), fraction_(line.fraction) {}

    LineWalker(const GlLineState& line, const GlBuffer& surface) : LineWalker(line) {
        address = pixelAddress(surface, x, y);
        stride_ = byteDistance(surface, line.xStep, line.yStep);
        carryStride_ = byteDistance(surface, line.xCarryStep, line.yCarryStep);
    }

    void step() {
        fraction_ += line_.fractionStep;
        if (fraction_ & kFractionCarry) {
            fraction_ &= ~kFractionCarry;
            move(line_.xCarryStep, line_.yCarryStep, carryStride_);
        } else {
            move(line_.xStep, line_.yStep, stride_);
        }
    }

    int32_t x, y;
    uintptr_t address = 0;

private:
    void move(int32_t dx, int32_t dy, uintptr_t bytes) {
        x += dx;
        y += dy;
        address += bytes;
    }

    const GlLineState& line_;
    uint32_t fraction_;
    uintptr_t stride_ = 0, carryStride_ = 0;
};

}  // namespace sarne
