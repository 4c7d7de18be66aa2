// The general row of inline code: depth test, texture, dither and packing, one pixel at a time on the integer
// registers. Without a texture the three colours stay in registers; with one they stay in the span record, and the
// registers take the texel. z and the depth address stay in registers too.
#include <bit>

#include "codegen/integer_loop.h"
#include "codegen/texel_walk.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

constexpr Reg kColors[] = {eax, ebx, ecx};
constexpr Reg target = edi, pixel = edx, ditherWord = ebp;

constexpr int kByteBits = 8;

// floor(d * d / 510) from d = -256 on: c * t / 255 is about H[c] + H[t] - H[c - t].
constexpr int kHalfSquaresCentre = 256;
constexpr auto kHalfSquares = [] {
    std::array<uint8_t, 2 * kHalfSquaresCentre> table{};
    for (int d = -kHalfSquaresCentre; d < kHalfSquaresCentre; ++d) table[kHalfSquaresCentre + d] = d * d / 510;
    return table;
}();

// floor(c * t / 255), in a row of 256 for each c.
struct ProductTable {
    constexpr ProductTable() {
        for (int c = 0; c < 256; ++c)
            for (int t = 0; t < 256; ++t) products[c][t] = c * t / 255;
    }

    uint8_t products[256][256] = {};
};
constexpr ProductTable kProducts;

// Where the 16.16 colour's bits start that modulate a texel: all 8 are wanted when the product will be dithered.
int modulationLowBit(const TriangleState& state, int channel) {
    return state.dither ? kByteBits + state.channels[channel].bits() : kFractionBits;
}

TexelWalk texelWalkOf(const IntegerLoop& loop) {
    const GlTexLevel& level = *loop.state.texture->levels[0];
    return __glOgSetSpanOperands(loop.a, level.log2Width, level.log2Height);
}

// With depth, z and the depth address stay in ESI and EBP for the whole row. Beside them a texture has the three
// colour registers for its texel and EDX; without one the colours keep those, and EDX is the only register left.
constexpr Reg heldZ = esi, heldDepthAddress = ebp;

void emitHeldDepthTest(const IntegerLoop& loop, Label fails) {
    const auto& [a, state, frame, span] = loop;
    if (state.depthFunc == GL_NEVER) return a.jmp(fails);
    Reg compared = heldZ;
    if (!state.wideDepth) {
        a.mov(pixel, heldZ);
        compared = pixel;
    }
    emitPixelDepthTest(a, state.depthFunc, state.wideDepth, state.depthWrites, compared, at(heldDepthAddress), fails);
}

void emitDepthTest(const IntegerLoop& loop, Label fails) {
    const auto& [a, state, frame, span] = loop;
    if (frame.heldDepth) return emitHeldDepthTest(loop, fails);
    constexpr Reg depth = edx, address = ebp;
    if (state.depthFunc == GL_NEVER) return a.jmp(fails);
    a.mov(depth, span[field::z.current]);
    a.mov(address, span[field::depthAddr.current]);
    emitPixelDepthTest(a, state.depthFunc, state.wideDepth, state.depthWrites, depth, at(address), fails);
}

void emitModulate(const IntegerLoop& loop, int channel) {
    const auto& [a, state, frame, span] = loop;
    const Reg texel = kColors[channel];
    if (state.flatColor) {
        a.add(texel, frame.productRows + channel * kWordBytes);
        a.movzxByte(texel, at(texel));
        return;
    }
    const auto halfSquare = [](Reg value) { return at(value, addressOf(&kHalfSquares[kHalfSquaresCentre])); };
    if (frame.heldDepth) {  // with EDX alone, the colour is read twice
        const auto loadColor = [&] {
            a.mov(edx, span[field::channels[channel].current]);
            a.shr(edx, modulationLowBit(state, channel));
            a.and_(edx, UINT8_MAX);
        };
        loadColor();
        a.sub(edx, texel);
        a.movzxByte(edx, halfSquare(edx));
        a.movzxByte(texel, halfSquare(texel));
        a.sub(texel, edx);
        loadColor();
        a.movzxByte(edx, halfSquare(edx));
        a.add(texel, edx);
        return;
    }
    constexpr Reg color = edx, square = ebp;
    a.mov(color, span[field::channels[channel].current]);
    a.shr(color, modulationLowBit(state, channel));
    a.and_(color, UINT8_MAX);
    a.movzxByte(square, halfSquare(color));
    a.sub(color, texel);
    a.movzxByte(texel, halfSquare(texel));
    a.movzxByte(color, halfSquare(color));
    a.add(texel, square);
    a.sub(texel, color);
}

