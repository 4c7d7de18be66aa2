// The conversion rules of the queries.
#include "core/get_convert.h"

#include "core/color_convert.h"

namespace sarne {
namespace {

// Converts stored state to the type a query returns. The kind tells how to read the source: as
// integers, as bytes or as floats. Buffer colours are first brought back from buffer units, after
// which they pass through the same loop as other float components.
template <class T>
T fromInteger(GLint value) {
    // A plain cast to GLboolean would keep only the low byte and turn 256 into false.
    if constexpr (std::is_same_v<T, GLboolean>) return value != 0;
    return static_cast<T>(value);
}

template <class T>
T convert(ValueKind kind, const void* source, int index) {
    if (kind == ValueKind::kInteger) return fromInteger<T>(static_cast<const GLint*>(source)[index]);
    // A flag is kept as its caller gave it, but any non-zero byte reads back as 1.
    if (kind == ValueKind::kByte) return fromInteger<T>(static_cast<const uint8_t*>(source)[index] != 0);
    const float value = static_cast<const float*>(source)[index];
    if constexpr (std::is_same_v<T, GLboolean>) {
        return value < 0 || value > 0;  // NaN is false
    } else if constexpr (std::is_same_v<T, GLint>) {
        // Plain reals are rounded, so 2.5 gives 3, while components are spread over the integer
        // range.
        return kind == ValueKind::kReal ? roundHalfAway(value) : componentToInt(value);
    } else {
        return roundToFloat(value);
    }
}

}  // namespace

template <class T>
void __glConvertGetValues(const GlContext* ctx, ValueKind kind, const void* source, T* destination, int count) {
    GLfloat unscaled[4];
    if (kind == ValueKind::kBufferColor) {
        const GlColor* color = static_cast<const GlColor*>(source);
        // Integers are made directly from buffer units, and `count` plays no part.
        if constexpr (std::is_same_v<T, GLint>) return __glColorToInt(ctx, destination, color);
        __glUnscaleColor(ctx, unscaled, color);
        // From here `count` must not exceed 4, the size of the local array.
        source = unscaled;
    }
    for (int i = 0; i < count; ++i) destination[i] = convert<T>(kind, source, i);
}

template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLboolean*, int);
template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLint*, int);
template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLfloat*, int);
template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLdouble*, int);

}  // namespace sarne
