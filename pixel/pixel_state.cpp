// The pixel store, zoom, transfer and read-buffer commands, their defaults, and the flags derived from them.
#include "pixel/pixel_state.h"

#include "core/color_convert.h"
#include "core/command.h"
#include "pixel/lookup_tables.h"
#include "pixel/transfer_stages.h"

namespace sarne {
namespace {

constexpr GLint kDefaultAlignment = 4;
constexpr GLenum kLastAuxBuffer = 0x04FF;

bool isStoreFlag(GLenum pname) {
    return isOneOf(pname, GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST);
}

GLenum storeCount(int32_t& field, GLint value) {
    if (value < 0) return GL_INVALID_VALUE;
    field = value;
    return GL_NO_ERROR;
}

GLenum setStoreField(GlPixelState& pixel, GLenum pname, GLint param) {
    GlPixelStore& store = inRange(pname, GL_PACK_SWAP_BYTES, GL_PACK_ALIGNMENT) ? pixel.pixelPack : pixel.pixelUnpack;
    switch (pname) {
    case GL_PACK_SWAP_BYTES:
    case GL_UNPACK_SWAP_BYTES: store.swapBytes = param != 0; return GL_NO_ERROR;
    case GL_PACK_LSB_FIRST:
    case GL_UNPACK_LSB_FIRST: store.lsbFirst = param != 0; return GL_NO_ERROR;
    case GL_PACK_ROW_LENGTH:
    case GL_UNPACK_ROW_LENGTH: return storeCount(store.rowLength, param);
    case GL_PACK_SKIP_ROWS:
    case GL_UNPACK_SKIP_ROWS: return storeCount(store.skipRows, param);
    case GL_PACK_SKIP_PIXELS:
    case GL_UNPACK_SKIP_PIXELS: return storeCount(store.skipPixels, param);
    case GL_PACK_ALIGNMENT:
    case GL_UNPACK_ALIGNMENT: return isOneOf(param, 1, 2, 4, 8) ? storeCount(store.alignment, param) : GL_INVALID_VALUE;
    default: return GL_INVALID_ENUM;
    }
}

bool setTransferField(GlPixelTransfer& transfer, GLenum pname, GLfloat param) {
    switch (pname) {
    case GL_MAP_COLOR: transfer.mapColor = param != 0; return true;
    case GL_MAP_STENCIL: transfer.mapStencil = param != 0; return true;
    case GL_INDEX_SHIFT: transfer.indexShift = roundHalfAway(param); return true;
    case GL_INDEX_OFFSET: transfer.indexOffset = roundHalfAway(param); return true;
    case GL_RED_SCALE: transfer.redScale = param; return true;
    case GL_GREEN_SCALE: transfer.greenScale = param; return true;
    case GL_BLUE_SCALE: transfer.blueScale = param; return true;
    case GL_ALPHA_SCALE: transfer.alphaScale = param; return true;
    case GL_DEPTH_SCALE: transfer.depthScale = param; return true;
    case GL_RED_BIAS: transfer.redBias = param; return true;
    case GL_GREEN_BIAS: transfer.greenBias = param; return true;
    case GL_BLUE_BIAS: transfer.blueBias = param; return true;
    case GL_ALPHA_BIAS: transfer.alphaBias = param; return true;
    case GL_DEPTH_BIAS: transfer.depthBias = param; return true;
    default: return false;
    }
}

}  // namespace

bool __glSetUpPixelState(GlContext* ctx) {
    GlPixelState& pixel = ctx->state.pixel;
    GlPixelTransfer& transfer = pixel.transfer = {};
    transfer.redScale = transfer.greenScale = transfer.blueScale = transfer.alphaScale = transfer.depthScale = 1;
    transfer.zoomX = transfer.zoomY = 1;
    pixel.pixelPack = pixel.pixelUnpack = {};
    pixel.pixelPack.alignment = pixel.pixelUnpack.alignment = kDefaultAlignment;
    pixel.readBufferMode = pixel.readBufferRequest = ctx->format.doubleBuffer ? GL_BACK : GL_FRONT;

    for (GLenum map = GL_PIXEL_MAP_I_TO_I; map <= GL_PIXEL_MAP_A_TO_A; ++map) {
        if (!__glResetPixelMap(ctx, map)) return false;
    }
    return __glBuildDefaultPixelTables(ctx);
}

void __glFreePixelState(GlContext* ctx) {
    for (GlPixelMap& map : ctx->state.pixel.maps) {
        ctx->allocators.free(ctx, map.values);
        map = {};
    }
    freePixelTables(ctx);
}

void updatePixelTransferState(GlContext* ctx) {
    const GlPixelTransfer& transfer = ctx->state.pixel.transfer;
    GlPixelPathState& path = ctx->pixelPath;
    const bool indexArithmetic = transfer.indexShift != 0 || transfer.indexOffset != 0;
    const bool colorScaled =
        transfer.redScale != 1 || transfer.greenScale != 1 || transfer.blueScale != 1 || transfer.alphaScale != 1;
    const bool colorBiased =
        transfer.redBias != 0 || transfer.greenBias != 0 || transfer.blueBias != 0 || transfer.alphaBias != 0;

    path.indexTransfer = transfer.mapColor || indexArithmetic || ctx->format.rgbaMode;
    path.stencilTransfer = transfer.mapStencil || indexArithmetic;
    path.depthTransfer = transfer.depthScale != 1 || transfer.depthBias != 0;
    path.colorTransfer = transfer.mapColor || colorScaled || colorBiased;
    if (path.indexTransfer) path.indexTableBuilt = path.indexToRgbaBuilt = false;

    path.missingComponents = {0, 0, 0, ctx->colorScale.alpha};
    if (!path.colorTransfer) return;
    path.colorTablesBuilt = false;
    for (int channel = 0; channel < kColorChannels; ++channel) {
        path.missingComponents[channel] = ChannelTransfer(ctx, channel)(channel == kAlphaChannel ? 1 : 0);
    }
}

void GLAPIENTRY glPixelStorei(GLenum pname, GLint param) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (const GLenum error = setStoreField(ctx->state.pixel, pname, param)) return __glSetError(error);
    markDirty(ctx, kDirtyPixel);
}

