// The names of display lists or of texture objects. Reserved names are kept as ranges in a 2-3 tree, so a million of
// them cost one leaf; a range gets an array of object pointers only where objects are bound. core/names.h has the
// operations.
#pragma once

#include "base.h"

namespace sarne {

// A named object is any record that starts with an int32_t reference count.
struct GlNameSpaceKind {
    void* defaultObject;                                  // what an unbound slot holds; may be null
    void (*releaseObject)(GlContext* ctx, void* object);  // drops a reference, and destroys the object with the last
};

// Contexts that share lists may call the same list on different threads, so the counts change atomically.
inline void addReference(void* object) { __atomic_add_fetch(static_cast<int32_t*>(object), 1, __ATOMIC_RELAXED); }

// True when that was the last reference.
inline bool dropReference(void* object) {
    return __atomic_sub_fetch(static_cast<int32_t*>(object), 1, __ATOMIC_ACQ_REL) == 0;
}

struct GlNameBranch;

struct GlNameNode {
    GlNameBranch* parent;
};

struct GlNameBranch : GlNameNode {
    GLuint keys[2];           // the highest names under the first two children
    GlNameNode* children[3];  // in name order; the third may be null
};

struct GlNameLeaf : GlNameNode {
    GLuint first, last;
    void** objects;  // one slot for each name, or null for a range of names only
};

constexpr int32_t kSpareNameBranches = 16;
constexpr int32_t kSpareNameLeaves = 3;

struct GlNameSpace {
    GlNameNode* root;  // null when no name is reserved
    int32_t depth;     // levels of branches above the leaves
    int32_t refCount;  // contexts that use it
    const GlNameSpaceKind* kind;

    // Topped up before an operation starts, so that none fails halfway for lack of a node.
    int32_t spareBranchCount, spareLeafCount;
    GlNameBranch* spareBranches[kSpareNameBranches];
    GlNameLeaf* spareLeaves[kSpareNameLeaves];
};

}  // namespace sarne
