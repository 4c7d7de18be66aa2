// The packed texture coordinate of the inline pixel loop and of the generated texel fetch.
#include "codegen/texel_walk.h"

#include "codegen/caches.h"

namespace sarne {
namespace {

// Emits the arithmetic that turns texture coordinates into packed words, steps them and finds
// texel addresses. An affine walk prepares its step and correction once and then packs a start. A
// perspective walk starts one segment ahead; then each segment takes over packedNext, steps and
// divides, in that order. The emitters hand results on through the context's scratch block, where
// the `fixed` slots are reused for one intermediate after another, so each must be packed before
// the next is computed.
constexpr int kHalfBits = 16;

struct TexelWork {
    double fixed[2];
    float value[2], previous[2];
    uint32_t packed, packedNext, packedStep, correction;
    int32_t length;
};

// Entry 0 stays 0, so a pixel count of 0 gives a zero step.
constexpr auto kReciprocals = [] {
    std::array<float, kSegmentPixels + 1> table{};
    for (int n = 1; n <= kSegmentPixels; ++n) table[n] = 1.0f / n;
    return table;
}();

// Adding 1.5 * 2^(36 + n) leaves a value with 16 - n fraction bits in the low word of the double.
TexelWalk::Axis axisOf(Assembler& a, const TexelWork& w, int axis, int log2Size) {
    // For 64 texels, 2.5 becomes 2.5 * 1024 = 2560, and 64 becomes 65536, whose low half is 0: the
    // repeat. The factor 1.5 keeps the exponent, and with it the scale, for negative values too.
    return {log2Size, a.constant(1.5 * (uint64_t{1} << (36 + log2Size))), absolute(&w.fixed[axis]),
            absolute(&w.value[axis]), absolute(&w.previous[axis])};
}

// The x87 must run at double precision or better, or the addition loses the fraction bits.
void emitToFixed(Assembler& a, const TexelWalk::Axis& axis) {
    a.fadd(axis.toFixed);
    a.fstpDouble(axis.fixed);
}

void emitPack(Assembler& a, const TexelWalk& walk, const Mem& to) {
    a.mov(eax, walk.t.fixed);
    a.shl(eax, kHalfBits);
    a.word().mov(eax, walk.s.fixed);
    a.mov(to, eax);
}

// A negative step of s takes one off the high half, which the carry out of the low half gives back.
void emitPackStep(Assembler& a, const TexelWalk& walk) {
    a.mov(eax, walk.t.fixed);
    // With steps of -1 for s and 1 for t the sum is 0x0000FFFF; added to 0x00070005 it gives
    // 0x00080004.
    a.movsxWord(ecx, walk.s.fixed);
    a.shl(eax, kHalfBits);
    a.add(eax, ecx);
    a.mov(walk.packedStep, eax);
}

void emitScaleToHalf(Assembler& a, const TexelWalk::Axis& axis, const Mem& coordinate) {
    a.mov(eax, coordinate);
    a.sar(eax, axis.log2Size);
    a.mov(axis.fixed, eax);
}

// Expects q on top of the stack and leaves 1/q, q, s, t, the order that the next step relies on.
void emitKeepValuesAndDivide(Assembler& a, const TexelWalk& walk) {
    __glOgEmitMoveViaEax(a, walk.s.previous, walk.s.value);
    __glOgEmitMoveViaEax(a, walk.t.previous, walk.t.value);
    a.fld(st(0));
    a.fdivr(a.constant(1.0));
}

}  // namespace

TexelWalk __glOgSetSpanOperands(Assembler& a, int log2Width, int log2Height) {
    const TexelWork& w = scratchAs<TexelWork>(a.context());
    return {axisOf(a, w, 0, log2Width), axisOf(a, w, 1, log2Height), absolute(&w.packed), absolute(&w.packedNext),
            absolute(&w.packedStep),    absolute(&w.correction),     absolute(&w.length)};
}

void emitAffineSteps(Assembler& a, const TexelWalk& walk, const SpanRecord& span) {
    emitScaleToHalf(a, walk.s, span[field::s.xStep]);
    emitScaleToHalf(a, walk.t, span[field::t.xStep]);
    emitPackStep(a, walk);

    constexpr int kSegmentBits = 4;
    // Each step lost its low log2Size bits. With 64 texels a step of 100 becomes 1, so 16 steps
    // cover 16 instead of 1600 / 64 = 25; the correction is 25 & 15 = 9. It is never negative, so
    // plain packing will do.
    for (auto [axis, step] : {std::pair{&walk.s, field::s.xStep}, {&walk.t, field::t.xStep}}) {
        a.mov(eax, span[step]);
        __glOgEmitShiftBy(a, eax, axis->log2Size, kSegmentBits);
        a.and_(eax, kSegmentPixels - 1);
        a.mov(axis->fixed, eax);
    }
    emitPack(a, walk, walk.correction);
}

void emitAffineStart(Assembler& a, const TexelWalk& walk, const Mem& s, const Mem& t) {
    emitScaleToHalf(a, walk.s, s);
    emitScaleToHalf(a, walk.t, t);
    emitPack(a, walk, walk.packed);
}

void emitPerspectiveStart(Assembler& a, const TexelWalk& walk, const SpanRecord& span, bool fromEdge) {
    for (const FloatGroup& group : {field::tOverW, field::sOverW, field::qOverW})
        a.fld(span[fromEdge ? group.edge : group.current]);
    a.fld(st(0));
    a.fdivr(a.constant(1.0));
    // Stores the starting point in packedNext and moves the stack on by `length`. No packedStep
    // exists until the caller has stepped and divided once more.
    __glOgEmitPerspectiveStep(a, walk, span);
    emitKeepValuesAndDivide(a, walk);
}

// The coordinates at the point that the stack has reached become the next segment's start; the stack moves on.
void __glOgEmitPerspectiveStep(Assembler& a, const TexelWalk& walk, const SpanRecord& span) {
    // The stack holds 1/q, q, s, t. Both products use up 1/q, so a divide must follow before the
    // next step.
    a.fld(st(2));
    a.fmul(st(1));
    a.fst(walk.s.value);
    emitToFixed(a, walk.s);
    a.fmul(st(3));
    a.fst(walk.t.value);
    emitToFixed(a, walk.t);  // q, s, t

    int position = 1;
    for (const FloatGroup& group : {field::qOverW, field::sOverW, field::tOverW}) {
        a.fild(walk.length);
        a.fmul(span[group.xStep]);
        // The pop restores the stack's depth, so positions 1, 2 and 3 meet q, s and t in turn.
        a.faddp(st(position++), st(0));
    }
    emitPack(a, walk, walk.packedNext);
}

// The step that leads from the previous coordinates to the new ones.
void __glOgEmitPerspectiveDivide(Assembler& a, const TexelWalk& walk, const Mem& pixelCount) {
    // This count is for the segment about to be drawn, at most 16, while walk.length is for the
    // one after it.
    a.mov(ecx, pixelCount);
    for (const TexelWalk::Axis* axis : {&walk.s, &walk.t}) {
        a.fld(axis->value);
        a.fsub(axis->previous);
        a.fmul(absolute(kReciprocals.data()).indexed(ecx, sizeof(float)));
        emitToFixed(a, *axis);
    }
    emitPackStep(a, walk);
    emitKeepValuesAndDivide(a, walk);
}

void emitPerspectiveEnd(Assembler& a) {
    // Drops 1/q, q, s and t, which would otherwise stay on the x87 stack after the walk.
    for (int i = 0; i < 4; ++i) a.fstp(st(0));
}

TexelBytes texelBytesOf(GLenum baseFormat) {
    switch (baseFormat) {
    case GL_RGB: return {3, {0, 1, 2, 0}};
    case GL_RGBA: return {4, {0, 1, 2, 3}};
    case GL_LUMINANCE_ALPHA: return {2, {0, 0, 0, 1}};
    default: return {1, {0, 0, 0, 0}};
    }
}

void emitTexelAddress(Assembler& a, const TexelWalk& walk, const Mem& texels, int size, Reg address, Reg temporary) {
    a.movzxWord(temporary, walk.packed);
    a.movzxWord(address, walk.packed + 2);
    // For 64 by 32 texels, 0x08000A00 gives column 0x0A00 >> 10 = 2 and row 0x0800 >> 11 = 1, so
    // texel 1 << 6 | 2 = 66. A side of one texel shifts by 16 and gives 0.
    a.shr(temporary, kHalfBits - walk.s.log2Size);
    a.shr(address, kHalfBits - walk.t.log2Size);
    a.shl(address, walk.s.log2Size);
    a.or_(temporary, address);
    __glOgEmitMulConst(a, address, temporary, size);
    a.add(address, texels);
}

void emitPaletteLookup(Assembler& a, int size, Reg address, Reg temporary) {
    const Mem texture = absolute(&a.context()->textures.currentTexture);
    a.movzxByte(temporary, at(address));
    a.mov(address, texture);
    a.mov(address, at(address, offsetof(GlTextureObject, palette.width)));
    // Width less one serves as a mask, so the width must be a power of two: with 16 entries, index
    // 0x23 picks entry 3. Width and entries are read at run time, so neither is fixed in the code.
    a.dec(address);
    a.and_(temporary, address);
    __glOgEmitMulConst(a, address, temporary, size);
    a.mov(temporary, texture);
    a.add(address, at(temporary, offsetof(GlTextureObject, palette.entries)));
}

}  // namespace sarne
