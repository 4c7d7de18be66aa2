// Power tables for specular and spot exponents, shared through a small cache in the context.
#pragma once

#include "lighting_state.h"

namespace sarne {

bool __glCreateShininessCache(GlContext* ctx);
void __glFreeShininessCache(GlContext* ctx);

// The table with one more reference, or null when memory runs out.
GlShininessTable* __glGetShininessTable(GlContext* ctx, float exponent);

// Pairs with addReference. The count is atomic, because a shared display list lends its tables to other threads.
void __glReleaseShininessTable(GlContext* ctx, GlShininessTable* table);  // ignores null

// Both hand a reference over to the holder and release the table that it had. Null means "no highlight".
void setSpecularTable(GlContext* ctx, GlMaterialTerms* terms, GlShininessTable* table);
void setSpotTable(GlContext* ctx, GlLightSource* light, GlShininessTable* table);

}  // namespace sarne
