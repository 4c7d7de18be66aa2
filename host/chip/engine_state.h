// The engine's state registers, and what the fields of their words mean to the model.
//
// These definitions are deliberately not shared with the driver, so that a mistake there shows as wrong pixels here.
#pragma once

#include <array>
#include <cstdint>

namespace sarne::host::chip {

enum Register : uint32_t {
    kSourceFirst = 0x00,
    kSourceLast = 0x04,
    kTargetFirst = 0x08,
    kTargetLast = 0x0c,
    kStatus = 0x20,
    kFormat = 0x30,
    kCommand = 0x3c,
    kPort = 0x40,
    kMode = 0x44,
    kRasterOp = 0x48,
    kDepthMode = 0x4c,
    kTextureMode = 0x50,
    kScissorFirst = 0x54,
    kScissorLast = 0x58,
    kColor = 0x60,
    kFogColor = 0x64,
    kStipple = 0x6c,
    kAlpha = 0x7c,
    kBlend = 0x80,
    kProtectedBits = 0x84,
    kTextureFormat = 0xa0,
    kPalette = 0xa8,
    kTextureHeight = 0xac,
    kTargetSurface = 0xc0,
    kSourceSurface = 0xd0,
    kDepthSurface = 0xd8,
    kTextureLevels = 0xdc,
    kRegistersEnd = kTextureLevels + 16 * 4,
};

// Bits of kMode.
enum ModeBit : uint32_t {
    kModeRasterOp = 0x10,
    kModeProtect = 0x20,
    kModeDither = 0x100,
    kModeFog = 0x200000,
    kModeBlend = 0x800000,
    kModeTexture = 0x1000000,
    kModeAlphaTest = 0x2000000,
    kModeDepth = 0x4000000,
    kModeStipple = 0x8000000,
};

// Bits of kFormat: what a burst carries.
enum FormatBit : uint32_t {
    kFormatFlat = 0x20,
    kFormatFog = 0x4000000,
    kFormatColor = 0x10000000,
    kFormatQ = 0x20000000,
    kFormatTexture = 0x40000000,
    kFormatDepth = 0x80000000,
};

constexpr int field(uint32_t word, int lowestBit, int width) {
    return static_cast<int>(word >> lowestBit & ((1u << width) - 1));
}

constexpr int signedField(uint32_t word, int lowestBit, int width) {
    return static_cast<int32_t>(word << (32 - lowestBit - width)) >> (32 - width);
}

// Surface coordinates have 12 bits and wrap.
constexpr int kCoordinateBits = 12;
constexpr int wrapCoordinate(int value) { return value & ((1 << kCoordinateBits) - 1); }

// Both corners belong to the box.
struct Box {
    int left, top, right, bottom;

    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct State {
    std::array<uint32_t, kRegistersEnd / 4> words{};
    std::array<uint16_t, 256> palette{};

    uint32_t operator[](uint32_t offset) const { return words[offset / 4]; }

    Box box(Register first, Register last) const {
        return {field((*this)[first], 0, kCoordinateBits), field((*this)[first], 16, kCoordinateBits),
                field((*this)[last], 0, kCoordinateBits), field((*this)[last], 16, kCoordinateBits)};
    }
};

}  // namespace sarne::host::chip
