// The part of a per-vertex routine that lights the front face with directional lights, one block of code for each.
//
// The lights' vectors are in object space, so the normal is used as it was given. Everything that a material changes
// is read as the code runs: glMaterial swaps the shininess table without a validation.
#include "codegen/vertex_work.h"

namespace sarne {
namespace {

constexpr Reg lightBase = edx, termsBase = ecx;

// Pointing into the middle of a light brings all of its fields within reach of one-byte displacements.
constexpr uint32_t kLightBias = 128;

// The sums wait on the x87 stack: red, green and blue from the top, or the diffuse and then the specular sum of an
// index. Adds weight x the `count` floats of `terms` to the sums from position `first` on.
void emitAccumulate(Assembler& a, const Mem& weight, const Mem& terms, int first, int count) {
    for (int i = 0; i < count; ++i) {
        a.fld(weight);
        a.fmul(component(terms, i));
        a.faddp(st(first + i + 1), st(0));
    }
}

// Turns n . h less the threshold, in kTemporary, into the address of its power in EAX.
void emitSpecularLookup(Assembler& a, const RecordView& view, const GlMaterialTerms& terms) {
    const Label inTable = a.shortLabel();
    a.fld(kTemporary);
    a.fmul(view(terms.specularScale));
    a.fadd(a.constant(0.5));
    a.fistp(kTemporary);
    a.mov(eax, kTemporary);
    a.cmp(eax, kShininessTableSize - 1);
    a.jbe(inTable);
    a.mov(eax, kShininessTableSize - 1);
    a.place(inTable);
    a.shl(eax, 2);
    a.add(eax, view(terms.specularTableValues));
}

void emitLight(Assembler& a, const GlLightSource& source, const RecordView& termsView, bool rgba) {
    const GlMaterialTerms& terms = a.context()->lighting.frontTerms;
    const GlLightProducts& products = source.products[kFaceFront];
    const RecordView light{lightBase, addressOf(&source) + kLightBias};
    const int sums = rgba ? 3 : 1;
    const Label done = a.label();

    a.mov(lightBase, light.address);
    emitDot(a, kNormal, light(source.objectDirection), 3);
    emitCompareWithZero(a);
    a.jle(done);
    emitAccumulate(a, kTemporary, rgba ? light(products.diffuse) : light(source.diffuseLuminance), 0, sums);

    emitDot(a, kNormal, light(source.objectHalfVector), 3);
    a.fsub(termsView(terms.specularThreshold));
    emitCompareWithZero(a);
    a.jle(done);
    emitSpecularLookup(a, termsView, terms);
    emitAccumulate(a, at(eax), rgba ? light(products.specular) : light(source.specularLuminance), rgba ? 0 : 1, sums);
    a.place(done);
}

// ambient + diffuse sum x range x (1 - specular sum) + specular sum x range, and no more than the specular index.
void emitStoreIndex(Assembler& a, const RecordView& view) {
    const GlMaterialTerms& terms = a.context()->lighting.frontTerms;
    const GlMaterial& material = a.context()->state.lighting.front;
    const Mem headroom = kTemporary + kWordBytes, specularIndex = absolute(&material.specularIndex);
    const Label saturated = a.shortLabel(), done = a.shortLabel();

    a.fmul(view(terms.diffuseIndexRange));
    a.fld(a.constant(1.0));
    a.fsub(st(2));
    a.fst(headroom);
    a.fmulp(st(1), st(0));
    a.fxch(st(1));
    a.fmul(view(terms.specularIndexRange));
    a.faddp(st(1), st(0));
    a.fadd(absolute(&material.ambientIndex));
    a.fst(kFrontColor);

    a.fsub(specularIndex);
    emitCompareWithZero(a);
    a.jg(saturated);
    a.cmp(headroom, 0);
    a.jg(done);
    a.place(saturated);
    __glOgEmitMoveViaEax(a, kFrontColor, specularIndex);
    a.place(done);
}

}  // namespace

uint32_t __glOgCanUseFastLighting(const GlContext* ctx) {
    const uint32_t needs = ctx->assembly.bothFacesNeeds();
    if (!(needs & VERTEX_FRONT_COLOR)) return needs;
    if (!ctx->state.enabled(kEnableLighting) || ctx->state.enabled(kEnableFog | kEnableNormalize)) return 0;
    if ((ctx->span.rasterFlags & kRasterTwoSided) || ctx->matrixStacks.modelviewTop->inverse.type == kMatrixGeneral)
        return 0;
    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next)
        if (light->needsVertexVector) return 0;
    return needs;
}

void emitLighting(Assembler& a) {
    const GlLighting& lighting = a.context()->lighting;
    const bool rgba = a.context()->format.rgbaMode;
    const RecordView terms{termsBase, addressOf(&lighting.frontTerms)};

    a.mov(termsBase, terms.address);
    for (int i = rgba ? 2 : 1; i >= 0; --i) a.fld(rgba ? absolute(&lighting.frontBaseColor[i]) : a.constant(0.0));
    for (const GlLightSource* light = lighting.list; light; light = light->next) emitLight(a, *light, terms, rgba);
    if (!rgba) return emitStoreIndex(a, terms);
    for (int i = 0; i < 3; ++i) emitStoreClampedColor(a, i);
    __glOgEmitMoveViaEax(a, component(kFrontColor, 3), terms(lighting.frontTerms.alpha));
}

}  // namespace sarne
