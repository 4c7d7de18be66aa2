// Reads the raster state for the triangle generators.
#include "codegen/triangle_state.h"

#include <bit>

#include "codegen/codegen.h"
#include "spanlets/chooser.h"

namespace sarne {
namespace {

int bytesPerPixel(int32_t spanletFormat) {
    if (spanletFormat < kSpanFormatRgb555) return 1;
    if (spanletFormat < kSpanFormatRgb888) return 2;
    return spanletFormat == kSpanFormatRgb888 ? 3 : 4;
}

PixelChannel channelOf(uint32_t max, uint32_t shift) { return {max, __glOgBitWidth(max), static_cast<int>(shift)}; }

const GlTextureObject* textureOf(const GlContext* ctx) {
    return ctx->span.rasterFlags & kRasterTexture ? ctx->textures.currentTexture : nullptr;
}

GLenum envModeOf(const GlContext* ctx) {
    const GlTextureObject* texture = textureOf(ctx);
    if (!texture) return GL_NONE;
    const GLenum mode = ctx->state.texture.texEnv->mode;
    return mode == GL_DECAL && texture->envBase == GL_RGB ? GL_REPLACE : mode;
}

GlOgOpcode depthFailsWhen(GLenum function) {
    switch (function) {
    case GL_LESS: return GlOgOpcode::kJae;
    case GL_EQUAL: return GlOgOpcode::kJne;
    case GL_LEQUAL: return GlOgOpcode::kJa;
    case GL_GREATER: return GlOgOpcode::kJbe;
    case GL_NOTEQUAL: return GlOgOpcode::kJe;
    case GL_GEQUAL: return GlOgOpcode::kJb;
    default: return GlOgOpcode::kJmp;
    }
}

void placeMmxFields(const TriangleState& state, const SpanRecord& span) {
    if (state.interpolatesColor) {
        span.placePair(field::red, field::green);
        span.placePair(field::blue, field::alpha);
    }
    if (state.depthActive) span.placePair(field::z, field::depthAddr);
    if (state.texture) {
        span.placePair(field::s, field::t);
        span.placePair(field::q, field::colorAddr);
    }
}

void placeIntegerFields(const TriangleState& state, const SpanRecord& span) {
    if (state.interpolatesColor) {
        for (int i = 0; i < state.colorCount; ++i) span.place(field::channels[i]);
        if (state.has(kRasterAlpha)) span.place(field::alpha);
    }
    if (state.depthActive) span.place(field::z);
    if (state.perspective) {
        for (const FloatGroup& group : field::perspective) span.place(group);
    } else if (state.texture) {
        span.place(field::s);
        span.place(field::t);
    }
}

}  // namespace

int __glOgBitWidth(uint32_t n) { return std::bit_width(n | 1) - 1; }

bool __glOgNeedsColorIterators(const GlContext* ctx) {
    return envModeOf(ctx) != GL_REPLACE || (ctx->span.rasterFlags & (kRasterBlend | kRasterAlphaTest));
}

void emitPixelDepthTest(Assembler& a, GLenum function, bool wide, bool writes, Reg depth, const Mem& stored,
                        Label fails) {
    if (!wide) a.shr(depth, kFractionBits);
    if (function != GL_ALWAYS) {
        (wide ? a : a.word()).cmp(depth, stored);
        a.jump(depthFailsWhen(function), fails);
    }
    if (writes) (wide ? a : a.word()).mov(stored, depth);
}

bool isDepthActive(const GlContext* ctx) {
    const GlDepthState& depth = ctx->state.depth;
    return (ctx->span.rasterFlags & kRasterDepthTest) && (depth.writeMask || depth.func != GL_ALWAYS);
}

bool hasWideDepth(const GlContext* ctx) {
    return (ctx->span.rasterFlags & kRasterDepthTest) && ctx->depthBuffer.head.surface->bitsPerPixel != 16;
}

TriangleState::TriangleState(const GlContext* ctx, bool chainMode) : flags(ctx->span.rasterFlags), chain(chainMode) {
    mmx = !chain && __glCheckMmxSpanPath(ctx);
    bothBuffers = ctx->bufferAccess.bothBuffers;

    const GlColorBuffer& buffer = *ctx->drawBuffer;
    pixelBytes = bytesPerPixel(buffer.spanletFormat);
    colorCount = has(kRasterRgba) ? 3 : 1;
    channels[0] = channelOf(buffer.redMax, has(kRasterRgba) ? buffer.redShift : 0);
    channels[1] = channelOf(buffer.greenMax, buffer.greenShift);
    channels[2] = channelOf(buffer.blueMax, buffer.blueShift);
    const bool needsColor = __glOgNeedsColorIterators(ctx);
    interpolatesColor = needsColor && has(kRasterColorVaries);
    flatColor = needsColor && !has(kRasterColorVaries);
    storesColor = !has(kRasterWriteMask);  // a partial mask never reaches inline code
    dither = has(kRasterDither);
    blendSrc = ctx->state.colorBuffer.blendSrc;
    blendDst = ctx->state.colorBuffer.blendDst;

    depthActive = isDepthActive(ctx);
    wideDepth = hasWideDepth(ctx);
    depthWrites = ctx->state.depth.writeMask;
    depthFunc = ctx->state.depth.func;

    texture = textureOf(ctx);
    envMode = envModeOf(ctx);
    needsLod = texture && needsLevelOfDetail(*texture);
    perspective = texture && (has(kRasterTexDivided | kRasterPerspective) || (chain && needsLod));
    copiesTexels = !chain && envMode == GL_REPLACE && has(kRasterRgba) && !has(kRasterDither | kRasterBlend) &&
                   texture->levels[0]->displayTexels;
}

void placeInlineFields(const TriangleState& state, const SpanRecord& span) {
    if (state.mmx) span.offsetOf(field::area);
    span.placeEdgeBlock();
    span.offsetOf(field::area);
    (state.mmx ? placeMmxFields : placeIntegerFields)(state, span);
}

void emitLoadRowColor(Assembler& a, const TriangleState& state, const SpanRecord& span, int channel, int shift,
                      Reg color) {
    constexpr uint32_t kOne = 1 << kFractionBits;
    constexpr uint32_t kBelowZero = 0xC0000000;  // a shifted colour that is too large has the sign bit set as well
    const uint32_t headroom = state.dither ? kOne / 16 : kOne;  // a dither word adds up to 15/16
    const uint32_t limit = (state.channels[channel].max * kOne + headroom - 1) << shift;
    const Label inRange = a.shortLabel();
    a.mov(color, span[field::channels[channel].edge]);
    a.cmp(color, limit);
    a.jbe(inRange);
    a.cmp(color, kBelowZero);
    a.sbb(color, color);
    a.and_(color, limit);
    a.place(inRange);
}

void emitLoadBaseLevel(Assembler& a, Reg level) {
    a.mov(level, absolute(&a.context()->textures.currentTexture));
    a.mov(level, at(level, offsetof(GlTextureObject, levels)));
    a.mov(level, at(level));
}

}  // namespace sarne
