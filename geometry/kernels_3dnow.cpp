// The hand-written 3DNow! kernels: point transforms, clip-and-project, and lighting with directional lights.
//
// An MMX register holds two floats, written here as (low, high). The registers overlay the x87 stack, so each kernel
// is bracketed by femms. The compiler itself never uses them in the driver, which lets a value stay in one from one
// asm statement to the next, provided that no floating-point C++ comes between.
#include "geometry/kernels_3dnow.h"

#include "context.h"
#include "geometry/clip_codes.h"
#include "geometry/lighting.h"

namespace sarne {
namespace {

// Tells the compiler that nothing survives in the x87 registers.
[[gnu::always_inline]] inline void femms() {
    // The memory clobber also matters: the kernels' asm statements take bare pointers without
    // naming the memory they read, so what C++ has written must be in memory before the first of
    // them runs.
    asm volatile("femms" : : : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

// ---- Transforms. The result is summed as mm0 = (x, y) and mm1 = (z, w).

// Adds a column of the matrix times its coordinate of the source.
template <int column>
[[gnu::always_inline]] inline void addColumn(const GlCoord* source, const GlMatrix* matrix) {
    // The coordinate is copied into both halves, so that one multiplication scales two elements of
    // the column. For column 2 the offsets are 8 in the source, and 32 and 40 in the matrix. The
    // sums in mm0 and mm1 must have been started already.
    asm volatile(R"(
        movd      %c[coordinate](%[source]), %%mm2
        punpckldq %%mm2, %%mm2
        movq      %%mm2, %%mm3
        pfmul     %c[column](%[m]), %%mm2
        pfmul     %c[column]+8(%[m]), %%mm3
        pfadd     %%mm2, %%mm0
        pfadd     %%mm3, %%mm1
    )"
                 :
                 : [source] "r"(source), [m] "r"(matrix->m), [coordinate] "i"(4 * column), [column] "i"(16 * column));
}

[[gnu::always_inline]] inline void storeResultAndLeave(void* result) {
    // The source has been read to the end by now, so a transform's result may be the same object
    // as its source.
    asm volatile(R"(
        movq %%mm0, (%[result])
        movq %%mm1, 8(%[result])
    )"
                 :
                 : [result] "r"(result)
                 : "memory");
    // Comes after the stores, because the contents of the MMX registers cannot be relied on past
    // it.
    femms();
}

template <int size>
[[gnu::always_inline]] inline void transformGeneral(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    femms();
    // The sum starts as the translation column, m12 to m15. That is already right for a w of 1,
    // which the sizes 2 and 3 imply.
    asm volatile(R"(
        movq 48(%[m]), %%mm0
        movq 56(%[m]), %%mm1
    )"
                 :
                 : [m] "r"(matrix->m));
    // Only a four-component source brings a w of its own, which scales the translation column.
    if constexpr (size == 4) {
        asm volatile(R"(
            movd      12(%[source]), %%mm2
            punpckldq %%mm2, %%mm2
            pfmul     %%mm2, %%mm0
            pfmul     %%mm2, %%mm1
        )"
                     :
                     : [source] "r"(source));
    }
    addColumn<0>(source, matrix);
    addColumn<1>(source, matrix);
    // With size 2 the source's z counts as 0, so the third column would add nothing and the
    // source's z is not read.
    if constexpr (size >= 3) addColumn<2>(source, matrix);
    storeResultAndLeave(result);
}

// Finishes a transform in which z keeps to itself, once mm0 holds what x and y contribute.
[[gnu::always_inline]] inline void translateAndScaleZ(const GlCoord* source, const GlMatrix* matrix) {
    // Takes m2, m3, m6 to m9 and m11 to be 0 and m15 to be 1 without looking at them, so w passes
    // through unchanged. With m10 = 2, m14 = 3, z = 5 and w = 1, the new z is 2 * 5 + 3 * 1 = 13.
    // The last two instructions add the x and y translation, times w, to mm0.
    asm volatile(R"(
        movq      8(%[source]), %%mm3   # (z, w)
        movq      %%mm3, %%mm2
        punpckhdq %%mm2, %%mm2          # (w, w)
        movd      40(%[m]), %%mm1
        punpckldq 56(%[m]), %%mm1       # (m10, m14)
        pfmul     %%mm3, %%mm1
        pfacc     %%mm1, %%mm1
        punpckldq %%mm2, %%mm1          # (m10 z + m14 w, w)
        pfmul     48(%[m]), %%mm2
        pfadd     %%mm2, %%mm0
    )"
                 :
                 : [source] "r"(source), [m] "r"(matrix->m));
}

