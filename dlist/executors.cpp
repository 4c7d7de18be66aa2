/*
 * Replays a packed batch through the live dispatch table, one command for each attribute and
 * vertex, and returns the address of the next entry.
 */
#include "dlist/executors.h"

namespace sarne {

const uint8_t* issueBatch(const GlListVertexBatch& batch, int coordinates, uint32_t attribs) {
    const GlDispatchTable::Entries& gl = liveCommands();
    const PackedLayout layout(attribs);
    const float* packed = batch.vertices(coordinates);
    for (uint32_t i = 0; i < batch.count; ++i, packed += layout.position + coordinates) {
        // Attributes go before the vertex command, which takes the values current at that moment.
        if (attribs & kAttribColor) (attribs & kAttribIsIndex ? gl.Indexfv : gl.Color4fv)(packed);
        if (attribs & kAttribNormal) gl.Normal3fv(packed + layout.normal);
        if (attribs & kAttribTexCoord) gl.TexCoord4fv(packed + layout.texCoord);
        (coordinates == 2 ? gl.Vertex2fv : coordinates == 3 ? gl.Vertex3fv : gl.Vertex4fv)(packed + layout.position);
    }
    return reinterpret_cast<const uint8_t*>(packed);
}

}  // namespace sarne
