// The chip's derive step: whether the engine can draw the state at all, and the register words that describe it.
// Every drawing lock and every renderer sends these words as they stand here.
#include "chip/validation.h"

#include "chip/registers.h"
#include "chip/vertex_writers.h"
#include "core/command.h"
#include "fpu.h"
#include "geometry/array_processing.h"
#include "geometry/cache.h"
#include "raster/blend.h"

namespace sarne {
namespace {

// Each logic operation applied to the source pattern 0xCC and the destination pattern 0xAA, from GL_CLEAR on.
constexpr uint8_t gHwLogicOpRops[] = {0x00, 0x88, 0x44, 0xCC, 0x22, 0xAA, 0x66, 0xEE,
                                      0x11, 0x99, 0x55, 0xDD, 0x33, 0xBB, 0x77, 0xFF};

// The bits of red, green, blue and alpha in one word of the colour buffer: two 16-bit pixels or one 32-bit pixel.
constexpr uint32_t kChannelBits16[] = {0xF800F800, 0x07E007E0, 0x001F001F, 0};
constexpr uint32_t kChannelBits32[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// An edge that the processor sets up has its x in signed 12.4, and the window starts up to 7 pixels into its surface.
constexpr int32_t kWidestHostSetup = 2040;

constexpr uint32_t kDirtyAllKinds = kDirtyPoint | kDirtyLine | kDirtyPolygon;

bool surfacesInVideoMemory(const GlContext* ctx) {
    const GlDrawableBuffers& buffers = *ctx->drawable;
    return buffers.front.inVideoMemory && (!ctx->format.doubleBuffer || buffers.back.inVideoMemory) &&
           (!ctx->format.hasDepth || buffers.depth.inVideoMemory);
}

bool blendsWithStoredAlpha(const GlState& state) {
    const GlColorBufferState& blend = state.colorBuffer;
    return state.enabled(kEnableBlend) &&
           (isOneOf(blend.blendSrc, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE) ||
            isOneOf(blend.blendDst, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA));
}

bool engineCanDraw(const GlContext* ctx) {
    const GlHwContext& hw = ctx->hw;
    if (hw.driverOptions && (*hw.driverOptions & kHwOptionForceSoftware)) return false;
    if (!surfacesInVideoMemory(ctx)) return false;
    if (hw.colorBits != 32 && (hw.colorBits != 16 || blendsWithStoredAlpha(ctx->state))) return false;
    if (!hw.deviceSetup && ctx->state.enabled(kEnablePolygonOffsetFill)) return false;
    if (!hw.deviceSetup && ctx->drawableInfo.width > kWidestHostSetup) return false;
    return !ctx->state.enabled(kEnableStencilTest | kEnablePolygonStipple | kEnablePolygonOffsetPoint |
                               kEnablePolygonOffsetLine);
}

// The texture has its say afterwards.
uint8_t spansForState(const GlContext* ctx) {
    // After a change to an 8-bit display mode the fast path's routines would be those of the wrong pixel size.
    if (ctx->drawable->front.video.bytesPerPixel == 1 && ctx->hw.colorBits > 8) return kSpansGeneric;
    return engineCanDraw(ctx) ? kSpansHardware : kSpansSoftware;
}

void computeWriteMask(GlContext* ctx) {
    GlHwContext& hw = ctx->hw;
    const GlColorBufferState& state = ctx->state.colorBuffer;
    const uint32_t* channelBits = hw.colorBits == 16 ? kChannelBits16 : kChannelBits32;
    hw.writeMaskWord = 0;
    for (int channel = 0; channel < 4; ++channel) {
        if (!state.colorMask[channel]) hw.writeMaskWord |= channelBits[channel];
    }
    if (hw.writeMaskWord) ctx->span.rasterFlags |= kRasterWriteMask;
    if (state.drawBufferMode == GL_NONE) hw.writeMaskWord = ~0u;
    if (hw.writeMaskWord) hw.packetValue |= reg::mode::kWriteMask;
}

void computeColorWords(GlContext* ctx) {
    ctx->span.rasterFlags |= kRasterAlpha;  // the engine always takes an alpha with a colour
    if (ctx->span.rasterFlags & kRasterLogicOp) {
        ctx->hw.logicOpWord = gHwLogicOpRops[ctx->state.colorBuffer.logicOp - GL_CLEAR];
        ctx->hw.packetValue |= reg::mode::kLogicOp;
    }
    computeWriteMask(ctx);
}

// Texturing and blending add their bits later.
void computeVertexWords(GlHwContext& hw, GlRasterFlags flags) {
    hw.packetValue = reg::mode::kBase;
    hw.batchValue = reg::format::kBase | reg::format::kColor;
    hw.vertexLayout = kLayoutColor;
    if (!(flags & (kRasterSmooth | kRasterVertexFog | kRasterFragmentFog))) hw.batchValue |= reg::format::kFlat;
    if (flags & kRasterDither) hw.packetValue |= reg::mode::kDither;
    if (flags & kRasterDepthTest) {
        hw.packetValue |= reg::mode::kDepthTest;
        hw.batchValue |= reg::format::kDepth;
        hw.vertexLayout |= kLayoutDepth;
    }
    if (flags & kRasterFragmentFog) {
        hw.packetValue |= reg::mode::kFog;
        hw.batchValue |= reg::format::kFog;
        hw.vertexLayout |= kLayoutFog;
    }
}

uint32_t blendFactorCode(GLenum factor) {
    switch (factor) {
    case GL_ONE: return reg::blend::kOne;
    case GL_SRC_COLOR: return reg::blend::kSrcColor;
    case GL_ONE_MINUS_SRC_COLOR: return reg::blend::kOneMinusSrcColor;
    case GL_SRC_ALPHA: return reg::blend::kSrcAlpha;
    case GL_ONE_MINUS_SRC_ALPHA: return reg::blend::kOneMinusSrcAlpha;
    case GL_DST_ALPHA: return reg::blend::kDstAlpha;
    case GL_ONE_MINUS_DST_ALPHA: return reg::blend::kOneMinusDstAlpha;
    case GL_DST_COLOR: return reg::blend::kDstColor;
    case GL_ONE_MINUS_DST_COLOR: return reg::blend::kOneMinusDstColor;
    case GL_SRC_ALPHA_SATURATE: return reg::blend::kSrcAlphaSaturate;
    default: return reg::blend::kZero;
    }
}

uint32_t blendFactors(GLenum source, GLenum destination) {
    return blendFactorCode(source) | blendFactorCode(destination) << reg::blend::kDstFactorShift;
}

uint32_t alphaTestFields(const GlContext* ctx) {
    const GlColorBufferState& state = ctx->state.colorBuffer;
    uint32_t reference = truncToInt(state.alphaRef * ctx->hw.channelMax.a);
    if (ctx->hw.colorBits == 16) reference &= reg::blend::kReferenceMask16;
    return (state.alphaFunc - GL_NEVER) << reg::blend::kFunctionShift | reference << reg::blend::kReferenceShift;
}

}  // namespace

bool __hwCheckHardwareSupport(GlContext* ctx) {
    GlHwContext& hw = ctx->hw;
    const uint8_t before = hw.softwareSpans;
    const uint8_t forState = spansForState(ctx);
    // The surfaces and the display driver's options change without a dirty bit.
    if (forState > before) ctx->validateDirty |= kDirtyAllKinds;
    if (!__hwComputeRasterFlags(ctx)) return false;

    hw.softwareSpans = forState;
    __hwChooseTextureProcs(ctx);
    // The engine opens or closes for all kinds of primitive at once, whichever of them the change was about.
    if (hw.softwareSpans != before) ctx->validateDirty |= kDirtyAllKinds;
    return true;
}

bool __hwComputeRasterFlags(GlContext* ctx) {
    if (!deriveRasterFlags(ctx)) return false;
    computeVertexWords(ctx->hw, ctx->span.rasterFlags);
    if (ctx->format.rgbaMode) computeColorWords(ctx);
    return true;
}

void __hwChooseDepthTestProc(GlContext* ctx) {
    __glChooseDepthTestProc(ctx);
    const GlDepthState& depth = ctx->state.depth;
    ctx->hw.depthModeWord = (depth.func - GL_NEVER) | (depth.writeMask ? 0 : reg::depth::kNoWrite);
}

void __hwComputeFogColor(GlContext* ctx) {
    __glChooseFogProcs(ctx);
    if (!(ctx->span.rasterFlags & kRasterFragmentFog)) return;
    GlHwContext& hw = ctx->hw;
    const auto field = [&](int channel) {
        return static_cast<uint32_t>(roundToInt(ctx->state.fog.color[channel])) << hw.channelShift[channel];
    };
    const uint32_t rgb = field(0) | field(1) | field(2);
    hw.fogColor = rgb | (hw.colorBits == 16 ? rgb << 16 : field(3));
}

void __hwComputeBlendWord(GlContext* ctx) {
    __glChooseBlendFactorProcs(ctx);
    GlHwContext& hw = ctx->hw;
    const GlColorBufferState& state = ctx->state.colorBuffer;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    hw.blendAlphaWord = hw.colorBits == 16 && !state.colorMask[3] ? 0 : reg::blend::kWriteAlpha;
    if (!(flags & (kRasterBlend | kRasterAlphaTest))) return;

    // The alpha test is part of the blending unit, which on its own account just passes the source through.
    hw.packetValue |= reg::mode::kBlend;
    hw.blendAlphaWord |=
        flags & kRasterBlend ? blendFactors(state.blendSrc, state.blendDst) : blendFactors(GL_ONE, GL_ZERO);
    if (flags & kRasterAlphaTest) {
        hw.packetValue |= reg::mode::kAlphaTest;
        hw.blendAlphaWord |= alphaTestFields(ctx);
    }
}

void __hwChooseArrayProcs(GlContext* ctx) { __glValidateVertexArrays(ctx); }
void __hwChooseVertexCacheProcs(GlContext* ctx) { __glInstallVertexCacheProcs(ctx); }

}  // namespace sarne
