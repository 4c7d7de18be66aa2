// The table through which every GL command enters, the immediate-mode routines that fill it, and the entry stubs.
#pragma once

#include "base.h"
#include "commands.h"

namespace sarne {

constexpr uint32_t kCoreCommandCount = 336;
constexpr uint32_t kCommandCount = 356;

struct GlDispatchTable {
    uint32_t entryCount;  // tells the loader of the core commands only
    struct Entries {
#define X(name, kind, Result, parameters) Result(GLAPIENTRY* name) parameters;
        SARNE_COMMANDS(X)
#undef X
    } entries;
    uint32_t reserved[3];
};
static_assert(sizeof(GlDispatchTable) == 1440);

// glName executes the command; __glDispatchName issues it through whatever the current context's live table holds.
#define X(name, kind, Result, parameters)  \
    Result GLAPIENTRY gl##name parameters; \
    Result GLAPIENTRY __glDispatch##name parameters;
SARNE_COMMANDS(X)
#undef X

extern const GlDispatchTable gExecDispatch;
extern const GlDispatchTable gCompileDispatch;
extern const GlDispatchTable gNoContextDispatch;

}  // namespace sarne
