// Conversions between the forms a colour takes: integers of any width, floats from 0 to 1, and buffer units, in which
// each channel runs up to its maximum in the colour buffer. Source and destination may be the same colour.
#pragma once

#include <type_traits>

#include "context.h"
#include "fpu.h"

namespace sarne {

// Stands for 2^32 - 1. Being a little smaller, it keeps 1.0 inside the integers when a query converts it.
constexpr float kUintMax = 4294964992.0f;
constexpr float kInverseUintMax = 1.0f / kUintMax;
constexpr float kInverseByteMax = 1.0f / 255.0f;
constexpr float kInverseShortMax = 1.0f / 65535.0f;

// A colour or normal component as OpenGL converts it: c / (2^n - 1) when unsigned, (2c + 1) / (2^n - 1) when signed.
template <class T>
inline float componentToFloat(T c) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<float>(c);
    } else {
        constexpr float inverseMax = sizeof(T) == 1   ? kInverseByteMax
                                     : sizeof(T) == 2 ? kInverseShortMax
                                                      : kInverseUintMax;
        return static_cast<float>((std::is_signed_v<T> ? 2.0 * c + 1.0 : c) * inverseMax);
    }
}

template <class T>
inline GlColor componentsToColor(const T* in) {
    return {componentToFloat(in[0]), componentToFloat(in[1]), componentToFloat(in[2]), componentToFloat(in[3])};
}

// The inverse, for integer queries: floor(value * kUintMax / 2). Values beyond [-1, 1] wrap.
GLint componentToInt(double value);

// Half away from zero, as integer queries round everything that is not a component.
GLint roundHalfAway(double value);

// Limits to [0, max]; NaN gives 0.
template <class T>
constexpr T clampFromZero(T value, T max) {
    return value > 0 ? (value < max ? value : max) : 0;
}

inline GlColor channelMaxima(const GlContext* ctx) {
    const GlColorScale& scale = ctx->colorScale;
    return {scale.red, scale.green, scale.blue, scale.alpha};
}

inline GlColor inverseChannelMaxima(const GlContext* ctx) {
    const GlChannelScales& inverse = ctx->colorScale.inverse;
    return {inverse.red, inverse.green, inverse.blue, inverse.alpha};
}

// From floats.
void __glScaleColor(const GlContext* ctx, GlColor* out, const GLfloat* in);
void __glScaleClampColor(const GlContext* ctx, GlColor* out, const GLfloat* in);
void __glClampColorUnit(const GlContext* ctx, GlColor* out, const GLfloat* in);

// From signed integers.
void __glScaleIntColor(const GlContext* ctx, GlColor* out, const GLint* in);
void __glScaleClampIntColor(const GlContext* ctx, GlColor* out, const GLint* in);
void __glClampIntColorUnit(const GlContext* ctx, GlColor* out, const GLint* in);

// From buffer units.
void __glClampColorToBuffer(const GlContext* ctx, GlColor* out, const GlColor* in);
constexpr auto __glClampSpanColor = __glClampColorToBuffer;
void __glUnscaleColor(const GlContext* ctx, GLfloat* out, const GlColor* in);
void __glColorToInt(const GlContext* ctx, GLint* out, const GlColor* in);

}  // namespace sarne
