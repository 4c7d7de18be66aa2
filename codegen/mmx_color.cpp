// The colour of four pixels at once: blending with the destination, dither after blending, and packing.
//
// A product keeps the upper half of lane x factor, which has its top bit at 12; two saturating doublings bring a sum
// back to 14 and hold it at the channel's maximum.
#include "codegen/mmx_loop.h"

namespace sarne {
namespace {

constexpr Reg kResults[3] = {mm0, mm1, mm2};
constexpr int kProductTopBit = 2 * kLaneTopBit - 16;

struct Factor {
    Mem lanes[3];
};

Factor sameForAll(const Mem& lanes) { return {{lanes, lanes, lanes}}; }

RegOrMem sourceOf(const MmxLoop& loop, int channel) {
    return loop.smooth ? RegOrMem(kColorLanes[channel]) : absolute(&loop.w.flatColor[channel]);
}

// Truncated steps can carry an interpolated alpha a little past 0 or 1, and a negative factor would flash white.
Mem emitSourceAlpha(const MmxLoop& loop) {
    Assembler& a = loop.a;
    if (!loop.smooth || !loop.needsAlpha) return absolute(&loop.w.alpha);
    const Mem headroom = __glOgMmxConstant4(a, INT16_MAX - kLaneOne);
    a.movq(mm0, absolute(&loop.w.alpha));
    a.paddsw(mm0, headroom);
    a.psubusw(mm0, headroom);
    a.movq(absolute(&loop.w.clampedAlpha), mm0);
    return absolute(&loop.w.clampedAlpha);
}

// A colour lane has 0x8000 for 1.0, twice what a factor has.
Factor emitColorFactor(const MmxLoop& loop, bool fromSource, bool complement, const uint64_t (&slots)[3]) {
    Assembler& a = loop.a;
    for (int i = 0; i < 3; ++i) {
        const RegOrMem color = fromSource ? sourceOf(loop, i) : absolute(&loop.w.destination[i]);
        a.movq(mm0, complement ? __glOgMmxConstant4(a, 2 * kLaneOne) : color);
        if (complement) a.psubw(mm0, color);
        a.psrlw(mm0, 1);
        a.movq(absolute(&slots[i]), mm0);
    }
    return {{absolute(&slots[0]), absolute(&slots[1]), absolute(&slots[2])}};
}

// These buffers hold no alpha, so the destination's is 1.0 and the saturation factor min(alpha, 1 - 1.0) is 0.
Factor __glOgEmitMmxBlendFactor(const MmxLoop& loop, GLenum factor, const Mem& alpha, const uint64_t (&slots)[3]) {
    Assembler& a = loop.a;
    switch (factor) {
    case GL_ONE:
    case GL_DST_ALPHA: return sameForAll(__glOgMmxConstant4(a, kLaneOne));
    case GL_SRC_COLOR: return emitColorFactor(loop, true, false, slots);
    case GL_ONE_MINUS_SRC_COLOR: return emitColorFactor(loop, true, true, slots);
    case GL_DST_COLOR: return emitColorFactor(loop, false, false, slots);
    case GL_ONE_MINUS_DST_COLOR: return emitColorFactor(loop, false, true, slots);
    case GL_SRC_ALPHA: return sameForAll(alpha);
    case GL_ONE_MINUS_SRC_ALPHA:
        a.movq(mm0, __glOgMmxConstant4(a, kLaneOne));
        a.psubw(mm0, alpha);
        a.movq(absolute(slots), mm0);
        return sameForAll(absolute(slots));
    default: return sameForAll(__glOgMmxConstant4(a, 0));
    }
}

void emitUnpackDestination(const MmxLoop& loop, const Mem& destination) {
    Assembler& a = loop.a;
    if (loop.state.pixelBytes == 1) {
        a.movd(mm0, destination);
        a.punpcklbw(mm0, mm0);
    } else {
        a.movq(mm0, destination);
    }
    a.movq(mm1, mm0);
    a.movq(mm2, mm0);
    for (int i = 0; i < 3; ++i) {
        const PixelChannel& channel = loop.state.channels[i];
        __glOgEmitMmxShiftWords(a, kResults[i], channel.shift + channel.topBit, kLaneTopBit);
        a.pand(kResults[i], __glOgMmxConstant4(a, channel.max << (kLaneTopBit - channel.topBit)));
    }
}

// With the destination in the result registers. Returns where the results have their top bit.
int emitWeightedSum(const MmxLoop& loop) {
    Assembler& a = loop.a;
    const MmxWork& w = loop.w;
    for (int i = 0; i < 3; ++i) a.movq(absolute(&w.destination[i]), kResults[i]);
    const Mem alpha = emitSourceAlpha(loop);
    const Factor source = __glOgEmitMmxBlendFactor(loop, loop.state.blendSrc, alpha, w.sourceFactor);
    const Factor destination = __glOgEmitMmxBlendFactor(loop, loop.state.blendDst, alpha, w.destinationFactor);

    const bool addsSource = loop.state.blendSrc != GL_ZERO;
    for (int i = 0; i < 3; ++i) {
        const Reg result = kResults[i];
        a.movq(result, absolute(&w.destination[i]));
        a.pmulhw(result, destination.lanes[i]);
        if (!addsSource) continue;
        a.movq(mm3, sourceOf(loop, i));
        a.pmulhw(mm3, source.lanes[i]);
        a.paddsw(result, mm3);
        a.paddsw(result, result);
        a.paddsw(result, result);
    }
    return addsSource ? kLaneTopBit : kProductTopBit;
}

void __glOgEmitMmxBlend(const MmxLoop& loop, const Mem& destination) {
    Assembler& a = loop.a;
    emitUnpackDestination(loop, destination);
    int topBit = kLaneTopBit;
    if (loop.state.blendSrc == GL_ONE && loop.state.blendDst == GL_ONE)
        for (int i = 0; i < 3; ++i) a.paddsw(kResults[i], sourceOf(loop, i));
    else
        topBit = emitWeightedSum(loop);

    if (loop.state.dither) {
        for (int i = 0; i < 3; ++i) {
            __glOgEmitMmxShiftWords(a, kResults[i], topBit, kLaneTopBit);
            a.paddsw(kResults[i], absolute(&loop.w.rowDither[i]));
        }
        topBit = kLaneTopBit;
    }
    emitMmxPack(loop, topBit);
}

}  // namespace

uint32_t __glOgBlendFactorCode(GLenum factor) { return factor <= GL_ONE ? factor : factor - GL_SRC_COLOR + 2; }

bool __glOgBlendUsesAlpha(GLenum factor) {
    return (factor >= GL_SRC_ALPHA && factor <= GL_ONE_MINUS_DST_ALPHA) || factor == GL_SRC_ALPHA_SATURATE;
}

void emitMmxPack(const MmxLoop& loop, int topBit) {
    Assembler& a = loop.a;
    for (int i = 0; i < 3; ++i) {
        const PixelChannel& channel = loop.state.channels[i];
        __glOgEmitMmxShiftWords(a, kResults[i], topBit, channel.shift + channel.topBit);
        // The lowest channel loses its fraction by the shift alone.
        if (channel.shift) a.pand(kResults[i], __glOgMmxConstant4(a, channel.max << channel.shift));
    }
    a.por(mm0, mm1);
    a.por(mm0, mm2);
}

Reg __glOgEmitMmxColorStage(const MmxLoop& loop, const Mem& destination) {
    if (loop.blends) {
        __glOgEmitMmxBlend(loop, destination);
    } else if (loop.smooth) {
        for (int i = 0; i < 3; ++i) loop.a.movq(kResults[i], kColorLanes[i]);
        emitMmxPack(loop, kLaneTopBit);
    } else {
        return kFlatPixels;
    }
    return mm0;
}

}  // namespace sarne
