// Installing dispatch tables and finding the live one.
#pragma once

#include "dispatch_table.h"

namespace sarne {

// Copies `source` over `target`, and tells the loader when that is the table it calls through.
void __glInstallDispatchTable(GlDispatchTable* source, GlDispatchTable* target);

// These two work on the calling thread's current context.
GlDispatchTable* __glGetDispatchTable();
void __glLoadNoContextTable();

GlDispatchTable* __glGetContextDispatchTable(GlContext* ctx);

}  // namespace sarne
