// Packed vertex batches: a run of vertices with the same attributes as one body entry of bare floats.
#pragma once

#include "dlist/records.h"

namespace sarne {

// Beside the kAttrib bits of a run: its colour is an index.
constexpr uint32_t kAttribIsIndex = 0x8;

// Longer runs carry the minimum and maximum of each coordinate.
constexpr uint32_t kLongestUnboxedBatch = 24;

// The arguments of a batch's entry: the count, the box if there is one, and for each vertex its colour, normal and
// texture coordinates, as far as the run has them, and its coordinates.
struct GlListVertexBatch {
    uint32_t count;

    uint32_t boxFloats(int coordinates) const { return count > kLongestUnboxedBatch ? 2 * coordinates : 0; }
    const float* vertices(int coordinates) const {
        return reinterpret_cast<const float*>(this + 1) + boxFloats(coordinates);
    }
};

constexpr int colorFloats(uint32_t attribs) {
    if (!(attribs & kAttribColor)) return 0;
    return attribs & kAttribIsIndex ? 1 : 4;
}

// Where each part of a packed vertex starts, in floats.
struct PackedLayout {
    int normal, texCoord, position;

    constexpr explicit PackedLayout(uint32_t attribs)
        : normal(colorFloats(attribs)),
          texCoord(normal + (attribs & kAttribNormal ? 3 : 0)),
          position(texCoord + (attribs & kAttribTexCoord ? 4 : 0)) {}
};

constexpr Opcode batchOpcode(int coordinates, bool rgbaMode, uint32_t attribs) {
    const int row = 2 * (coordinates - 2) + rgbaMode;
    return kOpFirstBatch + row * (kAttribAll + 1) + (attribs & kAttribAll);
}

// 2, 3 or 4 for a vertex record, else 0.
constexpr int coordinatesOf(Opcode opcode) {
    return opcode == kOpVertex2 ? 2 : opcode == kOpVertex3 ? 3 : opcode == kOpVertex4 ? 4 : 0;
}

// Writes the records from `*cursor` through the `count`th vertex as one batch, or, for a count of 0, those before
// `stop` as plain entries. Moves both cursors on and returns the bytes written.
uint32_t __glPackVertexBatch(GlContext* ctx, const GlListRecord** cursor, const GlListRecord* stop, uint8_t** output,
                             uint32_t count, uint32_t attribs, Opcode vertexOpcode);

// One record as an entry of its own; returns the address behind it.
uint8_t* writePlainEntry(const GlContext* ctx, uint8_t* output, const GlListRecord* record);
uint8_t* writeRoutine(uint8_t* output, GlReplayProc routine);

}  // namespace sarne
