// The conversion rules of the queries.
#include "core/get_convert.h"

#include "core/color_convert.h"

namespace sarne {
namespace {

template <class T>
T fromInteger(GLint value) {
    if constexpr (std::is_same_v<T, GLboolean>) return value != 0;
    return static_cast<T>(value);
}

template <class T>
T fromReal(double value, GLint (*toInteger)(double)) {
    if constexpr (std::is_same_v<T, GLboolean>) {
        return value < 0 || value > 0;  // NaN is false
    } else if constexpr (std::is_same_v<T, GLint>) {
        return toInteger(value);
    } else {
        return roundToFloat(static_cast<float>(value));
    }
}

template <class T>
T convert(const GlContext* ctx, ValueKind kind, const void* source, int index) {
    const float* floats = static_cast<const float*>(source);
    switch (kind) {
        case ValueKind::kInteger: return fromInteger<T>(static_cast<const GLint*>(source)[index]);
        case ValueKind::kByte: return fromInteger<T>(static_cast<const uint8_t*>(source)[index]);
        case ValueKind::kReal: return fromReal<T>(floats[index], roundHalfAway);
        case ValueKind::kComponent: return fromReal<T>(floats[index], componentToInt);
        default: return fromReal<T>(double{floats[index]} * inverseChannelMaxima(ctx)[index], componentToInt);
    }
}

}  // namespace

template <class T>
void __glConvertGetValues(const GlContext* ctx, ValueKind kind, const void* source, T* destination, int count) {
    for (int i = 0; i < count; ++i) destination[i] = convert<T>(ctx, kind, source, i);
}

template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLboolean*, int);
template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLint*, int);
template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLfloat*, int);
template void __glConvertGetValues(const GlContext*, ValueKind, const void*, GLdouble*, int);

}  // namespace sarne
