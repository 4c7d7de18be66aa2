// Builds the stage list. The general way of a row is: fetch (swap, align, compact) or read; unpack to floats; expand to
// RGBA or transfer; then either render, or extract, clamp, pack and deliver (swap, align). Common cases skip the
// floats.
#include "pixel/stage_builder.h"

#include <algorithm>
#include <iterator>

#include "core/command.h"
#include "pixel/image_format.h"
#include "pixel/lookup_tables.h"
#include "pixel/span_readers.h"
#include "pixel/span_renderers.h"
#include "pixel/stage_tables.h"
#include "pixel/zoom.h"

namespace sarne {
namespace {

// Types have been checked, so each has its row.
const TypeStages& typeStages(GLenum type) { return *std::ranges::find(kTypeStages, type, &TypeStages::type); }

// Null for indices and depths.
const ColorFormatStages* colorStages(GLenum format) {
    const auto* stages = std::ranges::find(kColorFormatStages, format, &ColorFormatStages::format);
    return stages == std::end(kColorFormatStages) ? nullptr : stages;
}

bool isSwapped(const GlImageSide& side) { return side.swapBytes && side.elementSize > 1; }
bool isMisaligned(const GlImageSide& side) { return reinterpret_cast<uintptr_t>(side.base) % side.elementSize != 0; }
bool isLowBits(uint32_t mask) { return (mask & (mask + 1)) == 0; }

GlPixelStage bySize(const GlImageSide& side, GlPixelStage two, GlPixelStage four) {
    return side.elementSize == 2 ? two : four;
}

GlPixelStage skipPixelsStage(int32_t pixelSize) {
    return pixelSize == 1 ? __glSpanSkipPixels1 : pixelSize == 3 ? __glSpanSkipPixels3 : __glSpanSkipPixels4;
}

class StageBuilder {
public:
    StageBuilder(GlContext* ctx, GlPixelSpan* span, const GlPixelPathRequest& request)
        : ctx_(ctx), span_(span), src_(span->src), dst_(span->dst), request_(request) {}

    bool build();

private:
    void append(GlPixelStage stage) {
        if (stage) span_->stages[span_->stageCount++] = stage;
    }
    bool is(PixelOperation operation) const { return request_.operation == operation; }
    bool dropsPixels() const { return request_.intoFrameBuffer() && shrinks(span_->zoomX); }
    bool transfers(GLenum format) const;
    bool converts() const;
    bool needsClamp() const;
    const GlPixelSpanProcs& spanProcs(GLenum format) const;
    bool hasIntegralDepth() const;

    bool takeByteShortcut();
    void appendFetch();
    void appendUnpack();
    void appendConversion();
    void chooseReader();
    void appendExtraction();
    void appendPack();
    void appendDelivery();
    void useRenderer(GlPixelRenderer unit, GlPixelRenderer zoomed);
    bool chooseDirectRenderer();
    bool selectByteTables();