void GLAPIENTRY glPixelStoref(GLenum pname, GLfloat param) {
    glPixelStorei(pname, isStoreFlag(pname) ? param != 0 : roundHalfAway(param));
}

void GLAPIENTRY glPixelZoom(GLfloat xfactor, GLfloat yfactor) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    ctx->state.pixel.transfer.zoomX = xfactor;
    ctx->state.pixel.transfer.zoomY = yfactor;
    markDirty(ctx, kDirtyPixel);
}

void GLAPIENTRY glPixelTransferf(GLenum pname, GLfloat param) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!setTransferField(ctx->state.pixel.transfer, pname, param)) return __glSetError(GL_INVALID_ENUM);
    markDirty(ctx, kDirtyPixel);
}

void GLAPIENTRY glPixelTransferi(GLenum pname, GLint param) { glPixelTransferf(pname, static_cast<GLfloat>(param)); }

void GLAPIENTRY glReadBuffer(GLenum mode) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const bool front = isOneOf(mode, GL_FRONT_LEFT, GL_FRONT, GL_LEFT);
    const bool back = isOneOf(mode, GL_BACK_LEFT, GL_BACK);
    // No pixel format has right or auxiliary buffers.
    const bool absent =
        isOneOf(mode, GL_FRONT_RIGHT, GL_BACK_RIGHT, GL_RIGHT) || inRange(mode, GL_AUX0, kLastAuxBuffer);
    if (absent || (back && !ctx->format.doubleBuffer)) return __glSetError(GL_INVALID_OPERATION);
    if (!front && !back) return __glSetError(GL_INVALID_ENUM);

    flushVertexCache(ctx);
    ctx->state.pixel.readBufferMode = front ? GL_FRONT : GL_BACK;
    ctx->state.pixel.readBufferRequest = mode;
    markDirty(ctx, kDirtyPixel | kDirtyGeneral);
}

}  // namespace sarne