// ---- Clip codes

// The code that each lane of the four compares stands for.
alignas(8) constexpr uint32_t kCodePairs[4][2] = {
    {VERTEX_CLIP_LEFT, VERTEX_CLIP_BOTTOM},
    {VERTEX_CLIP_RIGHT, VERTEX_CLIP_TOP},
    {VERTEX_CLIP_NEAR, 0},
    {VERTEX_CLIP_FAR, 0},
};

// ---- Lighting. The colour is summed as mm0 = (r, g) and mm1 = (b, -); the normal is mm6 = (x, y) and mm7 = (z, 0).

// Leaves the normal's dot product with a vector in both halves of mm2.
[[gnu::always_inline]] inline void dotNormal(const GlCoord* vector) {
    // movd clears the upper half of mm3, so the z product joins only the x product; pfacc then
    // adds the two halves of mm2 into both. mm4 and mm5 are left alone, which facesLight and
    // addDiffuse count on.
    asm volatile(R"(
        movq  (%[vector]), %%mm2
        movd  8(%[vector]), %%mm3
        pfmul %%mm6, %%mm2
        pfmul %%mm7, %%mm3
        pfadd %%mm3, %%mm2
        pfacc %%mm2, %%mm2
    )"
                 :
                 : [vector] "r"(vector));
}

// Leaves light x material in mm2 and mm3.
[[gnu::always_inline]] inline void multiplyColors(const GlColor* light, const GlColor* material) {
    // The upper half of mm3 is 0 after the movd, so the material's alpha does not get into the
    // unused lane of the sum.
    asm volatile(R"(
        movq  (%[light]), %%mm2
        movd  8(%[light]), %%mm3
        pfmul (%[material]), %%mm2
        pfmul 8(%[material]), %%mm3
    )"
                 :
                 : [light] "r"(light), [material] "r"(material));
}

[[gnu::always_inline]] inline void addAmbient(const GlLightParams* light, const GlMaterial* material) {
    multiplyColors(&light->ambient, &material->ambient);
    // Without operands this is basic asm, where a register name takes a single percent sign.
    asm volatile(R"(
        pfadd %mm2, %mm0
        pfadd %mm3, %mm1
    )");
}

// Adds d x light x material, where d is in both halves of mm5.
[[gnu::always_inline]] inline void addDiffuse(const GlLightParams* light, const GlMaterial* material) {
    multiplyColors(&light->diffuse, &material->diffuse);
    asm volatile(R"(
        pfmul %mm5, %mm2
        pfmul %mm5, %mm3
        pfadd %mm2, %mm0
        pfadd %mm3, %mm1
    )");
}

// Keeps d = n . L in mm5, and says whether it is above 0.
[[gnu::always_inline]] inline bool facesLight(const GlLightSource* light) {
    dotNormal(&light->eyeDirection);
    uint32_t above;
    // The dot product is copied to mm5 before the comparison turns mm2 into a mask of all ones or
    // all zeros. A light exactly edge-on, with d = 0, does not count as faced.
    asm volatile(R"(
        movq    %%mm2, %%mm5
        pxor    %%mm3, %%mm3
        pfcmpgt %%mm3, %%mm2
        movd    %%mm2, %[above]
    )"
                 : [above] "=r"(above));
    return above;
}

[[gnu::always_inline]] inline void addSpecular(const GlLightSource* light, const GlMaterial* material,
                                               const GlMaterialTerms* terms) {
    static constexpr float kHalf = 0.5f, kOne = 1.0f;
    dotNormal(&light->eyeHalfVector);
    uint32_t reached, index;
    // The table index is (n . H - threshold) * scale + 0.5, cut to an integer by pf2id, which
    // rounds to the nearest entry: 12.7 becomes 13.2 and then 13. It is computed even below the
    // threshold, where the mask in mm4 is 0 and the index is not used.
    asm volatile(R"(
        movd    %[threshold], %%mm3
        pfsub   %%mm3, %%mm2
        movq    %%mm2, %%mm4
        pxor    %%mm3, %%mm3
        pfcmpge %%mm3, %%mm4
        movd    %[scale], %%mm3
        pfmul   %%mm3, %%mm2
        movd    %[half], %%mm3
        pfadd   %%mm3, %%mm2
        pf2id   %%mm2, %%mm2
        movd    %%mm4, %[reached]
        movd    %%mm2, %[index]
    )"
                 : [reached] "=r"(reached), [index] "=r"(index)
                 : [threshold] "m"(terms->specularThreshold), [scale] "m"(terms->specularScale), [half] "m"(kHalf));
    if (!reached) return;

    // An index past the end of the table takes the factor 1. The choice is made between addresses,
    // so that no float is loaded into an x87 register while the MMX registers hold the sums.
    const float* factor = index < kShininessTableSize ? &terms->specularTableValues[index] : &kOne;
    multiplyColors(&light->params->specular, &material->specular);
    asm volatile(R"(
        movd      (%[factor]), %%mm4
        punpckldq %%mm4, %%mm4
        pfmul     %%mm4, %%mm2
        pfmul     %%mm4, %%mm3
        pfadd     %%mm2, %%mm0
        pfadd     %%mm3, %%mm1
    )"
                 :
                 : [factor] "r"(factor));
}

}  // namespace

