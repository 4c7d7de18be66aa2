/*
 * Holds the display mode and the video memory behind it, and reads and fills the screen's pixels.
 * A single arena, built on first use, hands out blocks that are each followed by guard bytes; the
 * block at offset 0 is the screen. A mode change takes the surfaces' memory away, replaces the
 * screen block and only then switches gMode, so that pixel addresses match the block. Functions
 * that look at pixels or guards, or free a block, call finishEngine() first.
 */
#include "host/ddraw/display.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "host/chip/display_driver.h"
#include "host/ddraw/direct_draw.h"
#include "host/system/faults.h"
#include "host/system/kernel.h"
#include "host/system/window_manager.h"

namespace sarne::host {
namespace {

// The guard follows each block and is compared when the block is released or
// videoMemoryGuardsIntact() is called.
constexpr size_t kBlockAlignment = 8, kGuardBytes = 64;
constexpr size_t kFenceBytes = 16 << 20;  // inaccessible, on both sides of video memory
constexpr uint8_t kGuardByte = 0xA5, kStaleByte = 0x6B;

// Video memory outside every block is poisoned, so that under ASan the processor cannot touch it unnoticed.
class Arena {
public:
    Arena() {
        void* fenced =
            mmap(nullptr, kVideoMemoryBytes + 2 * kFenceBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = static_cast<uint8_t*>(fenced) + kFenceBytes;
        if (mprotect(base_, kVideoMemoryBytes, PROT_READ | PROT_WRITE) != 0) misuse("no video memory");
        ASAN_POISON_MEMORY_REGION(base_, kVideoMemoryBytes);
        claim(0, DisplayMode().pitch() * DisplayMode().height);
    }

    uint8_t* base() const { return base_; }
    // Affects later allocations only; existing blocks stay, even beyond the limit.
    void setLimit(size_t bytes) { limit_ = std::min(bytes, kVideoMemoryBytes); }

    // The caller must have made sure that the range and its guard are free. The guard is
    // unpoisoned just long enough to be written.
    uint8_t* claim(size_t offset, size_t bytes) {
        blocks_[offset] = bytes;
        ASAN_UNPOISON_MEMORY_REGION(base_ + offset, bytes + kGuardBytes);
        std::memset(base_ + offset + bytes, kGuardByte, kGuardBytes);
        ASAN_POISON_MEMORY_REGION(base_ + offset + bytes, kGuardBytes);
        return base_ + offset;
    }

    // Takes the first gap that holds the block and its guard. After a block of 100 bytes at offset
    // 0 the next start is 100 + 64 = 164, rounded up to 168; 100 bytes fit there if the following
    // block begins at 332 or later.
    uint8_t* allocate(size_t bytes) {
        size_t start = 0;
        for (const auto& [offset, size] : blocks_) {
            if (start + bytes + kGuardBytes <= offset) break;
            start = (offset + size + kGuardBytes + kBlockAlignment - 1) & -kBlockAlignment;
        }
        // Testing bytes alone first rejects sizes so large that the sum would wrap around and seem
        // to fit.
        if (bytes > limit_ || start + bytes + kGuardBytes > limit_) return nullptr;
        return static_cast<uint8_t*>(std::memset(claim(start, bytes), kStaleByte, bytes));
    }

    // The block must be the start of one that is currently claimed.
    void release(uint8_t* block) {
        const auto found = blocks_.find(block - base_);
        if (!guardIntact(*found)) misuse("something wrote behind the surface at video offset %#zx", found->first);
        // Filling has to precede poisoning, or ASan would report this write.
        std::memset(block, kStaleByte, found->second);
        ASAN_POISON_MEMORY_REGION(block, found->second);
        blocks_.erase(found);
    }

    bool guardsIntact() const {
        return std::ranges::all_of(blocks_, [this](const auto& block) { return guardIntact(block); });
    }

private:
    // The guards are poisoned, so reading them is allowed only with the sanitizer switched off for
    // this function.
    [[gnu::no_sanitize_address]] bool guardIntact(std::pair<size_t, size_t> block) const {
        const volatile uint8_t* guard = base_ + block.first + block.second;
        for (size_t i = 0; i < kGuardBytes; ++i) {
            if (guard[i] != kGuardByte) return false;
        }
        return true;
    }

    uint8_t* base_;
    size_t limit_ = kVideoMemoryBytes;
    std::map<size_t, size_t> blocks_;  // sizes by offset; the first is the screen
};

Arena& arena() {
    static Arena instance;
    return instance;
}

DisplayMode gMode;

// Does not check the range; callers keep x and y on the screen.
uint8_t* screenAddress(int x, int y) { return arena().base() + y * gMode.pitch() + x * gMode.bytesPerPixel(); }

uint32_t loadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= gMode.width || y >= gMode.height) return 0;
    const uint8_t* bytes = screenAddress(x, y);
    uint32_t pixel = 0;
    // The lowest byte comes first: 0x34, 0x12 in memory make the pixel 0x1234.
    for (int i = 0; i < gMode.bytesPerPixel(); ++i) pixel |= uint32_t(bytes[i]) << 8 * i;
    return pixel;
}

uint8_t widen(uint32_t pixel, uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const uint32_t largest = mask >> shift;
    // Adding half of the largest value rounds to nearest. A six-bit green of 32 gives (32 * 255 +
    // 31) / 63 = 130, and 63 gives 255. The mask must not be zero.
    return (((pixel & mask) >> shift) * 255 + largest / 2) / largest;
}

}  // namespace