    GlContext* ctx_;
    GlPixelSpan* span_;
    GlImageSide &src_, &dst_;
    GlPixelPathRequest request_;
};

bool StageBuilder::transfers(GLenum format) const {
    if (!request_.applyTransfer) return false;
    const GlPixelPathState& path = ctx_->pixelPath;
    switch (format) {
    case GL_COLOR_INDEX: return path.indexTransfer || dst_.format != GL_COLOR_INDEX;  // the maps make the colours
    case GL_STENCIL_INDEX: return path.stencilTransfer;
    case GL_DEPTH_COMPONENT: return path.depthTransfer;
    default: return path.colorTransfer;
    }
}

// False when the components can go from one image to the other as they are.
bool StageBuilder::converts() const {
    return !is(PixelOperation::kMemoryToMemory) || transfers(src_.format) ||
           luminanceAsRed(src_.format) != luminanceAsRed(dst_.format);
}

// Whether components may lie outside [0, 1] with no transfer stage to clamp them.
bool StageBuilder::needsClamp() const {
    return span_->clampSigned && request_.fromMemory() && isOneOf(src_.type, GL_BYTE, GL_SHORT, GL_INT, GL_FLOAT) &&
           !isIndexFormat(src_.format) && !transfers(src_.format);
}

const GlPixelSpanProcs& StageBuilder::spanProcs(GLenum format) const {
    const auto& procs = ctx_->procs.pixelSpan;
    switch (format) {
    case GL_COLOR_INDEX: return procs.index;
    case GL_STENCIL_INDEX: return procs.stencil;
    case GL_DEPTH_COMPONENT: return procs.depth;
    default: return procs.rgba;
    }
}

// Whether a stored depth is simply the top bits of a 32-bit one.
bool StageBuilder::hasIntegralDepth() const {
    return ctx_->format.hasDepth && !transfers(GL_DEPTH_COMPONENT) && isLowBits(largestStoredDepth(ctx_->depthBuffer));
}

// Bytes into memory need no floats when they are copied or only cut down to a 16-bit texel.
bool StageBuilder::takeByteShortcut() {
    if (src_.type != GL_UNSIGNED_BYTE || transfers(src_.format) || isMisaligned(dst_)) return false;
    if (dst_.type == GL_UNSIGNED_BYTE) return !converts();
    for (const DirectPacker& packer : kDirectPackers) {
        if (packer.format == src_.format && packer.texelType == dst_.type) append(packer.stage);
    }
    return span_->stageCount != 0;
}

void StageBuilder::appendFetch() {
    const bool drops = dropsPixels() && src_.type != GL_BITMAP;
    if (isSwapped(src_)) {
        append(drops ? bySize(src_, __glSpanSwapIn2Zoomed, __glSpanSwapIn4Zoomed)
                     : bySize(src_, __glSpanSwapIn2, __glSpanSwapIn4));
    } else if (isMisaligned(src_)) {
        append(drops ? bySize(src_, __glSpanAlignIn2Zoomed, __glSpanAlignIn4Zoomed)
                     : bySize(src_, __glSpanAlignIn2, __glSpanAlignIn4));
    } else if (drops) {
        append(src_.elementSize == 1 ? __glSpanSkipComponents1
                                     : bySize(src_, __glSpanSkipComponents2, __glSpanSkipComponents4));
    }
}

void StageBuilder::appendUnpack() {
    const TypeStages& stages = typeStages(src_.type);
    if (src_.type == GL_BITMAP) {
        append(dropsPixels() ? __glSpanExpandBitmapZoomed : __glSpanExpandBitmap);
    } else if (span_->rawIntegers) {
        append(__glSpanConvertUintToFloat);
    } else {
        append(isIndexFormat(src_.format) ? stages.unpackIndex : stages.unpack);
    }
    src_.components = formatComponents(src_.format);
    if (needsClamp()) append(request_.intoFrameBuffer() ? clampSourceFloats : __glSpanCopyFloats);
}

GlPixelStage valueTransferStage(GLenum format) {
    return format == GL_COLOR_INDEX     ? __glSpanTransferIndex
           : format == GL_STENCIL_INDEX ? __glSpanTransferStencil
                                        : __glSpanTransferDepth;
}

void StageBuilder::appendConversion() {
    if (const ColorFormatStages* stages = colorStages(src_.format)) {
        append(transfers(src_.format) && stages->transfer ? stages->transfer : stages->expand[span_->bufferUnits]);
        if (span_->zeroAlpha && !stages->hasAlpha) append(__glSpanExpandRgbZeroAlpha);
    } else if (transfers(src_.format)) {
        append(valueTransferStage(src_.format));
    }
}

void StageBuilder::chooseReader() {
    // A colour destination reads whatever the colour buffer holds.
    const GLenum format = colorStages(dst_.format) ? src_.format : dst_.format;
    span_->reader = dropsPixels() ? spanProcs(format).readZoomed : spanProcs(format).read;
    if (!transfers(format)) return;
    if (format == GL_RGBA) {
        append(__glSpanUnscaleRgba);
        append(__glSpanTransferRgba);
    } else {
        append(valueTransferStage(format));
    }
}

void StageBuilder::appendExtraction() {
    // Textures and palettes take their luminance from red alone.
    const bool sumsLuminance = is(PixelOperation::kRead) && span_->bufferUnits;
    if (sumsLuminance && dst_.format == GL_LUMINANCE) {
        append(__glSpanExtractLuminanceUnscaled);
    } else if (sumsLuminance && dst_.format == GL_LUMINANCE_ALPHA) {
        append(__glSpanExtractLuminanceAlphaUnscaled);
    } else if (const ColorFormatStages* stages = colorStages(dst_.format)) {
        append(stages->extract[span_->bufferUnits]);
    }
}

void StageBuilder::appendPack() {
    const TypeStages& stages = typeStages(dst_.type);
    dst_.components = formatComponents(dst_.format);
    if (needsClamp()) append(src_.type == GL_FLOAT ? __glSpanClampFloats : __glSpanClampNegative);
    append(span_->rawIntegers ? stages.storeRaw : isIndexFormat(dst_.format) ? stages.packIndex : stages.pack);
}

void StageBuilder::appendDelivery() {
    if (isSwapped(dst_)) {
        append(bySize(dst_, __glSpanSwapOut2, __glSpanSwapOut4));
    } else if (isMisaligned(dst_)) {
        append(bySize(dst_, __glSpanAlignOut2, __glSpanAlignOut4));
    }
}

void StageBuilder::useRenderer(GlPixelRenderer unit, GlPixelRenderer zoomed) {
    span_->renderer = magnifies(span_->zoomX) ? zoomed : unit;
}

// Some images of unsigned integers have renderers that take them without a stage to floats.
bool StageBuilder::chooseDirectRenderer() {
    const auto holds = [this](GLenum format, GLenum type) { return src_.format == format && src_.type == type; };
    const auto untransferred = [&](GLenum format, GLenum type) { return holds(format, type) && !transfers(format); };
    span_->renderer = nullptr;

    if (holds(GL_RGB, GL_UNSIGNED_BYTE)) {
        useRenderer(__glRenderUbyteRgbSpan, __glRenderUbyteRgbZoomedSpan);
    } else if (holds(GL_RGBA, GL_UNSIGNED_BYTE)) {
        useRenderer(__glRenderUbyteRgbaSpan, __glRenderUbyteRgbaZoomedSpan);
    } else if (holds(GL_COLOR_INDEX, GL_UNSIGNED_BYTE) && ctx_->format.rgbaMode) {
        useRenderer(__glRenderUbyteIndexToRgbaSpan, __glRenderUbyteIndexToRgbaZoomedSpan);
    } else if (holds(GL_COLOR_INDEX, GL_UNSIGNED_BYTE)) {
        useRenderer(__glRenderUbyteIndexSpan, __glRenderUbyteIndexZoomedSpan);
    } else if (untransferred(GL_COLOR_INDEX, GL_UNSIGNED_SHORT)) {
        useRenderer(__glRenderUshortIndexSpan, __glRenderUshortIndexZoomedSpan);
    } else if (untransferred(GL_COLOR_INDEX, GL_UNSIGNED_INT)) {
        useRenderer(__glRenderUintIndexSpan, __glRenderUintIndexZoomedSpan);
    } else if (untransferred(GL_STENCIL_INDEX, GL_UNSIGNED_BYTE)) {
        useRenderer(__glRenderUbyteStencilSpan, __glRenderUbyteStencilZoomedSpan);
    } else if (untransferred(GL_STENCIL_INDEX, GL_UNSIGNED_SHORT)) {
        useRenderer(__glRenderUshortStencilSpan, __glRenderUshortStencilZoomedSpan);
    } else if (holds(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT) && hasIntegralDepth() &&
               isLowBits(ctx_->depthBuffer.depthWriteMask)) {
        useRenderer(__glRenderUintDepthSpan, __glRenderUintDepthZoomedSpan);
    }
    return span_->renderer != nullptr;
}

// The direct renderers of colour and index bytes do their transfer by look-up.
bool StageBuilder::selectByteTables() {
    if (src_.format == GL_STENCIL_INDEX) return true;
    if (src_.format != GL_COLOR_INDEX) return selectColorTables(ctx_);
    return ctx_->format.rgbaMode ? selectIndexToRgbaTables(ctx_) : selectIndexTable(ctx_);
}

bool StageBuilder::build() {
    span_->stageCount = 0;
    if (is(PixelOperation::kMemoryToMemory) && takeByteShortcut()) return true;

    if (is(PixelOperation::kDraw) && chooseDirectRenderer()) {
        if (src_.type != GL_UNSIGNED_BYTE) {
            appendFetch();
            return true;
        }
        if (dropsPixels()) append(skipPixelsStage(src_.pixelSize));
        return selectByteTables();
    }

    if (is(PixelOperation::kRead) && dst_.format == GL_DEPTH_COMPONENT && dst_.type == GL_UNSIGNED_INT &&
        hasIntegralDepth()) {
        span_->reader = __glReadDepthSpanRaw;
        appendDelivery();
        return true;
    }

    if (request_.fromMemory()) {
        appendFetch();
        appendUnpack();
        if (converts()) appendConversion();
    } else {
        chooseReader();
    }

    if (request_.intoFrameBuffer()) {
        useRenderer(spanProcs(dst_.format).render, spanProcs(dst_.format).renderZoomed);
    } else {
        if (converts()) appendExtraction();
        appendPack();
        appendDelivery();
    }
    return true;
}

}  // namespace

bool __glChoosePixelSpanModifiers(GlContext* ctx, GlPixelSpan* span, const GlPixelPathRequest& request) {
    const bool built = StageBuilder(ctx, span, request).build();
    if (!built) __glSetError(GL_OUT_OF_MEMORY);
    return built;
}

}  // namespace sarne
