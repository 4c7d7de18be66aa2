// The state that decides what a generated triangle looks like, read from the context once so that the set-up and the
// loop that it feeds cannot disagree.
#pragma once

#include "codegen/span_layout.h"
#include "context.h"

namespace sarne {

// floor(log2 n), and 0 for 0.
int __glOgBitWidth(uint32_t n);

// False when the texture alone gives the colour.
bool __glOgNeedsColorIterators(const GlContext* ctx);

// Tests one pixel's 32-bit `depth` against the value at `stored`, and jumps to `fails` or, with `writes`, stores it.
// The register is changed. GL_NEVER is the caller's to handle.
void emitPixelDepthTest(Assembler& a, GLenum function, bool wide, bool writes, Reg depth, const Mem& stored,
                        Label fails);

constexpr int kFractionBits = 16;  // of a 16.16 attribute, and of z when the depth buffer has 16 bits

struct PixelChannel {
    uint32_t max;
    int topBit;  // of the channel's value
    int shift;   // of the channel in a pixel

    int bits() const { return topBit + 1; }
};

struct TriangleState {
    TriangleState(const GlContext* ctx, bool chainMode);

    bool has(GlRasterFlags any) const { return flags & any; }
    int depthBytes() const { return wideDepth ? 4 : 2; }

    GlRasterFlags flags;
    bool chain;  // the loop calls spanlets instead of holding pixel code
    bool mmx;
    bool bothBuffers;

    int pixelBytes;
    int colorCount;  // 3, or 1 for a colour index
    PixelChannel channels[3];
    bool interpolatesColor;
    bool flatColor;  // neither this nor the one before when the texture replaces the colour
    bool storesColor;
    bool dither;
    GLenum blendSrc, blendDst;

    bool depthActive;
    bool wideDepth;
    bool depthWrites;
    GLenum depthFunc;

    const GlTextureObject* texture;  // null without texturing
    GLenum envMode;                  // GL_REPLACE for a decal without alpha
    bool needsLod;                   // the minification and magnification filters differ
    bool perspective;
    bool copiesTexels;  // they are ready pixels
};

// Packs the fields that inline code steps, with one member spacing for all the planes of the set-up.
void placeInlineFields(const TriangleState& state, const SpanRecord& span);

// color = a channel at the row's first pixel, held within its range. The record has it in 16.16, shifted left by
// `shift`. Across a sliver colours change so fast that a pixel which the edge's rounding lets in can lie well outside.
void emitLoadRowColor(Assembler& a, const TriangleState& state, const SpanRecord& span, int channel, int shift,
                      Reg color);

// Leaves the address of the current texture's level 0 in `level`.
void emitLoadBaseLevel(Assembler& a, Reg level);

}  // namespace sarne
