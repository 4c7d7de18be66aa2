// The row of an untextured triangle of one colour without a depth test. It is filled upward in memory whatever the
// walk direction, four pixels to an aligned store; the x87, whose 64-bit integers are exact, serves as the wide path.
// A dithered colour is a pattern of 4 x 4 pixels that is tied to the address.
#include "codegen/integer_loop.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

constexpr int kGroupPixels = 4;

constexpr Reg target = edi, pixelsLeft = kRowWidth, pixels = edx, patternRow = esi;

void emitStorePixel(Assembler& a, int pixelBytes, const Mem& to, Reg value, Reg lowByte) {
    if (pixelBytes == 1)
        a.mov(to, lowByte);
    else
        (pixelBytes == 2 ? a.word() : a).mov(to, value);
}

// Four pixels: in EDX when they are bytes, else on the x87 stack, where two of 32 bits stand for four.
void emitLoadGroup(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    if (state.dither) {
        a.mov(patternRow, span[field::y]);
        a.and_(patternRow, 3);
        a.lea(patternRow, frame.pattern.indexed(patternRow, kGroupPixels * state.pixelBytes));
        if (state.pixelBytes == 1)
            a.mov(pixels, at(patternRow));
        else
            a.fildQword(at(patternRow));
        return;
    }
    a.mov(pixels, span[field::flatPixel]);
    if (state.pixelBytes < 4) a.imul(pixels, state.pixelBytes == 1 ? 0x01010101 : 0x00010001);
    if (state.pixelBytes == 1) return;
    a.push(pixels);
    a.push(pixels);
    a.fildQword(at(esp));
    a.add(esp, 2 * kWordBytes);
}

void emitStoreGroup(Assembler& a, int groupBytes) {
    if (groupBytes == kWordBytes) return a.mov(at(target), pixels);
    for (int offset = 0; offset < groupBytes; offset += 8) {
        a.fld(st(0));
        a.fistpQword(at(target, offset));
    }
}

void emitStoreSingle(Assembler& a, const TriangleState& state) {
    if (!state.dither) return emitStorePixel(a, state.pixelBytes, at(target), pixels, dl);
    a.mov(eax, target);
    a.and_(eax, kGroupPixels * state.pixelBytes - 1);
    a.movzxWord(eax, at(patternRow).indexed(eax, 1));
    emitStorePixel(a, state.pixelBytes, at(target), eax, al);
}

}  // namespace

bool isFlatFill(const TriangleState& state) {
    return !state.chain && state.pixelBytes != 3 && !state.texture && state.flatColor && state.storesColor &&
           !state.depthActive;
}

void emitFlatFillPrologue(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    if (!state.dither) return;
    for (int cell = 0; cell < kGroupPixels * kGroupPixels; ++cell) {
        const uint32_t dither = __glDitherRowsForward[cell / kGroupPixels * kDitherRowWords + cell % kGroupPixels];
        for (int i = 0; i < state.colorCount; ++i) {
            const Reg channel = i == 0 ? pixels : eax;
            a.mov(channel, span[field::channels[i].current]);
            a.add(channel, dither);
            a.shr(channel, kFractionBits);
            a.shl(channel, state.channels[i].shift);
            if (i > 0) a.or_(pixels, channel);
        }
        emitStorePixel(a, state.pixelBytes, frame.pattern + cell * state.pixelBytes, pixels, dl);
    }
}

void __glOgEmitFlatSpanFill(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    const int groupBytes = kGroupPixels * state.pixelBytes;
    const Label upward = a.shortLabel(), single = a.shortLabel(), done = a.shortLabel();

    emitLoadGroup(loop);
    a.mov(target, span[field::colorAddr.edge]);
    a.cmp(span[field::pixelStep], 0);
    a.jg(upward);
    a.lea(eax, at(pixelsLeft, -1));
    a.shl(eax, __glOgBitWidth(state.pixelBytes));
    a.sub(target, eax);

    a.place(upward);
    a.cmp(pixelsLeft, kGroupPixels);
    a.jb(single);
    a.test(target, state.pixelBytes == 1 ? 3 : 7);
    a.jne(single);
    const Label nextGroup = a.here();
    emitStoreGroup(a, groupBytes);
    a.add(target, groupBytes);
    a.sub(pixelsLeft, kGroupPixels);
    a.cmp(pixelsLeft, kGroupPixels);
    a.jae(nextGroup);
    a.test(pixelsLeft, pixelsLeft);
    a.je(done);

    a.place(single);
    emitStoreSingle(a, state);
    a.add(target, state.pixelBytes);
    a.dec(pixelsLeft);
    a.jne(upward);

    a.place(done);
    if (state.pixelBytes > 1) a.fstp(st(0));
}

}  // namespace sarne
