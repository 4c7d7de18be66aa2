// The clip-and-project procedures. Each returns a vertex's clip codes, for the caller to or into its flags, marks it
// VERTEX_PROJECTED and, when there is no code, gives it window coordinates.
#pragma once

#include "geometry/matrix_math.h"
#include "vertex.h"

namespace sarne {

uint32_t __glClipProjectVertex(GlContext* ctx, GlVertex* v);
uint32_t __glClipProjectVertex3DNow(GlContext* ctx, GlVertex* v);

// For two coordinates under a composite that leaves w at 1 and z inside the view volume.
uint32_t __glClipProjectXY(GlContext* ctx, GlVertex* v);

// With user clip planes, for 2, 3 and 4 coordinates.
uint32_t __glClipProjectUser2(GlContext* ctx, GlVertex* v);
uint32_t __glClipProjectUser3(GlContext* ctx, GlVertex* v);
uint32_t __glClipProjectUser4(GlContext* ctx, GlVertex* v);

// Whether w is positive, finite and has a finite reciprocal. No other vertex counts as inside the view volume.
inline bool isProjectable(const float& w) {
    constexpr uint32_t kSmallestNormal = 0x00800000;
    return storedBits(w) - kSmallestNormal < kBitsOfInfinity - kSmallestNormal;
}

}  // namespace sarne
