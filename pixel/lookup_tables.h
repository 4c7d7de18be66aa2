// The tables that give an unsigned byte's colour or index with one look-up, transfer included.
#pragma once

#include "context.h"

namespace sarne {

// Each allocates its tables when they are absent, and returns false when it cannot.
bool __glBuildDefaultPixelTables(GlContext* ctx);
bool __glBuildColorLookupTables(GlContext* ctx, GlPixelPathState* path);
bool __glBuildIndexLookupTable(GlContext* ctx, GlPixelPathState* path);
bool __glBuildIndexToRgbaTables(GlContext* ctx, GlPixelPathState* path);

// Each points the current tables at the set that the transfer state calls for, building it first when it is stale.
bool selectColorTables(GlContext* ctx);
bool selectIndexTable(GlContext* ctx);
bool selectIndexToRgbaTables(GlContext* ctx);

void freePixelTables(GlContext* ctx);

}  // namespace sarne
