// The attribute half of the triangle set-up: for depth, fog, colour and texture coordinates, the value at the first
// pixel and the steps along a row and from row to row.
//
// Two subroutines, one for fixed-point and one for float groups, do the work. They take the addresses of an
// attribute's three floats in EAX, EBX and ECX and the address of the group's edge member in EDI, and change only EAX.
#include <bit>

#include "codegen/setup_work.h"
#include "spanlets/triangle_setup.h"

namespace sarne {
namespace {

// Adding 1.5 * 2^(52 - n) to a value leaves it in the low word of the double, rounded to n fraction bits.
struct Conversion {
    double start, xStep, rowStep;
};

constexpr Conversion toFixed(int fractionBits, double startBias = 0) {
    const double magic = 1.5 * (uint64_t{1} << (52 - fractionBits));
    return {magic + startBias, magic, magic};
}

constexpr Conversion kRounded = toFixed(kFractionBits, 0.5);
constexpr Conversion kDithered = toFixed(kFractionBits, 1.0 / 32);  // a dither word adds 15/32 on average
constexpr Conversion kUnbiased = toFixed(kFractionBits);
constexpr Conversion kDepthUnits = toFixed(0);
constexpr Conversion kNormalisedQ = toFixed(24);

constexpr float kInlineAlphaScale = 256.0f / 255.0f;  // inline blending takes 256 for 1.0

constexpr int32_t kTexCoords[] = {offsetof(GlVertex, texture.x), offsetof(GlVertex, texture.y),
                                  offsetof(GlVertex, texture.w)};

const Conversion& colorConversion(const TriangleState& state) { return state.dither ? kDithered : kRounded; }

void pointAtVertices(SetupGenerator& g, int32_t offset) {
    g.loadCorners();
    for (Reg corner : kCornerRegs) g.a.lea(corner, g.vertexField(corner, offset));
}

// Turns the three pointers to scaled copies of their values.
void stageScaled(SetupGenerator& g, const Mem& factor) {
    for (int i = 0; i < kCornerCount; ++i) {
        g.a.fld(at(kCornerRegs[i]));
        g.a.fmul(factor);
        g.a.fstp(g.work(g.w.staged[i]));
        g.a.lea(kCornerRegs[i], g.work(g.w.staged[i]));
    }
}

void callFixedPlane(SetupGenerator& g, const FixedGroup& group, const Conversion& conversion) {
    g.a.mov(esi, addressOf(&conversion));
    g.a.lea(edi, g.span[group.edge]);
    g.a.call(g.fixedPlane);
    g.fixedModel = &group;
}

void emitDepth(SetupGenerator& g) {
    Assembler& a = g.a;
    const float nearest = nearestVertexDepth(g.state.wideDepth);
    pointAtVertices(g, offsetof(GlVertex, window.z));
    for (Reg corner : kCornerRegs) {
        const Label inRange = a.shortLabel();
        a.cmp(at(corner), std::bit_cast<int32_t>(nearest));
        a.jge(inRange);
        a.lea(corner, a.constant(nearest));
        a.place(inRange);
    }
    callFixedPlane(g, field::z, kDepthUnits);
}

void emitInterpolatedColor(SetupGenerator& g) {
    Assembler& a = g.a;
    const TriangleState& state = g.state;
    if (state.has(kRasterTwoSided | kRasterVertexFog) || !state.has(kRasterSmooth)) {
        g.loadCorners();
        for (Reg corner : kCornerRegs) a.mov(corner, g.vertexField(corner, offsetof(GlVertex, color)));
    } else {
        pointAtVertices(g, offsetof(GlVertex, frontColor));
    }

    for (int i = 0; i < state.colorCount; ++i)
        g.tables.colorEdges[state.colorCount - i] = g.span.offsetOf(field::channels[i].edge);
    g.fixedModel = &field::red;

    constexpr Reg colorsLeft = edx;
    a.mov(esi, addressOf(&colorConversion(state)));
    a.mov(colorsLeft, state.colorCount);
    const Label nextColor = a.here();
    a.mov(edi, absolute(g.tables.colorEdges).indexed(colorsLeft, kWordBytes));
    a.add(edi, esp);
    a.push(eax);
    a.call(g.fixedPlane);
    a.pop(eax);
    for (Reg corner : kCornerRegs) a.add(corner, sizeof(float));
    a.dec(colorsLeft);
    a.jne(nextColor);

    if (!state.has(kRasterAlpha)) return;
    if (!state.chain) stageScaled(g, a.constant(kInlineAlphaScale));
    callFixedPlane(g, field::alpha, kUnbiased);
}

// Converts the value on the x87 stack into a group that is not stepped.
void emitConstantGroup(SetupGenerator& g, const FixedGroup& group, const Conversion& conversion) {
    g.a.faddDouble(absolute(&conversion.start));
    g.a.fstpDouble(g.work(g.w.start));
    __glOgEmitMoveViaEax(g.a, g.span[group.current], g.work(g.w.start));
}

// Alpha is left out: no buffer that the fast path takes has bits for it.
void emitFlatPixel(SetupGenerator& g) {
    Assembler& a = g.a;
    constexpr Reg pixel = edx;
    a.xor_(pixel, pixel);
    for (int i = 0; i < g.state.colorCount; ++i) {
        a.mov(eax, g.span[field::channels[i].current]);
        a.and_(eax, 0xFF << kFractionBits);
        __glOgEmitShiftBy(a, eax, kFractionBits, g.state.channels[i].shift);
        a.or_(pixel, eax);
    }
    a.mov(g.span[field::flatPixel], pixel);
}

void emitFlatColor(SetupGenerator& g) {
    Assembler& a = g.a;
    constexpr Reg color = esi;
    a.mov(color, absolute(&g.ctx->assembly.provoking));
    a.mov(color, g.vertexField(color, offsetof(GlVertex, color)));
    for (int i = 0; i < g.state.colorCount; ++i) {
        a.fld(at(color, i * sizeof(float)));
        emitConstantGroup(g, field::channels[i], colorConversion(g.state));
    }
    if (g.state.has(kRasterAlpha)) {
        a.fld(at(color, offsetof(GlColor, a)));
        if (!g.state.chain) a.fmul(a.constant(kInlineAlphaScale));
        emitConstantGroup(g, field::alpha, kUnbiased);
    }
    if (!g.state.texture && !g.state.dither) emitFlatPixel(g);
}

// Copies the sign of a mask to 1.0.
void emitUnitSign(SetupGenerator& g, const float& sign, const uint32_t& mask) {
    g.a.mov(eax, g.work(mask));
    g.a.and_(eax, kSignBit);
    g.a.or_(eax, std::bit_cast<uint32_t>(1.0f));
    g.a.mov(g.work(sign), eax);
}

void emitLongerSteps(SetupGenerator& g, const FloatGroup& group) {
    Assembler& a = g.a;
    for (auto [step, pixels] : {std::pair{group.step16, 16}, {group.chunkStep, kChunkPixels}}) {
        if (step == group.chunkStep && !g.state.chain) continue;
        a.fld(g.span[group.xStep]);
        a.fmul(a.constant(pixels));
        a.fstp(g.span[step]);
    }
}

void emitPerspectivePlanes(SetupGenerator& g) {
    emitUnitSign(g, g.w.walkSign, g.w.reverseMask);
    emitUnitSign(g, g.w.slopeSign, g.w.slopeMask);
    for (int i = 0; i < 3; ++i) {
        pointAtVertices(g, kTexCoords[i]);
        g.a.lea(edi, g.span[field::perspective[i].edge]);
        g.a.call(g.floatPlane);
        emitLongerSteps(g, field::perspective[i]);
    }
    g.callsFloatPlane = true;
}

// MMX code has no floats. Dividing s, t and q by the largest q leaves s/q and t/q as they are and makes q fit 8.24.
void emitNormalisedPlanes(SetupGenerator& g) {
    Assembler& a = g.a;
    constexpr Reg largest = edx;
    pointAtVertices(g, kTexCoords[2]);
    a.mov(largest, at(kCornerRegs[kTop]));
    for (Corner corner : {kBottom, kMiddle}) {
        const Label keep = a.shortLabel();
        a.cmp(largest, at(kCornerRegs[corner]));
        a.jge(keep);
        a.mov(largest, at(kCornerRegs[corner]));
        a.place(keep);
    }
    const Mem scale = g.work(g.w.temporary);
    a.mov(scale, largest);
    a.fld(a.constant(1.0));
    a.fdiv(scale);
    a.fstp(scale);

    constexpr const FixedGroup* kGroups[] = {&field::s, &field::t, &field::q};
    for (int i = 0; i < 3; ++i) {
        pointAtVertices(g, kTexCoords[i]);
        stageScaled(g, scale);
        callFixedPlane(g, *kGroups[i], kGroups[i] == &field::q ? kNormalisedQ : kUnbiased);
    }
}

void emitAffinePlanes(SetupGenerator& g) {
    pointAtVertices(g, kTexCoords[0]);
    callFixedPlane(g, field::s, kUnbiased);
    pointAtVertices(g, kTexCoords[1]);
    callFixedPlane(g, field::t, kUnbiased);
}

void emitTextureLevel(SetupGenerator& g) {
    constexpr Reg level = esi;
    const auto copy = [&](int32_t to, int32_t from) { __glOgEmitMoveViaEax(g.a, g.span[to], at(level, from)); };
    emitLoadBaseLevel(g.a, level);
    copy(field::texels, g.state.copiesTexels ? offsetof(GlTexLevel, displayTexels) : offsetof(GlTexLevel, texels));
    if (!g.state.chain) return;
    copy(offsetof(GlSpan, texWidth), offsetof(GlTexLevel, width));
    copy(offsetof(GlSpan, texLog2Width), offsetof(GlTexLevel, log2Width));
    copy(offsetof(GlSpan, texHeight), offsetof(GlTexLevel, height));
    copy(offsetof(GlSpan, texLog2Height), offsetof(GlTexLevel, log2Height));
}

// Leaves d/dy in st(0) and d/dx in st(1).
void emitGradients(SetupGenerator& g) {
    Assembler& a = g.a;
    const SetupWork& w = g.w;
    a.fld(at(kCornerRegs[kBottom]));
    a.fsub(at(kCornerRegs[kTop]));  // the change along the long edge
    a.fld(at(kCornerRegs[kMiddle]));
    a.fsub(at(kCornerRegs[kTop]));  // upper, long

    a.fld(st(0));
    a.fmul(g.work(w.longEdge.dy));
    a.fld(st(2));
    a.fmul(g.work(w.upperEdge.dy));
    a.fsubp(st(1), st(0));
    a.fxch(st(2));  // long, upper, d/dx

    a.fmul(g.work(w.upperEdge.dx));
    a.fxch(st(1));
    a.fmul(g.work(w.longEdge.dx));
    a.fsubp(st(1), st(0));
}

// Pushes the value at the first pixel on top of the gradients.
void emitStartValue(SetupGenerator& g) {
    Assembler& a = g.a;
    a.fld(st(1));
    a.fmul(g.work(g.w.dx0));
    a.fld(st(1));
    a.fmul(g.work(g.w.dy0));
    a.faddp(st(1), st(0));
    a.fadd(at(kCornerRegs[kTop]));
}

// Turns d/dy in st(0) into the step to the next row when the long edge takes its small step.
void emitSmallRowStep(SetupGenerator& g) {
    g.a.fld(st(1));
    g.a.fmul(g.work(g.w.smallStep));
    g.a.faddp(st(1), st(0));
}

// A member of the group whose edge EDI points at. All groups of a kind are spaced like the model.
Mem memberAtEdi(const SetupGenerator& g, int32_t modelEdge, int32_t modelMember) {
    return at(edi, g.span.offsetOf(modelMember) - g.span.offsetOf(modelEdge));
}

// EAX = the fixed-point d/dx, negated where the mask is all ones.
void emitSignedStep(SetupGenerator& g, const uint32_t& mask) {
    g.a.mov(eax, g.work(g.w.xStep));
    g.a.xor_(eax, g.work(mask));
    g.a.sub(eax, g.work(mask));
}

// Takes a Conversion in ESI.
void emitFixedPlane(SetupGenerator& g, const FixedGroup& model) {
    Assembler& a = g.a;
    const SetupWork& w = g.w;
    const auto member = [&](int32_t field) { return memberAtEdi(g, model.edge, field); };

    a.place(g.fixedPlane);
    emitGradients(g);
    emitStartValue(g);
    a.faddDouble(at(esi, offsetof(Conversion, start)));
    a.fstpDouble(g.work(w.start));
    emitSmallRowStep(g);
    a.faddDouble(at(esi, offsetof(Conversion, rowStep)));
    a.fstpDouble(g.work(w.rowStep));
    a.faddDouble(at(esi, offsetof(Conversion, xStep)));
    a.fstpDouble(g.work(w.xStep));

    __glOgEmitMoveViaEax(a, member(model.edge), g.work(w.start));
    __glOgEmitMoveViaEax(a, member(model.smallRowStep), g.work(w.rowStep));
    emitSignedStep(g, w.slopeMask);
    a.add(eax, g.work(w.rowStep));
    a.mov(member(model.bigRowStep), eax);
    emitSignedStep(g, w.reverseMask);
    a.mov(member(model.xStep), eax);
    if (g.state.chain) {
        a.shl(eax, __glOgBitWidth(kChunkPixels));
        a.mov(member(model.chunkStep), eax);
    }
    a.ret();
}

void emitFloatPlane(SetupGenerator& g, const FloatGroup& model) {
    Assembler& a = g.a;
    const auto member = [&](int32_t field) { return memberAtEdi(g, model.edge, field); };

    a.place(g.floatPlane);
    emitGradients(g);
    a.fst(member(model.yStep));
    emitStartValue(g);
    a.fstp(member(model.edge));
    emitSmallRowStep(g);
    a.fst(member(model.smallRowStep));
    a.fld(st(1));
    a.fmul(g.work(g.w.slopeSign));
    a.faddp(st(1), st(0));
    a.fstp(member(model.bigRowStep));
    a.fmul(g.work(g.w.walkSign));
    a.fstp(member(model.xStep));
    a.ret();
}

}  // namespace

void emitPlanes(SetupGenerator& g) {
    const TriangleState& state = g.state;
    if (state.depthActive) emitDepth(g);
    if (state.has(kRasterFragmentFog) && state.chain) {
        pointAtVertices(g, offsetof(GlVertex, fog));
        stageScaled(g, g.a.constant(255.0));
        callFixedPlane(g, field::fog, kRounded);
    }
    if (state.interpolatesColor) emitInterpolatedColor(g);
    if (state.flatColor) emitFlatColor(g);
    if (!state.texture) return;

    if (!state.perspective)
        emitAffinePlanes(g);
    else if (state.mmx)
        emitNormalisedPlanes(g);
    else
        emitPerspectivePlanes(g);
    emitTextureLevel(g);
}

void emitPlaneSubroutines(SetupGenerator& g) {
    if (g.fixedModel) emitFixedPlane(g, *g.fixedModel);
    if (g.callsFloatPlane) emitFloatPlane(g, field::sOverW);
}

}  // namespace sarne
