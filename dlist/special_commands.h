// The small recorded commands that fit none of the common forms, and the errors of commands that were refused.
#pragma once

#include "core/command.h"
#include "dlist/records.h"

namespace sarne {

void GLAPIENTRY __glRecordBegin(GLenum mode);
void GLAPIENTRY __glRecordEnd();
void GLAPIENTRY __glRecordEnable(GLenum cap);
void GLAPIENTRY __glRecordDisable(GLenum cap);
void GLAPIENTRY __glRecordClipPlane(GLenum plane, const GLdouble* equation);
void GLAPIENTRY __glRecordPrioritizeTextures(GLsizei n, const GLuint* textures, const GLclampf* priorities);

const uint8_t* __glReplayEnd(const uint8_t* args);  // vertex batches recognise it by its address
const uint8_t* __glReplayEnable(const uint8_t* args);
const uint8_t* __glReplayDisable(const uint8_t* args);
const uint8_t* __glReplayClipPlane(const uint8_t* args);
const uint8_t* __glReplayPrioritizeTextures(const uint8_t* args);

template <GLenum mode>
const uint8_t* replayBegin(const uint8_t* args) {
    liveCommands().Begin(mode);
    return args;
}

constexpr GlReplayProc __glReplayBeginLineLoop = replayBegin<GL_LINE_LOOP>;
constexpr GlReplayProc __glReplayBeginLineStrip = replayBegin<GL_LINE_STRIP>;
constexpr GlReplayProc __glReplayBeginLines = replayBegin<GL_LINES>;
constexpr GlReplayProc __glReplayBeginPoints = replayBegin<GL_POINTS>;
constexpr GlReplayProc __glReplayBeginPolygon = replayBegin<GL_POLYGON>;
constexpr GlReplayProc __glReplayBeginTriangleStrip = replayBegin<GL_TRIANGLE_STRIP>;
constexpr GlReplayProc __glReplayBeginTriangleFan = replayBegin<GL_TRIANGLE_FAN>;
constexpr GlReplayProc __glReplayBeginTriangles = replayBegin<GL_TRIANGLES>;
constexpr GlReplayProc __glReplayBeginQuadStrip = replayBegin<GL_QUAD_STRIP>;
constexpr GlReplayProc __glReplayBeginQuads = replayBegin<GL_QUADS>;

template <GLenum error>
const uint8_t* replayError(const uint8_t* args) {
    __glSetError(error);
    return args;
}

constexpr GlReplayProc __glReplayInvalidValue = replayError<GL_INVALID_VALUE>;
constexpr GlReplayProc __glReplayInvalidEnum = replayError<GL_INVALID_ENUM>;
constexpr GlReplayProc __glReplayInvalidOperation = replayError<GL_INVALID_OPERATION>;
constexpr GlReplayProc __glReplayInvalidOperationNoCtx = replayError<GL_INVALID_OPERATION>;
constexpr GlReplayProc __glReplayTableTooLarge = replayError<GL_TABLE_TOO_LARGE_EXT>;

inline const uint8_t* replayNothing(const uint8_t* args) { return args; }

// An array draw is recorded as its glBegin, its elements and its glEnd behind a guard entry. Where the list meets an
// open primitive, the guard raises GL_INVALID_OPERATION and steps over the whole draw, as the command itself refuses to
// draw there; under GL_COMPILE_AND_EXECUTE it does so at once as well.
struct ArrayDrawGuard {
    uint32_t drawBytes;  // from behind the guard to behind the draw's glEnd; the flattener fills it in
};

const uint8_t* __glReplayArrayDrawGuard(const uint8_t* args);

// Records the guard, and then what `issue` issues through the live table: glBegin, the elements and glEnd.
void recordArrayDraw(GlContext* ctx, void (*issue)(const void* draw), const void* draw);

template <class IssueDraw>
void recordGuardedArrayDraw(GlContext* ctx, const IssueDraw& issueDraw) {
    recordArrayDraw(
        ctx, [](const void* draw) { (*static_cast<const IssueDraw*>(draw))(); }, &issueDraw);
}

constexpr GlReplayProc __glReplayReservedOp190 = replayNothing;
constexpr GlReplayProc __glReplayReservedOp191 = replayNothing;
constexpr GlReplayProc __glReplayReservedOp195 = replayNothing;
constexpr GlReplayProc __glReplayReservedOp196 = replayNothing;
constexpr GlReplayProc __glReplayReservedOp197 = replayNothing;

}  // namespace sarne
