// What the three parts of the per-vertex generator share: the array fetch, the transform and the lighting.
#pragma once

#include "codegen/caches.h"

namespace sarne {

// Held for the whole run. EAX, ECX and EDX are scratch; EBP points at the working storage.
constexpr Reg kVertex = esi, kVertexFlags = ebx, kVerticesLeft = edi;

// The routine's first stack argument, which it counts up.
constexpr Mem kElement = at(esp, 6 * kWordBytes);

// Fields of the vertex in hand.
constexpr Mem kObj = at(kVertex, offsetof(GlVertex, obj)), kNormal = at(kVertex, offsetof(GlVertex, normal));
constexpr Mem kClip = at(kVertex, offsetof(GlVertex, clip)), kInvW = at(kVertex, offsetof(GlVertex, invW));
constexpr Mem kWindow = at(kVertex, offsetof(GlVertex, window)), kTexture = at(kVertex, offsetof(GlVertex, texture));
constexpr Mem kFlags = at(kVertex, offsetof(GlVertex, flags)),
              kFrontColor = at(kVertex, offsetof(GlVertex, frontColor));

constexpr Mem component(const Mem& vector, int i) { return vector + i * sizeof(float); }

struct VertexWork {
    uint32_t temporary[2];
    GlCoord eye;
};

constexpr Mem kTemporary = at(ebp, offsetof(VertexWork, temporary)), kEye = at(ebp, offsetof(VertexWork, eye));

// Pushes the dot product of two vectors on the x87 stack.
void emitDot(Assembler& a, const Mem& first, const Mem& second, int components);

// Pops the x87 stack into kTemporary and compares its bits with 0: "greater" then means that it was positive.
void emitCompareWithZero(Assembler& a);

// Pops the x87 stack into a channel of the vertex's colour, held between 0 and the colour buffer's maximum.
void emitStoreClampedColor(Assembler& a, int channel);

// vertex_fetch.cpp: from the client arrays, or the current values where an array is off.
void emitFetchForCullTest(Assembler& a, const GlOgVertexKey& key);  // position, normal and edge flag
void emitFetchAttributes(Assembler& a, const GlOgVertexKey& key);   // texture coordinates and colour

// vertex_lighting.cpp

// The results that vertices need, when generated code can light them or need not; otherwise 0.
uint32_t __glOgCanUseFastLighting(const GlContext* ctx);
void emitLighting(Assembler& a);

}  // namespace sarne