void emitTexturedColors(const IntegerLoop& loop, const TexelWalk& walk) {
    const auto& [a, state, frame, span] = loop;
    const bool throughPalette = state.texture->levels[0]->baseFormat == GL_COLOR_INDEX;
    const TexelBytes format = texelBytesOf(state.texture->envBase);
    const bool held = frame.heldDepth;
    const Reg address = held ? edx : esi, temporary = held ? eax : edx;
    emitTexelAddress(a, walk, span[field::texels], throughPalette ? 1 : format.size, address, temporary);
    if (throughPalette) emitPaletteLookup(a, format.size, address, temporary);

    // Held depth leaves no register for the texel's address beside the work on its components: they come in first.
    for (int i = 0; held && i < state.colorCount; ++i) a.movzxByte(kColors[i], at(address, format.offsets[i]));
    for (int i = 0; i < state.colorCount; ++i) {
        const int bits = state.channels[i].bits();
        if (!held) a.movzxByte(kColors[i], at(address, format.offsets[i]));
        if (state.envMode == GL_MODULATE) {
            emitModulate(loop, i);
        } else if (state.dither) {  // leave room for the dither word
            a.mov(edx, kColors[i]);
            a.shr(edx, bits);
            a.sub(kColors[i], edx);
        }
        if (state.dither) a.shl(kColors[i], kByteBits + bits);
    }
}

// Where a channel's lowest stored bit lies in its register.
int lowBitOf(const TriangleState& state, const PixelChannel& channel) {
    if (!state.texture || state.dither) return kFractionBits;
    return state.envMode == GL_MODULATE ? 0 : kByteBits - channel.bits();
}

// A texel's components are spent once packed, so with held depth they are packed where they lie.
void emitPackInPlace(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    if (state.dither) {
        a.mov(pixel, frame.ditherPhase);
        a.shl(pixel, std::countr_zero(uint32_t{kWordBytes}));
        a.add(pixel, span[field::ditherRow]);
        a.mov(pixel, at(pixel));
        for (int i = 0; i < state.colorCount; ++i) a.add(kColors[i], pixel);
    }
    for (int i = 0; i < state.colorCount; ++i) {
        const PixelChannel& channel = state.channels[i];
        __glOgEmitShiftBy(a, kColors[i], lowBitOf(state, channel), channel.shift);
        a.and_(kColors[i], channel.max << channel.shift);
    }
    a.mov(pixel, kColors[0]);
    for (int i = 1; i < state.colorCount; ++i) a.or_(pixel, kColors[i]);
}

void emitPack(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    if (frame.heldDepth) return emitPackInPlace(loop);
    if (state.dither) {
        a.mov(ditherWord, span[field::ditherRow]);
        a.mov(esi, frame.ditherPhase);
        a.mov(ditherWord, at(ditherWord).indexed(esi, kWordBytes));
    }
    for (int i = 0; i < state.colorCount; ++i) {
        const PixelChannel& channel = state.channels[i];
        const Reg bits = i == 0 ? pixel : esi;
        if (state.dither)
            a.lea(bits, at(kColors[i]).indexed(ditherWord, 1));
        else
            a.mov(bits, kColors[i]);
        __glOgEmitShiftBy(a, bits, lowBitOf(state, channel), channel.shift);
        a.and_(bits, channel.max << channel.shift);
        if (i > 0) a.or_(pixel, bits);
    }
}

// Moves a pixel of 1 to 4 bytes from `pixel` to memory.
void emitStore(Assembler& a, int pixelBytes) {
    if (pixelBytes == 1) return a.mov(at(target), dl);
    (pixelBytes == 4 ? a : a.word()).mov(at(target), pixel);
    if (pixelBytes != 3) return;
    a.shr(pixel, 16);
    a.mov(at(target, 2), dl);
}

void emitCopyTexel(const IntegerLoop& loop, const TexelWalk& walk) {
    const auto& [a, state, frame, span] = loop;
    const Reg address = frame.heldDepth ? eax : esi;
    emitTexelAddress(a, walk, span[field::texels], state.pixelBytes, address, edx);
    if (state.pixelBytes == 4) return a.mov(pixel, at(address));
    if (state.pixelBytes == 1) return a.mov(dl, at(address));
    if (state.pixelBytes == 3) {
        a.mov(dl, at(address, 2));
        a.shl(pixel, 16);
    }
    a.word().mov(pixel, at(address));
}

