// What the loader learns of the dispatch tables beyond the one that DrvSetContext returns.
#pragma once

#include "dispatch_table.h"

namespace sarne {

// Passes a newly installed table to the callback that the loader gave to DrvSetContext.
void __wglNotifyProcTableChanged(GlContext* ctx, GlDispatchTable* table);

// The entry stub of an extension command, or null.
void* __wglGetProcAddress(const char* name);

}  // namespace sarne