void __glXform2General3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    transformGeneral<2>(result, source, matrix);
}

void __glXform3General3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    transformGeneral<3>(result, source, matrix);
}

void __glXform4General3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    transformGeneral<4>(result, source, matrix);
}

void __glXform4AffineXY3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    femms();
    // x and y are mixed through m0, m1, m4 and m5 alone: x' = m0 x + m4 y and y' = m1 x + m5 y.
    // mm0 is copied first, because the unpacking overwrites it.
    asm volatile(R"(
        movq      (%[source]), %%mm0
        movq      %%mm0, %%mm2
        punpckldq %%mm0, %%mm0   # (x, x)
        punpckhdq %%mm2, %%mm2   # (y, y)
        pfmul     (%[m]), %%mm0
        pfmul     16(%[m]), %%mm2
        pfadd     %%mm2, %%mm0
    )"
                 :
                 : [source] "r"(source), [m] "r"(matrix->m));
    // Only adds to mm0, so it has to follow the x and y part; it also builds the whole of mm1.
    translateAndScaleZ(source, matrix);
    storeResultAndLeave(result);
}

void __glXform4ScaleTranslate3DNow(GlCoord* result, const GlCoord* source, const GlMatrix* matrix) {
    femms();
    // Here m1 and m4 are taken to be 0 as well. With m0 = 2 and m5 = 3, a source (4, 5) gives (8,
    // 15) before the translation.
    asm volatile(R"(
        movd      (%[m]), %%mm0
        punpckldq 20(%[m]), %%mm0   # (m0, m5)
        pfmul     (%[source]), %%mm0
    )"
                 :
                 : [source] "r"(source), [m] "r"(matrix->m));
    translateAndScaleZ(source, matrix);
    storeResultAndLeave(result);
}

uint32_t __glClipProjectVertex3DNow(GlContext* ctx, GlVertex* v) {
    // The final store writes 16 bytes from window on, and its fourth float has to land in invW.
    static_assert(offsetof(GlVertex, invW) == offsetof(GlVertex, window) + 12);
    // The projection below addresses the viewport by offsets from xScale: scale and centre
    // alternate for x, y and z, at 0 to 20.
    static_assert(offsetof(GlViewportState, zCenter) == offsetof(GlViewportState, xScale) + 20);
    uint32_t codes;
    femms();
    // A coordinate below -w gets the first code of its axis and one above w the second; pandn
    // turns "not above w" into the latter. A point on a plane gets no code. The w lane is compared
    // too, but its codes are 0. For a clip position (3, 0, -5, 2), 3 > 2 gives VERTEX_CLIP_RIGHT,
    // -5 < -2 gives VERTEX_CLIP_NEAR, and the last steps merge both halves.
    asm volatile(R"(
        movq      (%[clip]), %%mm0    # (x, y)
        movq      8(%[clip]), %%mm1   # (z, w)
        movq      %%mm1, %%mm2
        punpckhdq %%mm2, %%mm2        # (w, w)
        pxor      %%mm3, %%mm3
        pfsub     %%mm2, %%mm3        # (-w, -w)

        movq      %%mm3, %%mm4
        pfcmpgt   %%mm0, %%mm4
        pand      (%[pairs]), %%mm4
        movq      %%mm2, %%mm5
        pfcmpge   %%mm0, %%mm5
        pandn     8(%[pairs]), %%mm5
        por       %%mm5, %%mm4
        pfcmpgt   %%mm1, %%mm3
        pand      16(%[pairs]), %%mm3
        por       %%mm3, %%mm4
        movq      %%mm2, %%mm5
        pfcmpge   %%mm1, %%mm5
        pandn     24(%[pairs]), %%mm5
        por       %%mm5, %%mm4
        movq      %%mm4, %%mm5
        punpckhdq %%mm5, %%mm5
        por       %%mm5, %%mm4
        movd      %%mm4, %[codes]
    )"
                 : [codes] "=r"(codes)
                 : [clip] "r"(&v->clip), [pairs] "r"(kCodePairs));
    // Goes on with x, y, z and w as the statement above left them in mm0, mm1 and mm2, and runs
    // whatever the codes are. With x = 1, w = 2 and an xScale and xCenter of 320, the window x is
    // 0.5 * 320 + 320 = 480. The upper half of mm1 holds a leftover until the last instruction
    // puts 1 / w there.
    asm volatile(R"(
        pfrcp     %%mm2, %%mm3
        pfrcpit1  %%mm3, %%mm2
        pfrcpit2  %%mm3, %%mm2             # 1 / w to full precision, in both halves
        movq      (%[viewport]), %%mm3
        movq      %%mm3, %%mm4
        punpckldq 8(%[viewport]), %%mm3    # (xScale, yScale)
        punpckhdq 8(%[viewport]), %%mm4    # (xCenter, yCenter)
        pfmul     %%mm2, %%mm0
        pfmul     %%mm3, %%mm0
        pfadd     %%mm4, %%mm0
        movd      20(%[viewport]), %%mm4   # zCenter
        pfmul     %%mm2, %%mm1
        pfmul     16(%[viewport]), %%mm1
        pfadd     %%mm4, %%mm1
        punpckldq %%mm2, %%mm1             # (window z, 1 / w)
    )"
                 :
                 : [viewport] "r"(&ctx->state.viewport.xScale));
    storeResultAndLeave(&v->window);

    v->flags |= VERTEX_PROJECTED;
    // Reads a float in C++, so it must come after the femms. A vertex at (0, 0, 0, 0) passes every
    // comparison without a code; if its w cannot be divided by, it reports the frustum codes
    // instead of 0, so that it is not taken for one inside.
    return codes || isProjectable(v->clip.w) ? codes : kVertexFrustumCodes;
}