void emitAdvance(const IntegerLoop& loop, const TexelWalk& walk) {
    const auto& [a, state, frame, span] = loop;
    const auto stepInMemory = [&](const Mem& value, const Mem& step) {
        a.mov(edx, step);
        a.add(value, edx);
    };
    if (frame.heldDepth) {
        a.add(heldZ, span[field::z.xStep]);
        a.add(heldDepthAddress, span[field::depthAddr.xStep]);
    } else if (state.depthActive) {
        for (const FixedGroup& group : {field::z, field::depthAddr})
            stepInMemory(span[group.current], span[group.xStep]);
    }
    for (int i = 0; state.interpolatesColor && i < state.colorCount; ++i) {
        const FixedGroup& group = field::channels[i];
        if (state.texture)
            stepInMemory(span[group.current], span[group.xStep]);
        else
            a.add(kColors[i], span[group.xStep]);
    }
    if (state.texture) stepInMemory(walk.packed, walk.packedStep);
    if (state.dither) {
        a.inc(frame.ditherPhase);
        a.and_(frame.ditherPhase, 3);
    }
    a.add(target, span[field::colorAddr.xStep]);
}

// Draws `frame.count` pixels.
void emitPixels(const IntegerLoop& loop, const TexelWalk& walk) {
    const auto& [a, state, frame, span] = loop;
    const Label nextPixel = a.here(), advance = a.label();
    if (state.depthActive) emitDepthTest(loop, advance);
    if (state.storesColor) {
        if (state.copiesTexels) {
            emitCopyTexel(loop, walk);
        } else {
            if (state.texture) emitTexturedColors(loop, walk);
            emitPack(loop);
        }
        emitStore(a, state.pixelBytes);
    }
    a.place(advance);
    emitAdvance(loop, walk);
    a.dec(frame.count);
    a.jne(nextPixel);
}

// length = the next segment's share of the pixels left.
void emitSegmentLength(Assembler& a, const Mem& length) {
    const Label fits = a.shortLabel();
    a.mov(eax, LoopFrame::pixelsLeft);
    a.cmp(eax, kSegmentPixels);
    a.jle(fits);
    a.mov(eax, kSegmentPixels);
    a.place(fits);
    a.mov(length, eax);
}

void emitSegments(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    const TexelWalk walk = texelWalkOf(loop);
    if (state.perspective) {
        emitSegmentLength(a, walk.length);
        emitPerspectiveStart(a, walk, span, true);
    } else {
        emitAffineStart(a, walk, span[field::s.edge], span[field::t.edge]);
    }

    const Label nextSegment = a.here();
    emitSegmentLength(a, frame.count);
    a.sub(frame.pixelsLeft, eax);
    if (state.perspective) {
        __glOgEmitMoveViaEax(a, walk.packed, walk.packedNext);
        emitSegmentLength(a, walk.length);
        __glOgEmitPerspectiveStep(a, walk, span);
        __glOgEmitPerspectiveDivide(a, walk, frame.count);
    }
    emitPixels(loop, walk);
    if (!state.perspective) __glOgEmitAddMem(a, walk.packed, walk.correction);
    a.cmp(frame.pixelsLeft, 0);
    a.jne(nextSegment);
    if (state.perspective) emitPerspectiveEnd(a);
}

// ---- Rows with depth and without a texture
//
// EDX alone puts the pixel together, a byte at a time: each colour is rotated until its bits end the register's low
// byte, that byte is moved in, and the colour is rotated back. A dither word is not added at the pixel either: the
// colours carry the word of the pixel in hand, and each step adds the change to the next one. Four pixels, one for
// each column of the dither matrix, make a round of the row, so each has its change at hand.

constexpr Reg kLowBytes[] = {al, bl, cl};

// The integer part of a 16.16 colour of n bits lies at bits 16 .. 15 + n; rotating by 24 - n ends it at bit 7.
void emitBytePack(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    for (int i = 0; i < state.colorCount; ++i) {
        const int bits = state.channels[i].bits();
        a.rol(kColors[i], 3 * kByteBits - bits);
        if (i == 0)
            a.movzxByte(pixel, kLowBytes[i]);
        else
            a.mov(dl, kLowBytes[i]);
        a.rol(kColors[i], kByteBits + bits);
        // The channel moves up past DL, and what lay below it in its byte stays in DL for the next byte to replace.
        if (i + 1 < state.colorCount) a.shl(pixel, bits);
    }
    const int lastBits = state.channels[state.colorCount - 1].bits();
    if (lastBits < kByteBits) a.shr(pixel, kByteBits - lastBits);
}

// The changes from each dither word of the row to the next; the words start at `row`.
void emitDitherSteps(const IntegerLoop& loop, Reg row) {
    const auto& [a, state, frame, span] = loop;
    constexpr Reg change = eax;
    for (int column = 0; column < kDitherPeriod; ++column) {
        a.mov(change, at(row, (column + 1) * kWordBytes));
        a.sub(change, at(row, column * kWordBytes));
        a.mov(frame.ditherSteps + column * kWordBytes, change);
    }
}

