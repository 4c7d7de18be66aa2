// The state of vertex-by-vertex primitive assembly, and the needs words that every road completes vertices with.
#pragma once

#include "vertex.h"

namespace sarne {

constexpr int kAssemblySlots = 16;
constexpr int kPrimitiveModeCount = GL_POLYGON + 1;

struct GlPrimAssembly {
    GlVertex* next;                   // where the next vertex goes
    GlVertex *keptA, *keptB, *keptC;  // vertices that later primitives share, the most recent first
    GlVertex slots[kAssemblySlots];
    GlVertex* provoking;         // whose colour a flat-shaded primitive takes
    uint32_t vertexNeeds;        // of every vertex of a drawn primitive
    uint32_t provokingNeeds[2];  // of a vertex whose colour is shown, by face
    uint32_t keptNeeds;          // of the vertices already given when the material changes inside a primitive

    uint32_t bothFacesNeeds() const { return provokingNeeds[kFaceFront] | provokingNeeds[kFaceBack]; }
};

}  // namespace sarne
