// The 2-D unit: solid fills and screen-to-screen copies. Neither looks at the scissor or at any 3-D state; a fill whose
// command word asks for it keeps the write-protected bits, as the 3-D stores do.
#include <algorithm>
#include <cstring>

#include "host/chip/primitives.h"

namespace sarne::host::chip {

void fill(const State& state, Memory& memory) {
    const Surface target = Surface::target(state);
    const Box box = state.box(kTargetFirst, kTargetLast);
    if (box.left > box.right) return;

    const uint32_t rowSize = (box.right - box.left + 1) * target.pixelSize;
    const uint32_t kept = state[kMode] & kModeProtect ? state[kProtectedBits] : 0;
    const uint8_t* filledRow = nullptr;
    for (int y = box.top; y <= box.bottom; ++y) {
        const uint32_t address = target.address(box.left, y);
        uint8_t* row = memory.find(address, rowSize);
        if (!row) continue;
        if (filledRow) {
            std::memmove(row, filledRow, rowSize);
            continue;
        }
        // The colour and protection words lie over memory as they are, so a colour that is not replicated shows as
        // stripes.
        for (uint32_t i = 0; i < rowSize; ++i) {
            const int shift = (address + i) % 4 * 8;
            const uint8_t keep = field(kept, shift, 8);
            row[i] = (field(state[kColor], shift, 8) & ~keep) | (row[i] & keep);
        }
        if (!kept) filledRow = row;
    }
}

void blit(const State& state, Memory& memory) {
    const Surface target = Surface::target(state);
    const Surface source(state[kSourceSurface], target.pixelSize);
    const Box from = state.box(kSourceFirst, kSourceLast);
    const Box to = state.box(kTargetFirst, kTargetLast);
    const int width = std::min(from.right - from.left, to.right - to.left) + 1;
    const int height = std::min(from.bottom - from.top, to.bottom - to.top) + 1;
    if (width <= 0) return;

    const uint32_t rowSize = width * target.pixelSize;
    for (int y = 0; y < height; ++y) {
        const uint8_t* sourceRow = memory.find(source.address(from.left, from.top + y), rowSize);
        uint8_t* targetRow = memory.find(target.address(to.left, to.top + y), rowSize);
        if (sourceRow && targetRow) std::memmove(targetRow, sourceRow, rowSize);
    }
}

}  // namespace sarne::host::chip
