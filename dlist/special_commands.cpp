/*
 * Each recorder here appends an entry to the list under construction, and the matching replay
 * routine later runs that entry through the live table and returns the address just behind the
 * arguments it consumed. The two sides must therefore agree on the argument layout to the byte.
 * glEnd, glEnable and glDisable get both sides from the common plain form, while the rest spell
 * out their own. An array draw spans several entries and is either kept whole behind a guard or
 * taken out again.
 */
#include "dlist/special_commands.h"

#include "dlist/forms.h"

namespace sarne {
namespace {

using EndForm = PlainForm<opcodeOf("End"), &Slots::End>;
using EnableForm = PlainForm<opcodeOf("Enable"), &Slots::Enable>;
using DisableForm = PlainForm<opcodeOf("Disable"), &Slots::Disable>;

// The equation takes 32 bytes and the two 32-bit fields 8 more, so the struct has 40 bytes and no
// hidden gap. Recording and replay both go by its sizeof.
struct ClipPlaneArgs {
    GLdouble equation[4];
    GLenum plane;
    uint32_t padding;
};

// Vertex arrays are the client's state, which no list holds.
bool isClientArray(GLenum cap) { return inRange(cap, GL_VERTEX_ARRAY, GL_EDGE_FLAG_ARRAY); }

// Executed while it is recorded, the guard steps over nothing, since what follows it is not recorded yet.
constexpr ArrayDrawGuard kNewGuard{0};

}  // namespace

void GLAPIENTRY __glRecordBegin(GLenum mode) {
    // Indexed by the primitive mode, so the order must follow the GL values from GL_POINTS = 0 to
    // GL_POLYGON = 9; mode 5, for instance, picks kOpBeginTriangleStrip.
    static constexpr Opcode kByMode[] = {
        kOpBeginPoints,        kOpBeginLines,       kOpBeginLineLoop, kOpBeginLineStrip, kOpBeginTriangles,
        kOpBeginTriangleStrip, kOpBeginTriangleFan, kOpBeginQuads,    kOpBeginQuadStrip, kOpBeginPolygon};
    // The opcode alone carries the mode, hence no argument bytes. A mode beyond the table becomes
    // an error entry, which raises GL_INVALID_ENUM when it is replayed.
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

void recordArrayDraw(GlContext* ctx, void (*issue)(const void* draw), const void* draw) {
    GlListState& lists = ctx->lists;
    GlListBuild& build = lists.build;
    // Null while the list is still empty. It serves twice: to notice that the guard was not added,
    // and as the point to cut back to.
    GlListRecord* const before = build.lastRecord;
    const bool refusedNow = lists.mode == GL_COMPILE_AND_EXECUTE && ctx->beginMode == kInsideBegin;

    addCopiedRecord(ctx, kOpArrayDrawGuard, &kNewGuard, sizeof kNewGuard);
    if (build.lastRecord == before) return;  // no room

    // The guard has just raised the error; the draw is kept for the list, but not executed.
    if (refusedNow) lists.mode = GL_COMPILE;
    // The draw's commands append their own entries behind the guard. With the mode switched to
    // GL_COMPILE above, they are recorded without being executed.
    issue(draw);
    if (refusedNow) lists.mode = GL_COMPILE_AND_EXECUTE;

    // The draw reaches as far as its glEnd. One that could not be recorded to its end is left out whole.
    if (build.lastRecord->opcode != kOpEnd) {
        (before ? before->next : build.firstRecord) = nullptr;
        // The tail must move back together with the link, or later entries would be chained to one
        // that is no longer in the list.
        build.lastRecord = before;
    }
}

const uint8_t* __glReplayArrayDrawGuard(const uint8_t* args) {
    const ArrayDrawGuard& guard = *argsAs<ArrayDrawGuard>(args);
    const uint8_t* const draw = args + sizeof guard;
    if (currentContext()->beginMode != kInsideBegin) return draw;
    __glSetError(GL_INVALID_OPERATION);
    // Counted from behind the guard's own 4 bytes: with drawBytes = 120, replay goes on at args +
    // 124.
    return draw + guard.drawBytes;
}

void GLAPIENTRY __glRecordClipPlane(GLenum plane, const GLdouble* equation) {
    const ClipPlaneArgs args{{equation[0], equation[1], equation[2], equation[3]}, plane, 0};
    addCopiedRecord(currentContext(), opcodeOf("ClipPlane"), &args, sizeof args, true);
}

const uint8_t* __glReplayClipPlane(const uint8_t* args) {
    const ClipPlaneArgs& stored = *argsAs<ClipPlaneArgs>(args);
    liveCommands().ClipPlane(stored.plane, stored.equation);
    return args + sizeof stored;
}

void GLAPIENTRY __glRecordPrioritizeTextures(GLsizei n, const GLuint* textures, const GLclampf* priorities) {
    GlContext* ctx = currentContext();
    if (!isRecordableLength(n, sizeof *textures + sizeof *priorities)) return __glRecordInvalidValue(ctx);
    // The data holds all names, then all priorities: n = 3 gives 12 + 12 bytes. Replay finds the
    // priorities from n alone, so this order must not change.
    const uint32_t nameBytes = n * sizeof *textures, priorityBytes = n * sizeof *priorities;
    addRecordWithData(ctx, opcodeOf("PrioritizeTextures"), n, nameBytes + priorityBytes, [&](uint8_t* copy) {
        std::memcpy(copy, textures, nameBytes);
        std::memcpy(copy + nameBytes, priorities, priorityBytes);
    });
}

const uint8_t* __glReplayPrioritizeTextures(const uint8_t* args) {
    const GLsizei n = *argsAs<GLsizei>(args);
    const uint8_t* names = args + sizeof n;
    const uint8_t* priorities = names + n * sizeof(GLuint);
    liveCommands().PrioritizeTextures(n, argsAs<GLuint>(names), argsAs<GLclampf>(priorities));
    return priorities + n * sizeof(GLclampf);
}

}  // namespace sarne
