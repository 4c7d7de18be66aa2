// The stages of each pixel type and colour format, for the stage builder.
#pragma once

#include "pixel/color_stages.h"
#include "pixel/component_stages.h"
#include "pixel/packed_stages.h"
#include "pixel/transfer_stages.h"

namespace sarne {

// Null where a type needs no stage.
struct TypeStages {
    GLenum type;
    GlPixelStage unpack = nullptr, pack = nullptr;
    GlPixelStage unpackIndex = nullptr, packIndex = nullptr;
    GlPixelStage storeRaw = nullptr;
};

constexpr TypeStages kTypeStages[] = {
    {GL_UNSIGNED_BYTE, __glSpanUnpackUbyte, __glSpanPackUbyte, __glSpanUnpackUbyteIndex, __glSpanPackUbyteIndex,
     __glSpanStoreUbyte},
    {GL_BYTE, __glSpanUnpackByte, __glSpanPackByte, __glSpanUnpackByteIndex, __glSpanPackByteIndex, __glSpanStoreByte},
    {GL_UNSIGNED_SHORT, __glSpanUnpackUshort, __glSpanPackUshort, __glSpanUnpackUshortIndex, __glSpanPackUshortIndex,
     __glSpanStoreUshort},
    {GL_SHORT, __glSpanUnpackShort, __glSpanPackShort, __glSpanUnpackShortIndex, __glSpanPackShortIndex,
     __glSpanStoreShort},
    {GL_UNSIGNED_INT, __glSpanUnpackUint, __glSpanPackUint, __glSpanUnpackUintIndex, __glSpanPackUintIndex,
     __glSpanStoreUint},
    {GL_INT, __glSpanUnpackInt, __glSpanPackInt, __glSpanUnpackIntIndex, __glSpanPackIntIndex, __glSpanStoreInt},
    {GL_FLOAT, nullptr, nullptr, __glSpanUnpackFloatIndex, __glSpanPackFloatIndex},
    {.type = GL_BITMAP, .packIndex = __glSpanPackBitmap},
    {GL_UNSIGNED_BYTE_3_3_2_EXT, __glSpanUnpack332, __glSpanPack332},
    {GL_UNSIGNED_SHORT_4_4_4_4_EXT, __glSpanUnpack4444, __glSpanPack4444},
    {GL_UNSIGNED_SHORT_5_5_5_1_EXT, __glSpanUnpack5551, __glSpanPack5551},
    {GL_UNSIGNED_INT_8_8_8_8_EXT, __glSpanUnpack8888, __glSpanPack8888},
    {GL_UNSIGNED_INT_10_10_10_2_EXT, __glSpanUnpack1010102, __glSpanPack1010102},
    {kTypeRgb565, __glSpanUnpack565, __glSpanPack565},
    {kTypeRgb555, __glSpanUnpack555, __glSpanPack555},
    {kTypeArgb1555, __glSpanUnpackArgb1555, __glSpanPackArgb1555},
    {kTypeArgb4444, __glSpanUnpackArgb4444, __glSpanPackArgb4444},
};

// Each pair is for colours in [0, 1] and in buffer units.
struct ColorFormatStages {
    GLenum format;
    bool hasAlpha;
    GlPixelStage transfer;
    GlPixelStage expand[2];
    GlPixelStage extract[2];
};

constexpr ColorFormatStages kColorFormatStages[] = {
    {GL_RGBA, true, __glSpanTransferRgba, {nullptr, __glSpanScaleRgba}, {nullptr, __glSpanUnscaleRgbaDest}},
    {GL_ABGR_EXT,
     true,
     __glSpanTransferAbgr,
     {__glSpanReorderAbgr, __glSpanScaleAbgr},
     {__glSpanExtractAbgr, __glSpanExtractAbgrUnscaled}},
    {GL_BGRA_EXT,
     true,
     __glSpanTransferBgra,
     {__glSpanReorderBgra, __glSpanScaleBgra},
     {__glSpanExtractBgra, __glSpanExtractBgraUnscaled}},
    {GL_RGB,
     false,
     __glSpanTransferRgb,
     {__glSpanExpandRgb, __glSpanExpandRgbScaled},
     {__glSpanExtractRgb, __glSpanExtractRgbUnscaled}},
    {GL_BGR_EXT,
     false,
     __glSpanTransferBgr,
     {__glSpanExpandBgr, __glSpanExpandBgrScaled},
     {__glSpanExtractBgr, __glSpanExtractBgrUnscaled}},
    {GL_RED,
     false,
     __glSpanTransferRed,
     {__glSpanExpandRed, __glSpanExpandRedScaled},
     {__glSpanExtractRed, __glSpanExtractRedUnscaled}},
    {GL_GREEN,
     false,
     __glSpanTransferGreen,
     {__glSpanExpandGreen, __glSpanExpandGreenScaled},
     {__glSpanExtractGreen, __glSpanExtractGreenUnscaled}},
    {GL_BLUE,
     false,
     __glSpanTransferBlue,
     {__glSpanExpandBlue, __glSpanExpandBlueScaled},
     {__glSpanExtractBlue, __glSpanExtractBlueUnscaled}},
    {GL_ALPHA,
     true,
     __glSpanTransferAlpha,
     {__glSpanExpandAlpha, __glSpanExpandAlphaScaled},
     {__glSpanExtractAlpha, __glSpanExtractAlphaUnscaled}},
    {GL_LUMINANCE,
     false,
     __glSpanTransferLuminance,
     {__glSpanExpandLuminance, __glSpanExpandLuminanceScaled},
     {__glSpanExtractRed, __glSpanExtractRedUnscaled}},
    {GL_LUMINANCE_ALPHA,
     true,
     __glSpanTransferLuminanceAlpha,
     {__glSpanExpandLuminanceAlpha, __glSpanExpandLuminanceAlphaScaled},
     {__glSpanExtractTwo, __glSpanExtractTwoUnscaled}},
    {kFormatTwo,
     true,
     __glSpanTransferTwo,
     {__glSpanExpandTwo, __glSpanExpandTwoScaled},
     {__glSpanExtractTwo, __glSpanExtractTwoUnscaled}},
    {GL_INTENSITY,
     false,
     nullptr,
     {__glSpanExpandIntensity, __glSpanExpandIntensityScaled},
     {__glSpanExtractRed, __glSpanExtractRedUnscaled}},
};

// From unsigned bytes straight into a 16-bit texel.
struct DirectPacker {
    GLenum format, texelType;
    GlPixelStage stage;
};

constexpr DirectPacker kDirectPackers[] = {
    {GL_LUMINANCE, kTypeRgb565, __glSpanPackUbyteLTo565},
    {GL_RGB, kTypeRgb565, __glSpanPackUbyteRgbTo565},
    {GL_RGBA, kTypeRgb565, __glSpanPackUbyteRgbaTo565},
    {GL_LUMINANCE, kTypeRgb555, __glSpanPackUbyteLTo555},
    {GL_RGB, kTypeRgb555, __glSpanPackUbyteRgbTo555},
    {GL_RGBA, kTypeRgb555, __glSpanPackUbyteRgbaTo555},
    {GL_LUMINANCE_ALPHA, kTypeArgb1555, __glSpanPackUbyteLaToArgb1555},
    {GL_RGBA, kTypeArgb1555, __glSpanPackUbyteRgbaToArgb1555},
    {GL_LUMINANCE_ALPHA, kTypeArgb4444, __glSpanPackUbyteLaToArgb4444},
    {GL_RGBA, kTypeArgb4444, __glSpanPackUbyteRgbaToArgb4444},
};

}  // namespace sarne
