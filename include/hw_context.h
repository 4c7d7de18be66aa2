// The chip's tail of the context: the road that each kind of primitive takes, the display driver's shared cells, and
// the register words that validation prepares and every drawing lock sends.
#pragma once

#include "base.h"

namespace sarne {

struct GlHwRegisters;
struct GlTextureObject;

// `softwareSpans`
enum : uint8_t {
    kSpansHardware = 0,
    kSpansSoftware = 1,  // the state forces the software road
    kSpansGeneric = 2,   // and rules out its fast path too
};

// `stateWord`
enum : uint32_t {
    kHwStateInitial = 0x1,
    kHwStateTextureDirty = 0x4,  // the texture registers must be sent again
};

// `*driverOptions`
constexpr uint8_t kHwOptionForceSoftware = 0x10;

struct GlHwContext {
    bool linesInSoftware;
    bool pointsInSoftware;
    bool trianglesInSoftware;
    uint8_t softwareSpans;
    uint32_t stateWord;
    GlHwRegisters* regs;  // null until the first binding

    // The pixel format, red to alpha.
    uint32_t colorBits;
    GlColor channelMax;
    GlColor channelScale;  // from colour-buffer units to 0..255
    uint32_t channelShift[4];

    struct {
        float width, height;
    } texScale;  // of the chip's texture, in texels

    struct Origin {
        int32_t x, y;
    };
    Origin vertexOrigin;   // from biased window coordinates to the surface
    Origin scissorOrigin;  // from clip rectangles to the surface

    // The display driver's cells; the last two may be missing.
    const volatile uint32_t* statusWord;
    const volatile uint8_t* driverOptions;
    volatile uint8_t* busyByte;

    int32_t freeCount;       // bytes that surely still fit into the engine's input queue
    uint32_t cmdBufferSize;  // what an idle engine's queue holds
    bool setupPending;       // the engine was unavailable when the first binding wanted to prepare it

    // The texture whose registers were sent last.
    GLenum texRegCache[6];  // environment mode, base format, wrap S, wrap T, minification, magnification
    GlTextureObject* lastTexture;
    uint32_t lastTextureChanges;  // its `changes` then
    int32_t texLevelCache[3];     // log2 width, log2 height, levels

    // Set from the window of the first binding.
    bool deviceSetup;  // the chip sets triangles up; otherwise the host does
    bool demoMode;     // every drawing lock sends the texture registers
    bool noSplit;      // large triangles are split only on large drawables

    uint32_t batchValue;  // the vertex format
    uint32_t vertexLayout;
    uint32_t lineCommand;
    uint32_t packetValue;  // the draw mode
    uint32_t fogColor;
    uint32_t lineStipple;
    uint32_t logicOpWord;
    uint32_t depthModeWord;
    uint32_t blendAlphaWord;
    uint32_t writeMaskWord;
    uint32_t texModeWord;
    uint32_t texFormatWord;
    uint32_t texHeightWord;
};

}  // namespace sarne
