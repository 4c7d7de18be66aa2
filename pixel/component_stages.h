// The stages between the element types of an image in memory and the values that the other stages work on, one
// element for each component: floats for colours and depths, fixed point for indices.
#pragma once

#include <algorithm>
#include <limits>

#include "core/color_convert.h"
#include "fpu.h"
#include "pixel/byte_stages.h"
#include "pixel/fixed_index.h"

namespace sarne {

template <SpanSide side, class In, class Out, Out (*convert)(In)>
void convertComponents(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    const int32_t count = span->width * (span->*side).components;
    for (int32_t i = 0; i < count; ++i) static_cast<Out*>(out)[i] = convert(static_cast<const In*>(in)[i]);
}

// The inverse of componentToFloat, for a value from 0 to 1, to the nearest integer.
template <class T>
T packComponent(float value) {
    constexpr double kMax = sizeof(T) == 1 ? 255.0 : sizeof(T) == 2 ? 65535.0 : kUintMax;
    const long double scaled = std::is_signed_v<T> ? (kMax * value - 1) / 2 : kMax * value;
    if constexpr (sizeof(T) < 4) return static_cast<T>(roundToInt(scaled));
    // kUintMax is a little short, so the largest 32-bit component unpacks to a little more than 1.
    return static_cast<T>(std::min<int64_t>(roundToInt64(scaled), std::numeric_limits<T>::max()));
}

template <class T>
float integerToFloat(T value) {
    return static_cast<float>(value);
}

template <class T>
T storeInteger(float value) {
    return static_cast<T>(roundToInt(value));
}

// Indices keep every bit on the way in. On the way out they are masked: an index is never negative, so a signed type
// holds one bit less of it.
template <class T>
FixedIndex unpackIndex(T value) {
    return FixedIndex::whole(value);
}

template <class T>
T packIndex(FixedIndex index) {
    return static_cast<T>(static_cast<uint32_t>(index.integerPart()) & std::numeric_limits<T>::max());
}

inline FixedIndex unpackFloatIndex(float value) { return FixedIndex::fromFloat(value); }
inline float packFloatIndex(FixedIndex index) { return static_cast<float>(index.integerPart()); }

inline float clampToUnit(float value) { return clampFromZero(value, 1.0f); }
inline float clampNegative(float value) { return value >= 0 ? value : 0; }

template <class T, float (*convert)(T)>
constexpr GlPixelStage kUnpackStage = convertComponents<kSourceSide, T, float, convert>;
template <class T, T (*convert)(float)>
constexpr GlPixelStage kPackStage = convertComponents<kDestSide, float, T, convert>;
template <class T>
constexpr GlPixelStage kUnpackIndexStage = convertComponents<kSourceSide, T, FixedIndex, unpackIndex<T>>;
template <class T>
constexpr GlPixelStage kPackIndexStage = convertComponents<kDestSide, FixedIndex, T, packIndex<T>>;

constexpr GlPixelStage __glSpanUnpackByte = kUnpackStage<GLbyte, componentToFloat>;
constexpr GlPixelStage __glSpanUnpackUbyte = kUnpackStage<GLubyte, componentToFloat>;
constexpr GlPixelStage __glSpanUnpackShort = kUnpackStage<GLshort, componentToFloat>;
constexpr GlPixelStage __glSpanUnpackUshort = kUnpackStage<GLushort, componentToFloat>;
constexpr GlPixelStage __glSpanUnpackInt = kUnpackStage<GLint, componentToFloat>;
constexpr GlPixelStage __glSpanUnpackUint = kUnpackStage<GLuint, componentToFloat>;

constexpr GlPixelStage __glSpanUnpackByteIndex = kUnpackIndexStage<GLbyte>;
constexpr GlPixelStage __glSpanUnpackUbyteIndex = kUnpackIndexStage<GLubyte>;
constexpr GlPixelStage __glSpanUnpackShortIndex = kUnpackIndexStage<GLshort>;
constexpr GlPixelStage __glSpanUnpackUshortIndex = kUnpackIndexStage<GLushort>;
constexpr GlPixelStage __glSpanUnpackIntIndex = kUnpackIndexStage<GLint>;
constexpr GlPixelStage __glSpanUnpackUintIndex = kUnpackIndexStage<GLuint>;
constexpr GlPixelStage __glSpanUnpackFloatIndex = convertComponents<kSourceSide, float, FixedIndex, unpackFloatIndex>;
constexpr GlPixelStage __glSpanConvertUintToFloat = kUnpackStage<GLuint, integerToFloat>;
constexpr GlPixelStage __glSpanCopyFloats = kUnpackStage<float, componentToFloat>;

constexpr GlPixelStage __glSpanPackByte = kPackStage<GLbyte, packComponent>;
constexpr GlPixelStage __glSpanPackUbyte = kPackStage<GLubyte, packComponent>;
constexpr GlPixelStage __glSpanPackShort = kPackStage<GLshort, packComponent>;
constexpr GlPixelStage __glSpanPackUshort = kPackStage<GLushort, packComponent>;
constexpr GlPixelStage __glSpanPackInt = kPackStage<GLint, packComponent>;
constexpr GlPixelStage __glSpanPackUint = kPackStage<GLuint, packComponent>;

constexpr GlPixelStage __glSpanPackByteIndex = kPackIndexStage<GLbyte>;
constexpr GlPixelStage __glSpanPackUbyteIndex = kPackIndexStage<GLubyte>;
constexpr GlPixelStage __glSpanPackShortIndex = kPackIndexStage<GLshort>;
constexpr GlPixelStage __glSpanPackUshortIndex = kPackIndexStage<GLushort>;
constexpr GlPixelStage __glSpanPackIntIndex = kPackIndexStage<GLint>;
constexpr GlPixelStage __glSpanPackUintIndex = kPackIndexStage<GLuint>;
constexpr GlPixelStage __glSpanPackFloatIndex = convertComponents<kDestSide, FixedIndex, float, packFloatIndex>;

constexpr GlPixelStage __glSpanStoreByte = kPackStage<GLbyte, storeInteger>;
constexpr GlPixelStage __glSpanStoreUbyte = kPackStage<GLubyte, storeInteger>;
constexpr GlPixelStage __glSpanStoreShort = kPackStage<GLshort, storeInteger>;
constexpr GlPixelStage __glSpanStoreUshort = kPackStage<GLushort, storeInteger>;
constexpr GlPixelStage __glSpanStoreInt = kPackStage<GLint, storeInteger>;
constexpr GlPixelStage __glSpanStoreUint = kPackStage<GLuint, storeInteger>;

// Before packing; signed integers unpack to at most 1. An image that is drawn is clamped as it is unpacked instead.
constexpr GlPixelStage __glSpanClampFloats = kPackStage<float, clampToUnit>;
constexpr GlPixelStage __glSpanClampNegative = kPackStage<float, clampNegative>;
constexpr GlPixelStage clampSourceFloats = kUnpackStage<float, clampToUnit>;

}  // namespace sarne
