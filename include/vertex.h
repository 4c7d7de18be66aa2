// The one vertex record of the pipeline. It is filled lazily: object coordinates, attributes and clip codes first;
// eye coordinates, fog, final texture coordinates and lit colours only once a visible primitive asks for them.
// Generated code and the 3DNow! kernels address its fields, so the layout is fixed.
#pragma once

#include "base.h"

namespace sarne {

// The low seven bits of `flags` say which results are present. A needs word uses them to say which must be.
constexpr uint32_t VERTEX_FRONT_COLOR = 0x1;
constexpr uint32_t VERTEX_BACK_COLOR = 0x2;
constexpr uint32_t VERTEX_TEXCOORD = 0x4;
constexpr uint32_t VERTEX_EYE_NORMAL = 0x8;
constexpr uint32_t VERTEX_EYE = 0x10;
constexpr uint32_t VERTEX_PROJECTED = 0x20;  // clip codes and invW, and `window` when there is no code
constexpr uint32_t VERTEX_FOG = 0x40;

constexpr uint32_t VERTEX_EDGE = 0x1000;    // the edge that starts here is a boundary edge
constexpr uint32_t VERTEX_CULLED = 0x2000;  // by GL_CULL_VERTEX_EXT

// The size class: the number of coordinates given, less one. It is 0 for a vertex that has nothing left to complete.
constexpr uint32_t VERTEX_SIZE_MASK = 0xC000;
constexpr int kVertexSizeShift = 14;
constexpr uint32_t sizeClassFlags(int coordinates) { return (coordinates - 1) << kVertexSizeShift; }

constexpr uint32_t VERTEX_CLIP_LEFT = 0x10000;    // x < -w
constexpr uint32_t VERTEX_CLIP_RIGHT = 0x20000;   // x > w
constexpr uint32_t VERTEX_CLIP_BOTTOM = 0x40000;  // y < -w
constexpr uint32_t VERTEX_CLIP_TOP = 0x80000;     // y > w
constexpr uint32_t VERTEX_CLIP_NEAR = 0x100000;   // z < -w
constexpr uint32_t VERTEX_CLIP_FAR = 0x200000;    // z > w
constexpr uint32_t VERTEX_CLIP_USER0 = 0x400000;  // user plane i has VERTEX_CLIP_USER0 << i
constexpr uint32_t kVertexFrustumCodes = 0x3F0000;
constexpr uint32_t kVertexClipCodes = 0xFFFF0000;  // a vertex made by a clipper carries them all, as its mark
constexpr int kVertexFrustumShift = 16;
constexpr int kVertexUserPlaneShift = 22;

// A primitive is drawn as it is when none of its vertices has one of these bits, dropped when all share one, and
// clipped otherwise.
constexpr uint32_t VERTEX_REJECT_MASK = kVertexClipCodes | VERTEX_CULLED;

constexpr int kFaceFront = 0;
constexpr int kFaceBack = 1;

struct GlVector3 {
    float x, y, z;

    float* data() { return reinterpret_cast<float*>(this); }
    const float* data() const { return reinterpret_cast<const float*>(this); }
};

constexpr GlVector3 xyz(const GlCoord& c) { return {c.x, c.y, c.z}; }

struct GlVertex {
    GlCoord obj;       // always complete: a missing z is 0, a missing w is 1
    GlVector3 normal;  // as given, and in eye space after completion
    float normalW;     // makes the normal a plane through the vertex, for a general modelview inverse
    GlCoord clip;
    uint32_t flags;
    GlColor* color;  // what rasterisation uses; at rest it points at this vertex's frontColor
    float fog;
    uint32_t padding;  // starts each of the four-float groups below on a multiple of 16 bytes
    GlVector3 window;  // x and y carry kWindowBias, z is in depth-buffer units
    float invW;
    GlCoord eye;
    GlCoord texture;  // s, t, r, q
    GlColor frontColor;
    GlColor backColor;

    uint32_t sizeClass() const { return (flags & VERTEX_SIZE_MASK) >> kVertexSizeShift; }
    GlColor& faceColor(int face) { return face == kFaceFront ? frontColor : backColor; }
};
static_assert(sizeof(GlVertex) == 144);
static_assert(offsetof(GlVertex, flags) == 48 && offsetof(GlVertex, color) == 52 && offsetof(GlVertex, window) == 64);
static_assert(offsetof(GlVertex, texture) == 96 && offsetof(GlVertex, frontColor) == 112);

// A plain assignment would leave the copy showing the original's colour.
inline void copyVertex(GlVertex* destination, const GlVertex* source) {
    *destination = *source;
    destination->color = &destination->frontColor;
}

}  // namespace sarne