void emitHeldDepthRow(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    a.mov(frame.count, kRowWidth);
    a.mov(target, span[field::colorAddr.edge]);
    constexpr Reg ditherRow = edx;  // until the colours hold their first words
    if (state.dither) {
        __glOgEmitDitherRowAddress(loop, span[field::longEdge.x], ditherRow);
        emitDitherSteps(loop, ditherRow);
    }
    a.mov(heldZ, span[field::z.edge]);
    a.mov(heldDepthAddress, span[field::depthAddr.edge]);
    for (int i = 0; i < state.colorCount; ++i) {
        if (state.interpolatesColor)
            emitLoadRowColor(a, state, span, i, 0, kColors[i]);
        else
            a.mov(kColors[i], span[field::channels[i].current]);
    }
    for (int i = 0; state.dither && i < state.colorCount; ++i) a.add(kColors[i], at(ditherRow));

    const Label nextRound = a.here(), done = a.label();
    const int columns = state.dither ? kDitherPeriod : 1;
    for (int column = 0; column < columns; ++column) {
        const Label advance = a.label();
        emitHeldDepthTest(loop, advance);
        if (state.storesColor) {
            emitBytePack(loop);
            emitStore(a, state.pixelBytes);
        }
        a.place(advance);
        a.add(heldZ, span[field::z.xStep]);
        a.add(heldDepthAddress, span[field::depthAddr.xStep]);
        for (int i = 0; i < state.colorCount; ++i) {
            if (state.interpolatesColor) a.add(kColors[i], span[field::channels[i].xStep]);
            if (state.dither) a.add(kColors[i], frame.ditherSteps + column * kWordBytes);
        }
        a.add(target, span[field::colorAddr.xStep]);
        a.dec(frame.count);
        if (column + 1 < columns)
            a.je(done);
        else
            a.jne(nextRound);
    }
    a.place(done);
}

bool hasInlineEnvironment(const TriangleState& state) {
    const GLenum mode = state.envMode;
    return (mode == GL_REPLACE || mode == GL_DECAL || mode == GL_MODULATE) && state.texture->envBase != GL_ALPHA;
}

}  // namespace

bool modulatesFlatColor(const TriangleState& state) { return state.envMode == GL_MODULATE && state.flatColor; }

bool holdsDepthInRegisters(const TriangleState& state) {
    if (state.chain || !state.depthActive) return false;
    if (state.texture) return true;
    int low = 0;  // the channels must fill the pixel from bit 0 up, each within a byte
    for (int i = state.colorCount - 1; i >= 0; --i) {
        const PixelChannel& channel = state.channels[i];
        if (channel.shift != low || channel.bits() > kByteBits) return false;
        low += channel.bits();
    }
    return true;
}

void emitPixelLoopPrologue(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    if (!state.texture) return;
    if (!hasInlineEnvironment(state)) return a.fail();
    if (!state.perspective) emitAffineSteps(a, texelWalkOf(loop), span);
    for (int i = 0; modulatesFlatColor(state) && i < state.colorCount; ++i) {
        a.mov(eax, span[field::channels[i].current]);
        a.shr(eax, modulationLowBit(state, i) - kByteBits);
        a.and_(eax, UINT8_MAX << kByteBits);
        a.add(eax, addressOf(kProducts.products));
        a.mov(frame.productRows + i * kWordBytes, eax);
    }
}

void __glOgEmitInlinePixelLoop(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    if (frame.heldDepth && !state.texture) return emitHeldDepthRow(loop);
    a.mov(state.texture ? frame.pixelsLeft : frame.count, kRowWidth);
    a.mov(target, span[field::colorAddr.edge]);
    if (frame.heldDepth) {
        a.mov(heldZ, span[field::z.edge]);
        a.mov(heldDepthAddress, span[field::depthAddr.edge]);
    } else if (state.depthActive) {
        for (const FixedGroup& group : {field::z, field::depthAddr})
            __glOgEmitMoveViaEax(a, span[group.current], span[group.edge]);
    }
    if (state.dither) {
        __glOgEmitDitherRowAddress(loop, span[field::longEdge.x]);
        a.mov(frame.ditherPhase, 0);
    }

    for (int i = 0; i < state.colorCount; ++i) {
        const int32_t current = field::channels[i].current;
        if (state.interpolatesColor) {
            emitLoadRowColor(a, state, span, i, 0, kColors[i]);
            if (state.texture) a.mov(span[current], kColors[i]);
        } else if (!state.texture) {
            a.mov(kColors[i], span[current]);
        }
    }
    if (state.texture)
        emitSegments(loop);
    else
        emitPixels(loop, {});
}

}  // namespace sarne
