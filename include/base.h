// What every folder of the driver needs: fixed-width types, calling conventions, colours and coordinates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gl_types.h"

// The first two word arguments travel in ECX and EDX and the callee pops the rest. Every procedure slot that
// generated code fills or calls has this convention.
#ifdef _WIN32
#define FASTCALL __fastcall  // as <windows.h> spells it
#else
#define FASTCALL __attribute__((fastcall))
#endif
#define SPANLET FASTCALL

namespace sarne {

static_assert(sizeof(void*) == 4, "record sizes, calling conventions and generated code are those of 32-bit x86");

struct GlContext;

// Added to window x and y. It keeps them positive and inside one binade of a float, so their bits compare as integers.
constexpr int32_t kWindowBias = 6144;

// In colour-buffer units unless a field says otherwise; a colour index travels in `r`.
struct GlColor {
    float r, g, b, a;

    float* data() { return reinterpret_cast<float*>(this); }
    const float* data() const { return reinterpret_cast<const float*>(this); }
    float& operator[](int channel) { return data()[channel]; }
    const float& operator[](int channel) const { return data()[channel]; }
};

// A position, direction or plane, or the texture coordinates (s, t, r, q).
struct GlCoord {
    float x, y, z, w;

    float* data() { return reinterpret_cast<float*>(this); }
    const float* data() const { return reinterpret_cast<const float*>(this); }
    float& operator[](int axis) { return data()[axis]; }
    const float& operator[](int axis) const { return data()[axis]; }
};

}  // namespace sarne
