// Scaling, clamping and integer conversion of four-channel colours.
#include "core/color_convert.h"

namespace sarne {
namespace {

// Converts whole colours between number formats and ranges. The functions that fill a GlColor
// build the full result before storing it, and the two that leave buffer units read each channel
// before writing it, so a colour can be converted in place. Where both steps apply, clamping to 1
// comes before scaling to the channel maxima.
constexpr GlColor kUnit = {1, 1, 1, 1};

GlColor scaled(const GlColor& color, const GlColor& by) {
    return {color.r * by.r, color.g * by.g, color.b * by.b, color.a * by.a};
}

GlColor clamped(const GlColor& color, const GlColor& max) {
    return {clampFromZero(color.r, max.r), clampFromZero(color.g, max.g), clampFromZero(color.b, max.b),
            clampFromZero(color.a, max.a)};
}

}  // namespace

GLint componentToInt(double value) {
    // Floor is built from a rounding: an exact 2.7 rounds to 3, which is greater, so 1 comes off
    // and 2 remains. The subtraction is unsigned, so it wraps without overflow.
    const double exact = roundToDouble(value * (0.5 * kUintMax));
    const int64_t nearest = roundToInt64(exact);
    return static_cast<GLint>(static_cast<uint64_t>(nearest) - (nearest > exact));
}

// 2.5 becomes 3.0 and gives 3; -2.5 becomes -3.0 and gives -3.
GLint roundHalfAway(double value) { return static_cast<GLint>(truncToInt64(value + (value < 0 ? -0.5 : 0.5))); }

void __glScaleColor(const GlContext* ctx, GlColor* out, const GLfloat* in) {
    *out = scaled(componentsToColor(in), channelMaxima(ctx));
}

void __glScaleClampColor(const GlContext* ctx, GlColor* out, const GLfloat* in) {
    *out = scaled(clamped(componentsToColor(in), kUnit), channelMaxima(ctx));
}

void __glClampColorUnit(const GlContext*, GlColor* out, const GLfloat* in) {
    *out = clamped(componentsToColor(in), kUnit);
}

void __glScaleIntColor(const GlContext* ctx, GlColor* out, const GLint* in) {
    *out = scaled(componentsToColor(in), channelMaxima(ctx));
}

void __glScaleClampIntColor(const GlContext* ctx, GlColor* out, const GLint* in) {
    *out = scaled(clamped(componentsToColor(in), kUnit), channelMaxima(ctx));
}

void __glClampIntColorUnit(const GlContext*, GlColor* out, const GLint* in) {
    *out = clamped(componentsToColor(in), kUnit);
}

void __glClampColorToBuffer(const GlContext* ctx, GlColor* out, const GlColor* in) {
    *out = clamped(*in, channelMaxima(ctx));
}

void __glUnscaleColor(const GlContext* ctx, GLfloat* out, const GlColor* in) {
    const GlColor inverse = inverseChannelMaxima(ctx);
    for (int channel = 0; channel < 4; ++channel) out[channel] = (*in)[channel] * inverse[channel];
}

void __glColorToInt(const GlContext* ctx, GLint* out, const GlColor* in) {
    const GlColor inverse = inverseChannelMaxima(ctx);
    for (int channel = 0; channel < 4; ++channel) {
        // The rounded inverse can lift a full channel slightly above 1. With a maximum of 255 the
        // result is about 2147482623, still below 2^31 - 1.
        out[channel] = componentToInt(double{(*in)[channel]} * inverse[channel]);
    }
}

}  // namespace sarne
