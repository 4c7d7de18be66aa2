// A finished list: one body of entries that runs without any decoding.
#pragma once

#include "dlist/records.h"
#include "name_space.h"

namespace sarne {

// A routine, followed by its arguments; the routine knows their size.
struct GlListEntry {
    GlReplayProc routine;

    const uint8_t* args() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

// Shifts the next entry's doubles onto an 8-byte boundary.
const uint8_t* __glSkipPadEntry(const uint8_t* args);

// The last entry of a body; recognised by its address and never called.
const uint8_t* __glListBodyEnd(const uint8_t* args);

struct GlListObject {
    struct Cleanup {
        GlListCleanupProc routine;
        const uint8_t* args;  // inside the body
    };

    int32_t refCount;  // the name's, and one for each running call
    void (*destroy)(GlContext* ctx, GlListObject* list);
    void (*execute)(GlContext* ctx, GlListObject* list);
    uint8_t* body;      // null for an empty list
    int32_t partCount;  // the clean-ups, and one for the body

    Cleanup* cleanups() { return reinterpret_cast<Cleanup*>(this + 1); }
};
static_assert(sizeof(GlListObject) == 20);

// What a name without a list stands for.
extern GlListObject gEmptyList;
extern const GlNameSpaceKind gListNameKind;

// With an unwritten body and clean-ups, or null.
GlListObject* __glCreateListObject(GlContext* ctx, uint32_t bodyBytes, uint32_t cleanupCount);

}  // namespace sarne
