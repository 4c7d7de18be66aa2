// Converting stored values to the type that a query asks for.
#pragma once

#include "context.h"

namespace sarne {

// How a value is stored, which decides how it becomes an integer.
enum class ValueKind : uint8_t {
    kReal,         // a float; rounded
    kInteger,      // a 32-bit integer or an enumerant
    kByte,         // a flag
    kComponent,    // a float from -1 to 1, which stands for the whole range of integers
    kBufferColor,  // the same, but stored in buffer units; always four of them
};

// For GLboolean, GLint, GLfloat and GLdouble.
template <class T>
void __glConvertGetValues(const GlContext* ctx, ValueKind kind, const void* source, T* destination, int count);

// Writes the answer of a query.
template <class T>
struct Answer {
    const GlContext* ctx;
    T* destination;

    void reals(const float* values, int count) const { put(ValueKind::kReal, values, count); }
    void real(float value) const { reals(&value, 1); }
    void integers(const GLint* values, int count) const { put(ValueKind::kInteger, values, count); }
    void integer(GLint value) const { integers(&value, 1); }
    void components(const float* values, int count) const { put(ValueKind::kComponent, values, count); }
    void bufferColor(const GlColor& color) const { put(ValueKind::kBufferColor, &color, 4); }

    void put(ValueKind kind, const void* values, int count) const {
        __glConvertGetValues(ctx, kind, values, destination, count);
    }
};

}  // namespace sarne
