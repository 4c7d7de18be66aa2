// The Sarne 3D engine's register block: offsets, and the fields of every word that the driver sends.
#pragma once

#include <cstdint>

namespace sarne::reg {

// Byte offsets from the start of the block.
constexpr uint32_t kSourceFirst = 0x00;  // blit source, first corner
constexpr uint32_t kSourceLast = 0x04;   // blit source, last corner (inclusive)
constexpr uint32_t kDestFirst = 0x08;    // blit or fill destination, first corner
constexpr uint32_t kDestLast = 0x0c;     // last corner (inclusive); writing it starts the 2-D operation
constexpr uint32_t kStatus = 0x20;
constexpr uint32_t kVertexFormat = 0x30;
constexpr uint32_t kCommand = 0x3c;  // opens a burst
constexpr uint32_t kPort = 0x40;     // a burst goes to consecutive words from here, over the registers below
constexpr uint32_t kDrawMode = 0x44;
constexpr uint32_t kLogicOp = 0x48;
constexpr uint32_t kDepthMode = 0x4c;
constexpr uint32_t kTexMode = 0x50;
constexpr uint32_t kScissorFirst = 0x54;
constexpr uint32_t kScissorLast = 0x58;  // inclusive
constexpr uint32_t kColor = 0x60;        // fill colour, and the colour of lines that carry none
constexpr uint32_t kFogColor = 0x64;
constexpr uint32_t kLineStipple = 0x6c;
constexpr uint32_t kAlpha = 0x7c;  // goes with kColor on 16-bit surfaces
constexpr uint32_t kBlendAlpha = 0x80;
constexpr uint32_t kWriteMask = 0x84;  // a set bit is protected
constexpr uint32_t kTexFormat = 0xa0;
constexpr uint32_t kInit = 0xa4;  // receives kInitValue at a context's first binding
constexpr uint32_t kPalette = 0xa8;
constexpr uint32_t kTexHeight = 0xac;
constexpr uint32_t kDestSurface = 0xc0;
constexpr uint32_t kSourceSurface = 0xd0;
constexpr uint32_t kDepthSurface = 0xd8;
constexpr uint32_t kTexLevel0 = 0xdc;

// Holds the video-memory offset of a texture level.
constexpr uint32_t texLevel(uint32_t level) { return kTexLevel0 + 4 * level; }

// The block lies this far above the address that the display driver hands out.
constexpr uint32_t kBlockOffset = 0x2100;

constexpr uint32_t kInitValue = 0xFFFFFFFF;

// kStatus: the engine is busy while any of these is set.
constexpr uint32_t kStatusBusy = 0xF8800000;

// A corner of a 2-D rectangle or of the scissor.
constexpr uint32_t corner(int32_t x, int32_t y) {
    return static_cast<uint32_t>(y) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
}

// A scissor whose first corner lies beyond its last lets nothing through.
constexpr uint32_t kClosedScissorFirst = corner(1, 1);
constexpr uint32_t kClosedScissorLast = corner(0, 0);

// kLineStipple.
constexpr uint32_t lineStipple(uint32_t repeat, uint32_t pattern) { return (repeat - 1) << 16 | pattern; }
constexpr int32_t kStippleBits = 16;
// The pattern that starts where `pattern` is `bits` bits in: the engine takes bit 0 first.
constexpr uint32_t turnedPattern(uint32_t pattern, int32_t bits) {
    pattern &= 0xFFFF;
    return (pattern >> bits | pattern << (kStippleBits - bits)) & 0xFFFF;
}

// kDestSurface, kSourceSurface and kDepthSurface.
namespace surface {
constexpr uint32_t kAddressMask = 0xFFFFF;  // in units of 8 bytes; the engine's addresses wrap
constexpr uint32_t kWidthShift = 20;        // in units of 8 pixels
constexpr uint32_t kPixelSizeShift = 29;
constexpr uint32_t kDepth32 = 0x40000000;

// `offset` counts bytes from the start of video memory, and is negative for a window above the screen's top.
constexpr uint32_t source(uint32_t width, uint32_t offset) {
    return (width >> 3) << kWidthShift | (offset >> 3 & kAddressMask);
}
constexpr uint32_t destination(uint32_t width, uint32_t offset, uint32_t bytesPerPixel) {
    const uint32_t code = bytesPerPixel == 1 ? 0 : bytesPerPixel == 2 ? 1 : 2;
    return code << kPixelSizeShift | source(width, offset);
}
constexpr uint32_t depth(uint32_t width, uint32_t offset, uint32_t bytesPerPixel) {
    return (bytesPerPixel == 2 ? 0 : kDepth32) | source(width, offset);
}
}  // namespace surface

// kDrawMode (`hw.packetValue`).
namespace mode {
constexpr uint32_t kBlit = 0x200D0004;  // whole words
constexpr uint32_t kFill = 0x200D0008;

constexpr uint32_t kOperationMask = 0xF0000000;
constexpr uint32_t kLine = 0x40000000;
constexpr uint32_t kTriangle = 0x50000000;

constexpr uint32_t kEngineOpen = 0x1;     // added when the engine's state has been programmed
constexpr uint32_t kConstantColor = 0x8;  // line runs send this in place of kVertexColor
constexpr uint32_t kLogicOp = 0x10;
constexpr uint32_t kWriteMask = 0x20;
constexpr uint32_t kDither = 0x100;
constexpr uint32_t kVertexColor = 0x200;
constexpr uint32_t kAlwaysSet = 0x50000;
constexpr uint32_t kSolid = 0x80000;  // cleared for stippled lines
constexpr uint32_t kFog = 0x200000;
constexpr uint32_t kBlend = 0x800000;  // the alpha test needs it too
constexpr uint32_t kTexture = 0x1000000;
constexpr uint32_t kAlphaTest = 0x2000000;
constexpr uint32_t kDepthTest = 0x4000000;
constexpr uint32_t kStipple = 0x8000000;

constexpr uint32_t kBase = kSolid | kAlwaysSet | kVertexColor;  // what validation starts from
}  // namespace mode

// kVertexFormat (`hw.batchValue`).
namespace format {
constexpr uint32_t kLine = 0x1;
constexpr uint32_t kBase = 0x8;  // what validation starts from
constexpr uint32_t kFlat = 0x20;
constexpr uint32_t kFog = 0x04000000;
constexpr uint32_t kColor = 0x10000000;
constexpr uint32_t kQ = 0x20000000;
constexpr uint32_t kTexture = 0x40000000;
constexpr uint32_t kDepth = 0x80000000;
constexpr uint32_t kAttributes = kFog | kColor | kQ | kTexture | kDepth;  // each adds words to a burst
}  // namespace format

// kCommand.
namespace command {
constexpr uint32_t kCoordinateMask = 0xFFF;

// A surface coordinate as commands, start words and edges carry it.
constexpr uint32_t coordinate(int32_t value) { return (static_cast<uint32_t>(value) & kCoordinateMask) << 4; }

// Lines: or-ed with the coordinate() on the major axis before which the line stops.
constexpr uint32_t kLine = 0x12000000;

// Vertex loads: or-ed with the slot (0-2) whose colour a flat triangle takes.
constexpr uint32_t kLoad = 0x40000000;
constexpr uint32_t kLoadShift = 19;
constexpr uint32_t kLoadTriangle = kLoad | 4 << kLoadShift;
constexpr uint32_t kLastLoad = 0x10000004;
constexpr uint32_t loadVertex(uint32_t slot) { return kLoad | slot << kLoadShift; }

// Set-up packets: or-ed with the coordinate() of the row before which the part ends.
constexpr uint32_t kPart = 0x04000000;
constexpr uint32_t kLastPart = 0x10000000;
constexpr uint32_t kLongEdge = 0x02000000;  // the long edge and the attributes follow
constexpr uint32_t kShortEdge = 0x00800000;
constexpr uint32_t kNegativeArea = 0x00200000;
constexpr uint32_t kSmoothEdges = 0x01400000;
}  // namespace command

// The three words that open a line's burst.
namespace line {
constexpr uint32_t kMajorDecreases = 0x80000000;
constexpr uint32_t kMinorDecreases = 0x40000000;
constexpr uint32_t kXMajor = 0x20000000;
constexpr uint32_t kMinorPixel = command::coordinate(1);  // added to a start word
constexpr uint32_t kTermMask = 0x1FFF;

constexpr uint32_t start(int32_t major, int32_t minor) {
    return command::coordinate(major) << 16 | command::coordinate(minor);
}
// What the error gains with a step of both axes, and with a step of the major axis alone.
constexpr uint32_t steps(int32_t diagonal, int32_t straight) {
    return (static_cast<uint32_t>(diagonal) & kTermMask) << 16 | (static_cast<uint32_t>(straight) & kTermMask);
}
constexpr uint32_t error(int32_t value) { return (static_cast<uint32_t>(value) & kTermMask) << 16; }

constexpr uint32_t kDepthRangeEnd = 0xFFFFFFFF;
}  // namespace line

// The two words of an edge in a set-up packet.
namespace edge {
constexpr uint32_t kXMask = 0xFFFF;         // 12.4
constexpr uint32_t kSlopeMask = 0x3FFFFFF;  // 12.14
constexpr uint32_t kLeftward = 0x40000000;

constexpr uint32_t kDepthRangeEnd = 0xFFFFFF;
}  // namespace edge

// kDepthMode (`hw.depthModeWord`): the function less GL_NEVER in bits 0-2, and these.
namespace depth {
constexpr uint32_t kNoWrite = 0x20;
constexpr uint32_t kWriteAfterAlphaTest = 0x40;
}  // namespace depth

// kBlendAlpha (`hw.blendAlphaWord`).
namespace blend {
// Factor codes. The source factor lies in bits 0-3; the destination factor, codes 0-7 only, above it.
constexpr uint32_t kZero = 0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcColor = 2;
constexpr uint32_t kOneMinusSrcColor = 3;
constexpr uint32_t kSrcAlpha = 4;
constexpr uint32_t kOneMinusSrcAlpha = 5;
constexpr uint32_t kDstAlpha = 6;
constexpr uint32_t kOneMinusDstAlpha = 7;
constexpr uint32_t kDstColor = 8;
constexpr uint32_t kOneMinusDstColor = 9;
constexpr uint32_t kSrcAlphaSaturate = 10;
constexpr uint32_t kDstFactorShift = 4;

constexpr uint32_t kReferenceShift = 8;
constexpr uint32_t kReferenceMask16 = 0xF8;  // the alpha bits that count on a 16-bit surface
constexpr uint32_t kFunctionShift = 16;      // the function less GL_NEVER

constexpr uint32_t kConstantAlpha = 0x600000;  // line runs on 16-bit surfaces send this with kAlpha
constexpr uint32_t kWriteAlpha = 0x800000;     // alone, the word that fills need
}  // namespace blend

// kTexMode (`hw.texModeWord`): how texel (t) and fragment (f) combine, and the width.
namespace texmode {
constexpr uint32_t kReplace = 0;        // Ct, At
constexpr uint32_t kReplaceAlpha = 1;   // Cf, At
constexpr uint32_t kReplaceColor = 4;   // Ct, Af
constexpr uint32_t kModulateColor = 6;  // Ct Cf, Af
constexpr uint32_t kDecal = 7;          // Cf (1 - At) + Ct At, Af
constexpr uint32_t kModulateAlpha = 9;  // Cf, At Af
constexpr uint32_t kModulate = 10;      // Ct Cf, At Af
constexpr uint32_t kWidthShift = 22;    // the width less one
}  // namespace texmode

// kTexHeight (`hw.texHeightWord`).
namespace texheight {
constexpr uint32_t kAlwaysSet = 0x20;
constexpr uint32_t kPaletteFollows = 0x80;
constexpr uint32_t kHeightShift = 22;  // the height less one
}  // namespace texheight

// kTexFormat (`hw.texFormatWord`): log2 of the width in bits 0-3, and these.
namespace texformat {
constexpr uint32_t kLog2HeightShift = 4;
constexpr uint32_t kLevelsShift = 8;  // the number of levels less one

constexpr uint32_t kIndexed8 = 0x3000;
constexpr uint32_t kRgb565 = 0x4000;
constexpr uint32_t kArgb4444 = 0x6000;
constexpr uint32_t kArgb8888 = 0x7000;
constexpr uint32_t kPaletteAlpha = 0x10000;  // palette entries are 4-4-4-4 rather than 5-6-5

constexpr uint32_t kMagLinear = 0x100000;
constexpr uint32_t kMipLinear = 0x200000;
constexpr uint32_t kMinLinear = 0x400000;
constexpr uint32_t kMipmapped = 0x800000;
constexpr uint32_t kNonLocal = 0x2000000;
constexpr uint32_t kClampT = 0x8000000;
constexpr uint32_t kClampS = 0x20000000;
}  // namespace texformat

}  // namespace sarne::reg
