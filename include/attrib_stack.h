// The stacks behind glPushAttrib and glPushClientAttrib.
#pragma once

namespace sarne {

struct GlAttribStackEntry;
struct GlClientAttribStackEntry;

// One slot for each level. A slot's entry is allocated when the stack first gets that deep, and then reused.
template <class Entry>
struct GlEntryStack {
    Entry** base;
    Entry** top;  // the first slot not in use

    int depth() const { return static_cast<int>(top - base); }
};

struct GlAttribStacks {
    GlEntryStack<GlAttribStackEntry> server;
    GlEntryStack<GlClientAttribStackEntry> client;

    // A context gets its defaults at its first binding. What DrvCopyContext gave it before then waits in `received`;
    // `initial` keeps the defaults, which is what a copy from a context that was never current delivers.
    GlAttribStackEntry* received;
    GlAttribStackEntry* initial;
};

}  // namespace sarne
