// Generates the second half of a triangle routine, which the set-up jumps to with the span record at ESP. For each row
// it either calls the spanlet chain, 32 pixels at a time, or runs pixel code of its own.
#include <bit>

#include "codegen/caches.h"
#include "codegen/codegen.h"
#include "codegen/integer_loop.h"
#include "codegen/mmx_loop.h"
#include "spanlets/tables.h"

namespace sarne {
namespace {

// Twice the area up to which a plain triangle is drawn sooner than the MMX lane tables are built.
constexpr float kSmallArea = 50.0f;

// Calls visit(group) for the fixed-point groups that change across the triangle.
template <class Visit>
void forFixedGroups(const TriangleState& state, Visit visit) {
    visit(field::colorAddr);
    if (state.bothBuffers) visit(field::colorAddr2);
    if (state.has(kRasterStencilTest)) visit(field::stencilAddr);
    if (state.depthActive) {
        visit(field::depthAddr);
        visit(field::z);
    }
    // One chain loop serves every texture environment, so it steps the colours even where a texture replaces them.
    if (state.chain ? state.has(kRasterColorVaries) : state.interpolatesColor) {
        for (int i = 0; i < state.colorCount; ++i) visit(field::channels[i]);
        if (state.chain && state.has(kRasterAlpha)) visit(field::alpha);
    }
    if (state.has(kRasterFragmentFog)) visit(field::fog);
    if (state.texture && !state.perspective) {
        visit(field::s);
        visit(field::t);
    }
}

template <class Visit>
void forFloatGroups(const TriangleState& state, Visit visit) {
    if (!state.perspective) return;
    for (const FloatGroup& group : field::perspective) visit(group);
}

void emitAddFloat(Assembler& a, const Mem& to, const Mem& from) {
    a.fld(to);
    a.fadd(from);
    a.fstp(to);
}

void emitRowSteps(const IntegerLoop& loop) {
    const auto& [a, state, frame, span] = loop;
    const auto rowStep = [&](const auto& group) { return span.step(group.smallRowStep, group.bigRowStep, kEdgeCarry); };
    forFixedGroups(state, [&](const FixedGroup& group) { __glOgEmitAddMem(a, span[group.edge], rowStep(group)); });
    forFloatGroups(state, [&](const FloatGroup& group) { emitAddFloat(a, span[group.edge], rowStep(group)); });
}

// Nothing is kept in a register across the call.
void emitChainRow(const IntegerLoop& loop, Label rowDone) {
    const auto& [a, state, frame, span] = loop;
    constexpr Reg coverage = ecx;

    const auto startRow = [&](const auto& group) { __glOgEmitMoveViaEax(a, span[group.current], span[group.edge]); };
    forFixedGroups(state, startRow);
    forFloatGroups(state, startRow);
    __glOgEmitMoveViaEax(a, span[field::x], span[field::longEdge.x]);

    const Label nextChunk = a.here(), masked = a.shortLabel();
    if (state.dither) __glOgEmitDitherRowAddress(loop, span[field::x]);
    a.mov(coverage, UINT32_MAX);
    a.cmp(kRowWidth, kChunkPixels);
    a.jge(masked);
    a.mov(coverage, absolute(__glSpanChunkMasks.data()).indexed(kRowWidth, kWordBytes));
    a.place(masked);
    a.mov(frame.count, kRowWidth);
    a.lea(edx, at(esp, frame.bytes));
    a.call(absolute(&a.context()->procs.spanletHead));
    a.mov(kRowWidth, frame.count);
    a.sub(kRowWidth, kChunkPixels);
    a.jle(rowDone);

    a.add(span[field::x], kChunkPixels);
    forFixedGroups(
        state, [&](const FixedGroup& group) { __glOgEmitAddMemTwin(a, span[group.current], span[group.chunkStep]); });
    forFloatGroups(state,
                   [&](const FloatGroup& group) { emitAddFloat(a, span[group.current], span[group.chunkStep]); });
    a.jmp(nextChunk);
}

void emitIntegerLoop(Assembler& a, const TriangleState& state) {
    const IntegerLoop loop(a, state);
    const bool flatFill = isFlatFill(state);
    const auto emitRow = [&](Label rowDone) {
        if (state.chain)
            emitChainRow(loop, rowDone);
        else
            (flatFill ? __glOgEmitFlatSpanFill : __glOgEmitInlinePixelLoop)(loop);
    };

    a.sub(esp, loop.frame.bytes);
    if (!state.chain) (flatFill ? emitFlatFillPrologue : emitPixelLoopPrologue)(loop);
    emitRowWalk(a, loop.span, loop.frame.rowsLeft, state.chain || state.dither, emitRow, [&] { emitRowSteps(loop); });
    a.add(esp, loop.frame.bytes);
    emitLoopExit(a);
}

void emitLoops(Assembler& a, const TriangleState& state, MmxTables* tables) {
    const SpanRecord span(a.context()->og.spanLayout);
    if (!state.chain) placeInlineFields(state, span);
    if (!state.mmx) return emitIntegerLoop(a, state);
    if (state.texture) return a.fail();  // textures are drawn by spanlets; there is no MMX code for them
    if (state.has(kRasterBlend)) return __glOgGenMmxSpan(a, state, tables);

    const Label smallTriangle = a.label();
    a.mov(eax, span[field::area]);
    a.and_(eax, ~kSignBit);
    a.cmp(eax, std::bit_cast<uint32_t>(kSmallArea));
    a.jle(smallTriangle);
    __glOgGenMmxSpan(a, state, tables);
    a.place(smallTriangle);
    emitIntegerLoop(a, state);
}

// The position of `value` in the list, or 0.
uint32_t codeOf(GLenum value, std::initializer_list<GLenum> values) {
    uint32_t code = 0;
    for (GLenum candidate : values) {
        if (candidate == value) return code;
        ++code;
    }
    return 0;
}

uint32_t textureSummary(const TriangleState& state) {
    const GlTexLevel& level = *state.texture->levels[0];
    const uint32_t environment = codeOf(state.envMode, {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE, GL_ADD});
    const uint32_t sizes = state.mmx ? 0 : level.log2Width | level.log2Height << 4;
    const uint32_t base =
        codeOf(state.texture->envBase, {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA, GL_INTENSITY, GL_ALPHA});
    return environment << 1 | sizes << 4 | (level.baseFormat == GL_COLOR_INDEX) << 12 | base << 13 |
           state.copiesTexels << 16;
}

// The second word of the cache key: what decides the code besides the raster flags, in fields that do not overlap. A
// texture's sizes and the blend factors share theirs, since MMX code has no use for the one and other code for the
// other.
uint32_t summaryOf(const TriangleState& state) {
    uint32_t summary = state.bothBuffers << 29 | state.needsLod << 30;
    if (state.chain) return summary | 1 | state.depthActive << 1;
    if (state.texture) summary |= textureSummary(state);
    if (state.mmx && state.has(kRasterBlend))
        summary |= __glOgBlendFactorCode(state.blendSrc) << 4 | __glOgBlendFactorCode(state.blendDst) << 8;
    if (state.has(kRasterDepthTest))
        summary |= (state.depthFunc & 7) << 24 | state.wideDepth << 27 | state.depthWrites << 28;
    return summary;
}

}  // namespace

LoopFrame::LoopFrame(const TriangleState& state) {
    if (state.chain) return;
    const auto reserve = [&](Mem& slot, int32_t size) {
        slot = at(esp, bytes);
        bytes += size;
    };
    heldDepth = holdsDepthInRegisters(state);
    if (state.dither && heldDepth && !state.texture)
        reserve(ditherSteps, kDitherPeriod * kWordBytes);
    else if (state.dither)
        reserve(ditherPhase, kWordBytes);
    if (modulatesFlatColor(state)) reserve(productRows, 3 * kWordBytes);
    if (state.dither && isFlatFill(state)) reserve(pattern, 16 * state.pixelBytes);
}

void __glOgEmitDitherRowAddress(const IntegerLoop& loop, const Mem& x, Reg into) {
    const auto& [a, state, frame, span] = loop;
    constexpr Reg column = eax, row = ecx, index = edx;
    a.mov(column, x);
    a.mov(row, span[field::y]);
    a.and_(column, 3);
    a.and_(row, 3);
    __glOgEmitMulConst(a, index, row, kDitherRowWords);
    a.add(index, column);
    a.mov(eax, span[field::ditherBase]);
    if (into.node) return a.lea(into, at(eax).indexed(index, kWordBytes));
    a.lea(eax, at(eax).indexed(index, kWordBytes));
    a.mov(span[field::ditherRow], eax);
}

const void* __glOgGenSpanLoop(GlContext* ctx, bool chainMode) {
    constexpr GlRasterFlags kIrrelevant = kRasterPolygonStipple | kRasterTwoSided | kRasterCullFace;
    const TriangleState state(ctx, chainMode);
    GlOgCache* cache = &ctx->codeCaches[kSpanLoopCache];
    uint8_t* entry;
    if (!__glOgLookupCache(cache, state.flags & ~kIrrelevant, summaryOf(state), &ctx->og.spanLayout, &entry)) {
        __glOgInitSpanLayout(ctx->og.spanLayout);
        ctx->og.spanLayout->identity = chainMode;
        Assembler a(ctx, entry + kLoopDataBytes, ctx->codeCacheSizes.spanLoop.codeBytes - kLoopDataBytes);
        emitLoops(a, state, reinterpret_cast<MmxTables*>(entry));
        if (!commitCacheEntry(cache, a)) return nullptr;
    }
    return entry + kLoopDataBytes;
}

}  // namespace sarne
