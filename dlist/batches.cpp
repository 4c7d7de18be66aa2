/*
 * Turns a stretch of compiled records into body entries, each a routine's address followed by its
 * arguments. A run of vertices becomes one batch, for which the attribute records are gathered and
 * their values repeated in front of each vertex's coordinates; otherwise the records are copied
 * one by one. The caller's cursors move past what was read and written.
 */
#include "dlist/batches.h"

#include <algorithm>
#include <cstring>

namespace sarne {
namespace {

// The values that the run's attribute records have set so far.
struct RunAttribs {
    float color[4], normal[3], texCoord[4];

    float* targetOf(Opcode opcode) { return opcode == kOpNormal ? normal : opcode == kOpTexCoord ? texCoord : color; }
};

float* __glPackVertexAttribs(float* out, const RunAttribs& values, uint32_t attribs) {
    // Sizes are the differences between offsets, so an absent part copies nothing: with RGBA
    // colour and texture coordinates alone, the offsets are 4, 4 and 8.
    const PackedLayout layout(attribs);
    out = std::copy_n(values.color, layout.normal, out);
    out = std::copy_n(values.normal, layout.texCoord - layout.normal, out);
    return std::copy_n(values.texCoord, layout.position - layout.texCoord, out);
}

// The box holds pairs, least then greatest, axis by axis. The first vertex seeds both, as nothing
// has been stored there before.
void growBox(float* box, const float* position, int coordinates, bool isFirst) {
    for (int axis = 0; axis < coordinates; ++axis) {
        float &least = box[2 * axis], &greatest = box[2 * axis + 1];
        if (isFirst || position[axis] < least) least = position[axis];
        if (isFirst || position[axis] > greatest) greatest = position[axis];
    }
}

uint8_t* writeBatch(const GlContext* ctx, uint8_t* output, const GlListRecord*& record, uint32_t count,
                    uint32_t attribs, int coordinates) {
    output = writeRoutine(output, replayRoutine(ctx, batchOpcode(coordinates, ctx->format.rgbaMode, attribs)));
    auto* batch = reinterpret_cast<GlListVertexBatch*>(output);
    // Stored first because `boxFloats` reads it to decide whether a box follows.
    batch->count = count;
    float* box = reinterpret_cast<float*>(batch + 1);
    float* out = box + batch->boxFloats(coordinates);

    // A value carries over to the later vertices that do not set it again.
    RunAttribs values{};
    // Attribute records do not count, and the walk ends right behind the last vertex, leaving
    // later records to the caller.
    for (uint32_t packed = 0; packed < count; record = record->next) {
        if (coordinatesOf(record->opcode) == 0) {
            std::memcpy(values.targetOf(record->opcode), record->args(), record->argBytes);
            continue;
        }
        const float* position = argsAs<float>(record->args());
        out = std::copy_n(position, coordinates, __glPackVertexAttribs(out, values, attribs));
        if (batch->boxFloats(coordinates) != 0) growBox(box, position, coordinates, packed == 0);
        ++packed;
    }
    return reinterpret_cast<uint8_t*>(out);
}

}  // namespace

uint8_t* writeRoutine(uint8_t* output, GlReplayProc routine) {
    std::memcpy(output, &routine, sizeof routine);
    return output + sizeof routine;
}

uint8_t* writePlainEntry(const GlContext* ctx, uint8_t* output, const GlListRecord* record) {
    return std::copy_n(record->args(), record->argBytes, writeRoutine(output, replayRoutine(ctx, record->opcode)));
}

uint32_t __glPackVertexBatch(GlContext* ctx, const GlListRecord** cursor, const GlListRecord* stop, uint8_t** output,
                             uint32_t count, uint32_t attribs, Opcode vertexOpcode) {
    uint8_t* const start = *output;
    if (count > 0) {
        *output = writeBatch(ctx, start, *cursor, count, attribs, coordinatesOf(vertexOpcode));
    } else {
        for (; *cursor != stop; *cursor = (*cursor)->next) *output = writePlainEntry(ctx, *output, *cursor);
    }
    return *output - start;
}

}  // namespace sarne