// DirectDraw changes the mode under the 16-bit lock, so it waits until no other thread has the screen or another
// surface in video memory locked, nor holds the lock for itself. The windows hear of it once the lock is given back.
void setDisplayMode(DisplayMode mode) {
    {
        // The same order as in Surface::Lock(); the reverse could leave two threads waiting for
        // each other.
        const Win16Hold system;
        const auto lock = lockMachine();
        const size_t screenBytes = mode.pitch() * mode.height;
        if (screenBytes + kGuardBytes > kVideoMemoryBytes) misuse("the mode does not fit into video memory");
        // Frees the surfaces' blocks first, so that a larger screen can grow over the space they
        // took.
        loseSurfaces();
        arena().release(arena().base());
        std::memset(arena().claim(0, screenBytes), 0, screenBytes);
        gMode = mode;
    }
    // Width goes in the low 16 bits and height above: 640 by 480 is 0x01E00280.
    broadcastMessage(WM_DISPLAYCHANGE, mode.bitsPerPixel, mode.height << 16 | mode.width);
}

DisplayMode displayMode() { return gMode; }

RECT screenRect() { return {0, 0, gMode.width, gMode.height}; }

ChannelMasks channelMasks(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return {0xE0, 0x1C, 0x03};
    case 16: return {0xF800, 0x07E0, 0x001F};
    default: return {0xFF0000, 0x00FF00, 0x0000FF};
    }
}

uint32_t screenPixel(int x, int y) {
    finishEngine();
    return loadPixel(x, y);
}

Image readScreen(const RECT& area) {
    finishEngine();
    const auto [red, green, blue] = channelMasks(gMode.bitsPerPixel);
    Image image(area.right - area.left, area.bottom - area.top);
    for (int row = 0; row < image.height; ++row) {
        for (int x = 0; x < image.width; ++x) {
            // An area may reach beyond the screen; pixels out there load as 0 and come out as
            // opaque black.
            const uint32_t pixel = loadPixel(area.left + x, area.top + row);
            image.at(x, row) = {widen(pixel, red), widen(pixel, green), widen(pixel, blue), 255};
        }
    }
    return image;
}

void fillScreen(uint32_t pixel) {
    finishEngine();
    // Builds the top row pixel by pixel from the value's low bytes, then copies it to the rows
    // below.
    for (int x = 0; x < gMode.width; ++x) std::memcpy(screenAddress(x, 0), &pixel, gMode.bytesPerPixel());
    for (int y = 1; y < gMode.height; ++y) std::memcpy(screenAddress(0, y), screenAddress(0, 0), gMode.pitch());
}

std::span<uint8_t> videoMemory() { return {arena().base(), kVideoMemoryBytes}; }

void limitVideoMemory(size_t bytes) { arena().setLimit(bytes); }

uint8_t* allocateVideoMemory(size_t bytes) { return arena().allocate(bytes); }

void freeVideoMemory(uint8_t* block) {
    // Engine work that is still pending must be done with the block before it is checked and given
    // away.
    finishEngine();
    arena().release(block);
}

bool videoMemoryGuardsIntact() {
    finishEngine();
    return arena().guardsIntact();
}

}  // namespace sarne::host