void __glLightRgbaInfinite3DNow(GlContext* ctx, int face, GlVertex* v) {
    // The maxima lie in the order red, blue, green, unlike the components of a colour, and the
    // clamp at the end rearranges them by these offsets.
    static_assert(offsetof(GlColorScale, blue) == 4 && offsetof(GlColorScale, green) == 8);
    const GlMaterial* material = face == kFaceFront ? &ctx->state.lighting.front : &ctx->state.lighting.back;
    const GlMaterialTerms* terms = &ctx->lighting.terms(face);
    // The back face is lit with the reversed normal. The sign is flipped as an integer bit, which
    // needs no floating-point C++.
    const uint32_t signFlip = face == kFaceFront ? 0 : 0x80000000;
    femms();
    // The sum starts from the scene colour. The sign bit is applied to mm7 before it is doubled
    // for x and y, so the unused half of mm7 stays 0.
    asm volatile(R"(
        movq      (%[scene]), %%mm0
        movd      8(%[scene]), %%mm1
        movq      (%[normal]), %%mm6
        movd      8(%[normal]), %%mm7
        movd      %[signFlip], %%mm2
        pxor      %%mm2, %%mm7
        punpckldq %%mm2, %%mm2
        pxor      %%mm2, %%mm6
    )"
                 :
                 : [scene] "r"(&terms->sceneColor), [normal] "r"(&v->normal), [signFlip] "r"(signFlip));

    for (const GlLightSource* light = ctx->lighting.list; light; light = light->next) {
        addAmbient(light->params, material);
        // The ambient part counts even for a light behind the surface; the other two parts need
        // the light in front.
        if (!facesLight(light)) continue;
        // d waits in mm5 for addDiffuse meanwhile, so nothing in addSpecular may touch that
        // register.
        addSpecular(light, material, terms);
        addDiffuse(light->params, material);
    }

    // Each channel is limited to its maximum and then to 0 from below: with a maximum of 255, a
    // sum of 300 becomes 255. Alpha joins after the clamp, straight from the material's terms, so
    // the lights do not affect it.
    asm volatile(R"(
        movd      (%[maxima]), %%mm2
        punpckldq 8(%[maxima]), %%mm2   # (red, green)
        movd      4(%[maxima]), %%mm3   # blue
        pfmin     %%mm2, %%mm0
        pfmin     %%mm3, %%mm1
        pxor      %%mm2, %%mm2
        pfmax     %%mm2, %%mm0
        pfmax     %%mm2, %%mm1
        punpckldq (%[alpha]), %%mm1
    )"
                 :
                 : [maxima] "r"(&ctx->colorScale), [alpha] "r"(&terms->alpha));
    storeResultAndLeave(&v->faceColor(face));
}

}  // namespace sarne
