// A recorded command, and how it joins the open list.
#pragma once

#include "context.h"
#include "dlist/opcodes.h"

namespace sarne {

using GlListCleanupProc = void (*)(GlContext* ctx, const uint8_t* args);

// The arguments follow the header, on an 8-byte boundary.
struct GlListRecord {
    GlListRecord* next;
    GlListCleanupProc cleanup;  // runs when the finished list is destroyed; mostly null
    uint32_t argBytes;          // a multiple of 4
    Opcode opcode;
    bool align8;  // the arguments hold doubles

    uint8_t* args() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* args() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};
static_assert(sizeof(GlListRecord) == 16);

template <class Size>
constexpr Size padToWords(Size bytes) {
    return (bytes + 3) / 4 * 4;
}

template <class T>
const T* argsAs(const uint8_t* args) {
    return reinterpret_cast<const T*>(args);
}

inline GlReplayProc replayRoutine(const GlContext* ctx, Opcode opcode) {
    if (opcode < kFirstSpecialOpcode) return ctx->lists.replayTable[opcode];
    if (opcode < kFirstBackEndOpcode) return ctx->lists.replayTable1000[opcode - kFirstSpecialOpcode];
    return ctx->lists.replayTable10000[opcode - kFirstBackEndOpcode];
}

// Null, with GL_OUT_OF_MEMORY recorded, when there is no room. The size is wide so that callers need not check theirs.
GlListRecord* __glAllocListRecord(GlContext* ctx, uint64_t argBytes);

// A record's memory only comes back with the whole arena.
inline void __glFreeListRecord(GlContext*, GlListRecord*) {}

// Links the record into the open list; under GL_COMPILE_AND_EXECUTE it runs `replay` on it first.
void __glAppendListRecord(GlContext* ctx, GlListRecord* record, GlReplayProc replay);

// Records a command whose arguments `write` stores at the address it is given.
template <class Writer>
void addRecord(GlContext* ctx, Opcode opcode, uint64_t argBytes, bool holdsDoubles, Writer write) {
    GlListRecord* record = __glAllocListRecord(ctx, argBytes);
    if (!record) return;
    record->opcode = opcode;
    record->align8 = holdsDoubles;
    write(record->args());
    __glAppendListRecord(ctx, record, replayRoutine(ctx, opcode));
}

// The same for `header` followed by `dataBytes` that `writeData` stores.
template <class Header, class Writer>
void addRecordWithData(GlContext* ctx, Opcode opcode, const Header& header, uint64_t dataBytes, Writer writeData) {
    addRecord(ctx, opcode, sizeof header + padToWords(dataBytes), false, [&](uint8_t* args) {
        *reinterpret_cast<Header*>(args) = header;
        if (dataBytes != 0) writeData(args + sizeof header);
    });
}

// For arguments that are ready in memory.
void addCopiedRecord(GlContext* ctx, Opcode opcode, const void* args, uint32_t bytes, bool holdsDoubles = false);

// A command with bad arguments leaves an entry that raises its error whenever the list runs.
void __glRecordInvalidValue(GlContext* ctx);
void __glRecordInvalidEnum(GlContext* ctx);
void __glRecordInvalidOperation(GlContext* ctx);
void __glRecordTableTooLarge(GlContext* ctx);
void __glRecordError(GlContext* ctx, GLenum error);  // nothing for any other code

// The table that replay routines issue their commands through.
inline const GlDispatchTable::Entries& liveCommands() { return currentContext()->liveDispatch.entries; }

}  // namespace sarne
