// The stencil and depth stages, written once for spans and lines. A walker supplies each pixel's address, and a depth
// source its value: `passes(address)` compares that with the stored element and `step()` moves on.
#pragma once

#include "raster/addressing.h"
#include "raster/stage_loops.h"

namespace sarne {

inline void applyStencilOp(const uint8_t* table, uintptr_t address) {
    uint8_t& value = elementAt<uint8_t>(address);
    value = table[value];
}

template <bool masked, class Walker>
bool testStencil(GlContext* ctx, Walker stencil) {
    const uint8_t* passTable = ctx->stencilBuffer.passTable;
    const uint8_t* failTable = ctx->stencilBuffer.failTable;
    const auto passes = [&](int) {
        if (passTable[elementAt<uint8_t>(stencil.address)]) return true;
        applyStencilOp(failTable, stencil.address);
        return false;
    };
    return testPixels<masked>(ctx->span, passes, stencil);
}

// With the depth test off, whatever passed the stencil test counts as having passed both.
template <bool masked, class Walker>
bool passStencil(GlContext* ctx, Walker stencil) {
    const uint8_t* table = ctx->stencilBuffer.depthPassTable;
    const auto apply = [&](int) { applyStencilOp(table, stencil.address); };
    forEachPixel<masked>(ctx->span, apply, stencil);
    return false;
}

template <bool masked, class Source, class Walker>
bool testDepth(GlContext* ctx, Source source, Walker depth) {
    const auto passes = [&](int) { return source.passes(depth.address); };
    return testPixels<masked>(ctx->span, passes, source, depth);
}

template <bool masked, class Source, class Walker>
bool testDepthAndUpdateStencil(GlContext* ctx, Source source, Walker depth, Walker stencil) {
    const uint8_t* passTable = ctx->stencilBuffer.depthPassTable;
    const uint8_t* failTable = ctx->stencilBuffer.depthFailTable;
    const auto passes = [&](int) {
        const bool passed = source.passes(depth.address);
        applyStencilOp(passed ? passTable : failTable, stencil.address);
        return passed;
    };
    return testPixels<masked>(ctx->span, passes, source, depth, stencil);
}

}  // namespace sarne
