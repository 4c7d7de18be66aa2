// A context's display lists: the names it shares with other contexts, and the list that it is compiling.
#pragma once

#include "base.h"

namespace sarne {

struct GlListArena;
struct GlListObject;
struct GlListRecord;
struct GlNameSpace;

// Runs one command of a list from its arguments and returns the address behind them.
using GlReplayProc = const uint8_t* (*)(const uint8_t* args);

// Counts the contexts that share their lists.
struct GlListMemory {
    int32_t refCount;
};

// `GlListBuild::contentFlags`
constexpr uint32_t kListHasMaterials = 0x100;

// The open list: a chain of records in the arena.
struct GlListBuild {
    uint32_t contentFlags;
    GlListRecord* firstRecord;
    GlListRecord* lastRecord;
};

struct GlListState {
    GlListMemory* memory;
    GlNameSpace* names;

    // A back end's points of entry into list handling; the memory hooks may be null.
    void (*memoryCreateHook)(GlContext* ctx, GlListMemory* memory);
    void (*memoryFreeHook)(GlContext* ctx, GlListMemory* memory);
    void (*optimise)(GlContext* ctx, GlListBuild* build);
    GlListObject* (*finalise)(GlContext* ctx, GlListBuild* build);
    void (*onRecord)(GlContext* ctx, GlListRecord* record);
    void (*onNewList)(GlContext* ctx);

    // By opcode: from 0, from 1000 and from 10000.
    const GlReplayProc* replayTable;
    const GlReplayProc* replayTable1000;
    const GlReplayProc* replayTable10000;

    int32_t depth;     // of list calls
    GLenum mode;       // of the open list, else 0
    GLuint compiling;  // the open list's name, else 0
    GlListBuild build;
    GlListArena* arena;  // made by the first glNewList

    void* (*alloc)(GlContext* ctx, size_t bytes);
    void* (*realloc)(GlContext* ctx, void* block, size_t bytes);
    void (*free)(GlContext* ctx, void* block);
};

}  // namespace sarne
