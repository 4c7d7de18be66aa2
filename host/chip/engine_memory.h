// Video memory and its surfaces as the engine addresses them.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "host/chip/engine_state.h"

namespace sarne::host::chip {

// Addresses wrap at 8 MB. An access beyond the memory that is fitted is counted and has no effect.
class Memory {
public:
    // Keeps a view only: the bytes must outlive this object and its copies.
    explicit Memory(std::span<uint8_t> bytes) : bytes_(bytes) {}

    // Elements are of 1, 2 or 4 bytes.
    uint32_t load(uint32_t address, uint32_t size) {
        const uint8_t* place = find(address, size);
        if (!place) return 0;
        // Copied through memcpy, since an address need not be a multiple of the element's size.
        return size == 2 ? loadAs<uint16_t>(place) : size == 4 ? loadAs<uint32_t>(place) : *place;
    }

    void store(uint32_t address, uint32_t size, uint32_t value) {
        uint8_t* place = find(address, size);
        if (!place) return;
        if (size == 2)
            std::memcpy(place, &value, 2);
        else if (size == 4)
            std::memcpy(place, &value, 4);
        else
            *place = static_cast<uint8_t>(value);
    }

    // Null unless all `size` bytes exist.
    uint8_t* find(uint32_t address, uint32_t size) {
        address %= kAddressSpace;
        // The sum cannot overflow, as the address is below 8 MB by now. Only the start wraps: four
        // bytes at 0x7FFFFE are a stray access even with 8 MB fitted.
        if (address + size <= bytes_.size()) return bytes_.data() + address;
        ++strayAccesses_;
        return nullptr;
    }

    uint32_t strayAccesses() const { return strayAccesses_; }

private:
    static constexpr uint32_t kAddressSpace = 8 << 20;

    template <class Element>
    static Element loadAs(const uint8_t* place) {
        Element element;
        std::memcpy(&element, place, sizeof element);
        return element;
    }

    std::span<uint8_t> bytes_;
    uint32_t strayAccesses_ = 0;
};

struct Surface {
    uint32_t start, width, pixelSize;

    // The start counts units of 8 bytes and the width units of 8 pixels: a width field of 80 means
    // 640 pixels.
    Surface(uint32_t word, uint32_t bytesPerPixel)
        : start(field(word, 0, 20) * 8), width(field(word, 20, 9) * 8), pixelSize(bytesPerPixel) {}

    static Surface target(const State& state) {
        // Codes 0 and 1 give 1 and 2 bytes; 2 and 3 both give 4.
        const int sizeCode = field(state[kTargetSurface], 29, 2);
        return {state[kTargetSurface], sizeCode < 2 ? 1u << sizeCode : 4u};
    }

    static Surface depth(const State& state) {
        return {state[kDepthSurface], field(state[kDepthSurface], 30, 1) ? 4u : 2u};
    }

    // At 2 bytes a pixel and a width of 640, (3, 2) lies 2566 bytes after the start. The sum is
    // unsigned, so a negative coordinate wraps, and Memory::find brings it back into the 8 MB.
    uint32_t address(int x, int y) const { return start + (y * width + x) * pixelSize; }
};

}  // namespace sarne::host::chip
