// The 2-3 tree under a name space: finding, inserting and removing leaves. Only core/names.cpp uses it.
#pragma once

#include "name_space.h"

namespace sarne {

// Tops the spare nodes up, or records GL_OUT_OF_MEMORY. After it, the nodes of one operation cannot run out.
bool __glRefillNameSpares(GlContext* ctx, GlNameSpace* space);

// A range of names only, not yet in the tree.
GlNameLeaf* newNameLeaf(GlContext* ctx, GlNameSpace* space, GLuint first, GLuint last);

// The leaf that holds the name, or, unless `exact`, the first one above it; or null.
GlNameLeaf* __glFindNameLeaf(const GlNameSpace* space, GLuint name, bool exact);
GlNameLeaf* nextNameLeaf(const GlNameSpace* space, const GlNameLeaf* leaf);

void __glInsertNameLeaf(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf);
// Needs no spare nodes, and leaves the leaf to the caller.
void __glRemoveNameLeaf(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf);

// Moves a leaf's last name, without reaching another leaf.
void setLastName(GlNameLeaf* leaf, GLuint last);

// Frees the branches and the spare nodes, and hands each leaf, highest first, to `freeLeaf`.
void freeNameTree(GlContext* ctx, GlNameSpace* space, void (*freeLeaf)(GlContext*, GlNameSpace*, GlNameLeaf*));

}  // namespace sarne
