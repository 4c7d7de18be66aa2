#include "dlist/special_commands.h"

#include "dlist/forms.h"

namespace sarne {
namespace {

using EndForm = PlainForm<opcodeOf("End"), &Slots::End>;
using EnableForm = PlainForm<opcodeOf("Enable"), &Slots::Enable>;
using DisableForm = PlainForm<opcodeOf("Disable"), &Slots::Disable>;

// Vertex arrays are the client's state, which no list holds.
bool isClientArray(GLenum cap) { return inRange(cap, GL_VERTEX_ARRAY, GL_EDGE_FLAG_ARRAY); }

}  // namespace

void GLAPIENTRY __glRecordBegin(GLenum mode) {
    static constexpr Opcode kByMode[] = {
        kOpBeginPoints,        kOpBeginLines,       kOpBeginLineLoop, kOpBeginLineStrip, kOpBeginTriangles,
        kOpBeginTriangleStrip, kOpBeginTriangleFan, kOpBeginQuads,    kOpBeginQuadStrip, kOpBeginPolygon};
    addCopiedRecord(currentContext(), mode <= GL_POLYGON ? kByMode[mode] : Opcode{kOpInvalidEnum}, nullptr, 0);
}

void GLAPIENTRY __glRecordEnd() { EndForm::record(); }

void GLAPIENTRY __glRecordEnable(GLenum cap) {
    isClientArray(cap) ? glEnableClientState(cap) : EnableForm::record(cap);
}

void GLAPIENTRY __glRecordDisable(GLenum cap) {
    isClientArray(cap) ? glDisableClientState(cap) : DisableForm::record(cap);
}

const uint8_t* __glReplayEnd(const uint8_t* args) { return EndForm::replay(args); }
const uint8_t* __glReplayEnable(const uint8_t* args) { return EnableForm::replay(args); }
const uint8_t* __glReplayDisable(const uint8_t* args) { return DisableForm::replay(args); }

}  // namespace sarne
