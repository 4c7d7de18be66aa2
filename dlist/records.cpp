/*
 * Turns commands into records in the list arena and joins them to the open list. A recorder
 * obtains memory, fills in the arguments and then appends the record, which in
 * GL_COMPILE_AND_EXECUTE mode also runs it. Such a run swaps the context's dispatch tables for its
 * duration, because replay routines issue commands through the live table. Bad arguments are
 * recorded as well, as entries without arguments whose opcode names the error.
 */
#include "dlist/records.h"

#include <cstring>

#include "core/command.h"
#include "core/dispatch.h"
#include "dlist/arena.h"

namespace sarne {
namespace {

// The immediate table is live while the command runs. Validation may patch it meanwhile, so it is saved again after.
void executeNow(GlContext* ctx, const GlListRecord* record, GlReplayProc replay) {
    // While a list is open the live table holds the recording routines. Without this switch a
    // replay that goes through it would record its command again.
    __glInstallDispatchTable(&ctx->savedExecDispatch, &ctx->liveDispatch);
    ctx->execDispatch = &ctx->liveDispatch;

    replay(record->args());
    ctx->lists.depth = 0;  // if that was a list call, it was the outermost

    __glInstallDispatchTable(&ctx->liveDispatch, &ctx->savedExecDispatch);
    __glInstallDispatchTable(&ctx->compileDispatch, &ctx->liveDispatch);
    ctx->execDispatch = &ctx->savedExecDispatch;
}

}  // namespace

GlListRecord* __glAllocListRecord(GlContext* ctx, uint64_t argBytes) {
    const uint64_t bytes = sizeof(GlListRecord) + argBytes;
    // The sum is made in 64 bits and checked before the arena sees it, so an oversized request
    // fails here like a full arena.
    void* memory = bytes <= kLargestListRequest ? ctx->procs.allocListArena(ctx->lists.arena, bytes) : nullptr;
    if (!memory) {
        __glSetError(GL_OUT_OF_MEMORY);
        return nullptr;
    }
    auto* record = static_cast<GlListRecord*>(memory);
    *record = {};
    // The header has just been cleared, which leaves `next` and `cleanup` null. The argument bytes
    // are the caller's to fill.
    record->argBytes = argBytes;
    return record;
}

void __glAppendListRecord(GlContext* ctx, GlListRecord* record, GlReplayProc replay) {
    ctx->lists.onRecord(ctx, record);
    if (ctx->lists.mode == GL_COMPILE_AND_EXECUTE) executeNow(ctx, record, replay);

    GlListBuild& build = ctx->lists.build;
    (build.lastRecord ? build.lastRecord->next : build.firstRecord) = record;
    build.lastRecord = record;
}

void addCopiedRecord(GlContext* ctx, Opcode opcode, const void* args, uint32_t bytes, bool holdsDoubles) {
    // The size is rounded up but only `bytes` are copied: 5 bytes take 8, and the last 3 are not
    // set here.
    addRecord(ctx, opcode, padToWords(bytes), holdsDoubles, [&](uint8_t* copy) {
        // Error entries pass a null `args`, which memcpy must not be given even for a length of
        // zero.
        if (bytes != 0) std::memcpy(copy, args, bytes);
    });
}

void __glRecordInvalidValue(GlContext* ctx) { addCopiedRecord(ctx, kOpInvalidValue, nullptr, 0); }
void __glRecordInvalidEnum(GlContext* ctx) { addCopiedRecord(ctx, kOpInvalidEnum, nullptr, 0); }
void __glRecordInvalidOperation(GlContext* ctx) { addCopiedRecord(ctx, kOpInvalidOperation, nullptr, 0); }
void __glRecordTableTooLarge(GlContext* ctx) { addCopiedRecord(ctx, kOpTableTooLarge, nullptr, 0); }

void __glRecordError(GlContext* ctx, GLenum error) {
    switch (error) {
    case GL_INVALID_VALUE: return __glRecordInvalidValue(ctx);
    case GL_INVALID_ENUM: return __glRecordInvalidEnum(ctx);
    case GL_INVALID_OPERATION: return __glRecordInvalidOperation(ctx);
    case GL_TABLE_TOO_LARGE_EXT: return __glRecordTableTooLarge(ctx);
    }
}

}  // namespace sarne
