// The display: its mode, the video memory that starts with the screen, and what the screen shows.
#pragma once

#include <windows.h>

#include <span>

#include "host/image.h"

namespace sarne::host {

struct DisplayMode {
    int width = 800, height = 600, bitsPerPixel = 16;  // 8, 16, 24 or 32 bits

    int bytesPerPixel() const { return bitsPerPixel / 8; }
    int pitch() const { return width * bytesPerPixel(); }
    bool operator==(const DisplayMode&) const = default;
};

// Waits for the 16-bit lock, loses every surface in video memory, blanks the screen and tells the windows.
void setDisplayMode(DisplayMode mode);
DisplayMode displayMode();
RECT screenRect();

struct ChannelMasks {
    DWORD red, green, blue;
};
ChannelMasks channelMasks(int bitsPerPixel);

// Looking at the screen takes long enough for the engine to finish whatever it was given.
uint32_t screenPixel(int x, int y);
Image readScreen(const RECT& area);
void fillScreen(uint32_t pixel);

std::span<uint8_t> videoMemory();

// No surface reaches beyond the first `bytes` of video memory from now on; 0 leaves room for none but the primary.
constexpr size_t kVideoMemoryBytes = 8 << 20;
void limitVideoMemory(size_t bytes);

// Blocks are 8-byte aligned and have guard bytes behind them. Null when there is no room.
uint8_t* allocateVideoMemory(size_t bytes);
void freeVideoMemory(uint8_t* block);

// False once anything has written behind the screen or behind a block.
bool videoMemoryGuardsIntact();

}  // namespace sarne::host
