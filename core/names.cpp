// The operations on names. They keep the ranges few, by merging neighbours, and the object arrays small, by giving
// only a window around a bound name an array.
#include "core/names.h"

#include <algorithm>
#include <cstring>

#include "core/command.h"
#include "core/name_tree.h"
#include "fpu.h"

namespace sarne {
namespace {

// Reserves names, binds objects to them, looks them up and deletes them, on top of the name tree.
// A leaf is a range of reserved names of one of two sorts: without an array it is names only, with
// one it has an object slot for each name. Generating makes or stretches ranges of the first sort,
// and binding cuts a small window out of one and gives it an array. Operations that may insert
// leaves refill the spare nodes before they change the tree. Locking adds a reference to an
// object; unlocking it or emptying its slot hands it to releaseObject.
constexpr GLuint kWindowNames = 16;       // of the array made for a first binding inside a range
constexpr GLuint kMaxMergedNames = 1024;  // of an array made by merging

bool outOfMemory() {
    __glSetError(GL_OUT_OF_MEMORY);
    return false;
}

GLuint slotCount(const GlNameLeaf* leaf) { return leaf->last - leaf->first + 1; }
void*& slotOf(const GlNameLeaf* leaf, GLuint name) { return leaf->objects[name - leaf->first]; }

void** newSlots(GlContext* ctx, const GlNameSpace* space, GLuint count) {
    auto** slots = static_cast<void**>(ctx->allocators.calloc(ctx, count, sizeof(void*)));
    // An empty slot holds the kind's default object, so emptiness is found by comparing with that,
    // not with null.
    if (slots) std::fill_n(slots, count, space->kind->defaultObject);
    return slots;
}

bool resizeSlots(GlContext* ctx, GlNameLeaf* leaf, GLuint count) {
    void* slots = ctx->allocators.realloc(ctx, leaf->objects, count * sizeof(void*));
    // On failure the leaf keeps its old array, which realloc leaves intact.
    if (slots) leaf->objects = static_cast<void**>(slots);
    return slots;
}

void emptySlots(GlContext* ctx, const GlNameSpace* space, GlNameLeaf* leaf, GLuint first, GLuint last) {
    if (!leaf->objects) return;
    for (void** slot = &slotOf(leaf, first); slot <= &slotOf(leaf, last); ++slot) {
        void* object = *slot;
        *slot = space->kind->defaultObject;
        // The slot already holds the default when releaseObject runs, and a default found in a
        // slot is not released.
        if (object != *slot) space->kind->releaseObject(ctx, object);
    }
}

void freeLeaf(GlContext* ctx, GlNameLeaf* leaf) {
    // Frees the array only. Objects still in it are not released, so the slots must have been
    // emptied or copied elsewhere first.
    ctx->allocators.free(ctx, leaf->objects);
    ctx->allocators.free(ctx, leaf);
}

// If the array cannot be made smaller, it stays as large as it was.
void shrinkLeaf(GlContext* ctx, GlNameLeaf* leaf, GLuint first, GLuint last) {
    if (leaf->objects) {
        // This has to come before `first` changes, because slotOf counts from it. Keeping 15 to 20
        // of a leaf 10 to 20 moves six slots from index 5 to index 0.
        std::memmove(leaf->objects, &slotOf(leaf, first), (last - first + 1) * sizeof(void*));
        resizeSlots(ctx, leaf, last - first + 1);
    }
    leaf->first = first;
    setLastName(leaf, last);
}

// Makes `upper` part of `lower` if they touch and are of one sort.
bool joinLeaves(GlContext* ctx, GlNameSpace* space, GlNameLeaf* lower, GlNameLeaf* upper) {
    if (!lower || !upper || upper->first != lower->last + 1 || !lower->objects != !upper->objects) return false;
    if (lower->objects) {
        const GLuint span = upper->last - lower->first;
        // The span is one less than the number of names, so 1024 names may merge and 1025 may not.
        // A refusal does no harm: the two leaves just stay apart.
        if (span >= kMaxMergedNames || !resizeSlots(ctx, lower, span + 1)) return false;
        std::copy_n(upper->objects, slotCount(upper), &slotOf(lower, upper->first));
    }
    // The upper leaf goes before the lower one takes over its last name, so that no two leaves in
    // the tree end at the same name. Its objects live on in the lower array.
    __glRemoveNameLeaf(ctx, space, upper);
    setLastName(lower, upper->last);
    freeLeaf(ctx, upper);
    return true;
}

// The leaf may be gone afterwards.
void __glMergeNameLeaves(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf) {
    // Joining upward comes first because `leaf` survives it as the lower partner. Joining downward
    // may free it.
    joinLeaves(ctx, space, leaf, nextNameLeaf(space, leaf));
    if (leaf->first > 0) joinLeaves(ctx, space, __glFindNameLeaf(space, leaf->first - 1, true), leaf);
}

void insertAndMerge(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf) {
    __glInsertNameLeaf(ctx, space, leaf);
    __glMergeNameLeaves(ctx, space, leaf);
}

// Reserves names in the gap between two leaves, either of which may be null, by stretching one of them if it can.
GLuint reserveBetween(GlContext* ctx, GlNameSpace* space, GlNameLeaf* below, GlNameLeaf* above, GLuint count) {
    const GLuint first = below ? below->last + 1 : 1;
    if (below && !below->objects) {
        setLastName(below, below->last + count);
        // If the stretch closed the gap, the two ranges now touch and can become one.
        joinLeaves(ctx, space, below, above);
        return first;
    }
    // Takes the names from the top of the gap: with `above` starting at 10, a count of 3 returns
    // 7. Keys hold last names only, so none changes. There is nothing to join, as `below` is null
    // or has an array.
    if (above && !above->objects) return above->first -= count;
    __glInsertNameLeaf(ctx, space, newNameLeaf(ctx, space, first, first + count - 1));
    return first;
}

// Gives a range of names only its array, with the object in the name's slot.
bool placeObject(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf, GLuint name, void* object) {
    leaf->objects = newSlots(ctx, space, slotCount(leaf));
    if (!leaf->objects) return outOfMemory();
    slotOf(leaf, name) = object;
    return true;
}

bool bindUnreserved(GlContext* ctx, GlNameSpace* space, GLuint name, void* object) {
    GlNameLeaf* leaf = newNameLeaf(ctx, space, name, name);
    // The array is made before the leaf enters the tree, so a failure leaves the tree as it was.
    // Without an object the name is only reserved.
    if (object && !placeObject(ctx, space, leaf, name, object)) {
        freeLeaf(ctx, leaf);
        return false;
    }
    insertAndMerge(ctx, space, leaf);
    return true;
}

// Cuts a window around the name out of a range of names only. Remainders too small to be worth a leaf go with it.
bool bindReserved(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf, GLuint name, void* object) {
    const GLuint first = leaf->first, last = leaf->last;
    // For name 100 in 1 to 1000 the window is 92 to 107, leaving 1 to 91 and 108 to 1000. For name
    // 20 it starts as 12 to 27, but 11 names below are too few for a leaf, so it becomes 1 to 27.
    // Taking the minimum of differences keeps the sums from wrapping at either end of the range.
    GLuint low = name - std::min(name - first, kWindowNames / 2);
    GLuint high = low + std::min(last - low, kWindowNames - 1);
    if (low - first < kWindowNames) low = first;
    if (last - high < kWindowNames) high = last;

    GlNameLeaf* window = leaf;
    if (low > first) {
        // The old leaf must shrink before the others go in, or two leaves would overlap. It keeps
        // the lower remainder, or the upper one if there is no lower.
        setLastName(leaf, low - 1);
        if (high < last) __glInsertNameLeaf(ctx, space, newNameLeaf(ctx, space, high + 1, last));
    } else if (high < last) {
        leaf->first = high + 1;
    }
    if (low > first || high < last) {
        window = newNameLeaf(ctx, space, low, high);
        __glInsertNameLeaf(ctx, space, window);
    }
    const bool placed = placeObject(ctx, space, window, name, object);
    // If the array could not be made, the window is still names only and this joins it to the
    // remainders again. The result is saved first because the window may be gone afterwards.
    __glMergeNameLeaves(ctx, space, window);
    return placed;
}

// Takes the names from `first` to `last`, whose slots are empty, out of the middle of a leaf.
void splitLeaf(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf, GLuint first, GLuint last) {
    // When memory is short, here or for the upper array, the leaf stays whole: the names remain
    // reserved with empty slots.
    if (!__glRefillNameSpares(ctx, space)) return;
    GlNameLeaf* upper = newNameLeaf(ctx, space, last + 1, leaf->last);
    if (leaf->objects) {
        upper->objects = newSlots(ctx, space, slotCount(upper));
        if (!upper->objects) {
            outOfMemory();
            return freeLeaf(ctx, upper);
        }
        std::copy_n(&slotOf(leaf, upper->first), slotCount(upper), upper->objects);
    }
    // Comes after the copy, since it cuts off the upper slots, and before the insertion, since
    // until then both leaves end at the same name.
    shrinkLeaf(ctx, leaf, leaf->first, first - 1);
    __glInsertNameLeaf(ctx, space, upper);
}

template <class Element>
GLuint readName(const void* names, GLsizei index, GLuint base) {
    Element element;
    // Copied bytewise because the caller's array need not be aligned for the element type.
    std::memcpy(&element, static_cast<const uint8_t*>(names) + index * sizeof element, sizeof element);
    if constexpr (std::is_floating_point_v<Element>) {
        // A double holds any 32-bit base exactly, where a float would round large ones. Base 10
        // and 2.75 give 12.
        return truncToInt64(element + static_cast<double>(base));
    } else {
        // A negative offset works by unsigned wrapping: base 100 and a GLbyte of -3 give 97.
        return base + element;
    }
}

template <int kBytes>
GLuint readBigEndianName(const void* names, GLsizei index, GLuint base) {
    const uint8_t* bytes = static_cast<const uint8_t*>(names) + index * kBytes;
    GLuint offset = 0;
    // The first byte is the most significant: bytes 1 and 2 give 1 * 256 + 2 = 258.
    for (int i = 0; i < kBytes; ++i) offset = offset << 8 | bytes[i];
    return base + offset;
}

using NameReader = GLuint (*)(const void* names, GLsizei index, GLuint base);

NameReader nameReader(GLenum type) {
    switch (type) {
    case GL_BYTE: return readName<GLbyte>;
    case GL_UNSIGNED_BYTE: return readName<GLubyte>;
    case GL_SHORT: return readName<GLshort>;
    case GL_UNSIGNED_SHORT: return readName<GLushort>;
    case GL_INT: return readName<GLint>;
    case GL_UNSIGNED_INT: return readName<GLuint>;
    case GL_FLOAT: return readName<GLfloat>;
    case GL_2_BYTES: return readBigEndianName<2>;
    case GL_3_BYTES: return readBigEndianName<3>;
    case GL_4_BYTES: return readBigEndianName<4>;
    default: return nullptr;
    }
}

}  // namespace

GlNameSpace* __glNewNameSpace(GlContext* ctx, const GlNameSpaceKind* kind) {
    auto* space = static_cast<GlNameSpace*>(ctx->allocators.alloc(ctx, sizeof(GlNameSpace)));
    if (!space) {
        outOfMemory();
        return nullptr;
    }
    space->refCount = 1;
    space->kind = kind;
    if (__glRefillNameSpares(ctx, space)) return space;
    __glFreeNameSpace(ctx, space);
    return nullptr;
}

// Does not look at refCount, so the caller decides when the last user has gone. Objects are
// released while the tree is being taken apart.
void __glFreeNameSpace(GlContext* ctx, GlNameSpace* space) {
    freeNameTree(ctx, space, [](GlContext* context, GlNameSpace* owner, GlNameLeaf* leaf) {
        emptySlots(context, owner, leaf, leaf->first, leaf->last);
        freeLeaf(context, leaf);
    });
    ctx->allocators.free(ctx, space);
}

// First fit, from name 1 upward.
GLuint __glGenNames(GlContext* ctx, GlNameSpace* space, GLuint count) {
    if (!__glRefillNameSpares(ctx, space)) return 0;
    GlNameLeaf* below = nullptr;
    for (GlNameLeaf* above = __glFindNameLeaf(space, 1, false);; below = above, above = nextNameLeaf(space, above)) {
        // The 64-bit sums keep a leaf that ends at the highest name from wrapping the gap's start
        // to 0. With leaves 1 to 4 and 8 to 9, a count of 3 fits the gap from 5, as 5 + 3 <= 8,
        // while 4 names go after 9.
        const uint64_t gapStart = below ? below->last + uint64_t{1} : 1;
        const uint64_t gapEnd = above ? above->first : UINT32_MAX + uint64_t{1};
        if (gapStart + count <= gapEnd) return reserveBetween(ctx, space, below, above, count);
        if (!above) return 0;
    }
}

void __glGenNameArray(GlContext* ctx, GlNameSpace* space, GLuint count, GLuint* names) {
    if (!names) return;
    const GLuint first = __glGenNames(ctx, space, count);
    // If no range was found, each entry becomes 0, which is not a name that __glGenNames hands
    // out.
    for (GLuint i = 0; i < count; ++i) names[i] = first ? first + i : 0;
}

bool __glBindName(GlContext* ctx, GlNameSpace* space, GLuint name, void* object) {
    GlNameLeaf* leaf = __glFindNameLeaf(space, name, true);
    // A name that already has a slot needs no new node, so this path skips the refill and cannot
    // run out of memory.
    if (leaf && leaf->objects) {
        emptySlots(ctx, space, leaf, name, name);
        if (object) slotOf(leaf, name) = object;
    } else if (!__glRefillNameSpares(ctx, space)) {
        return false;
    } else if (!leaf) {
        if (!bindUnreserved(ctx, space, name, object)) return false;
    } else if (object && !bindReserved(ctx, space, leaf, name, object)) {
        return false;
    }
    // The object begins with its reference count. It is set only after success, so a failed bind
    // leaves the object untouched.
    if (object) *static_cast<int32_t*>(object) = 1;
    return true;
}

void __glDeleteNames(GlContext* ctx, GlNameSpace* space, GLuint first, GLuint count) {
    if (count == 0) return;
    // Clamped so that a range running past the highest name ends there instead of wrapping.
    const GLuint last = first + std::min(count - 1, UINT32_MAX - first);
    // Each round removes the leaf it found or cuts it to end below `first`, so the next search
    // moves on. Deleting 5 to 12 from leaves 1 to 8 and 10 to 20 leaves 1 to 4 and 13 to 20.
    for (GlNameLeaf* leaf; (leaf = __glFindNameLeaf(space, first, false)) && leaf->first <= last;) {
        emptySlots(ctx, space, leaf, std::max(first, leaf->first), std::min(last, leaf->last));
        const bool keepsLower = leaf->first < first;
        const bool keepsUpper = leaf->last > last;
        // Only a hole in the middle of a leaf needs new memory. A leaf that reaches past `last` is
        // also the final one to visit.
        if (keepsLower && keepsUpper) return splitLeaf(ctx, space, leaf, first, last);
        if (keepsUpper) return shrinkLeaf(ctx, leaf, last + 1, leaf->last);
        if (keepsLower) {
            shrinkLeaf(ctx, leaf, leaf->first, first - 1);
        } else {
            __glRemoveNameLeaf(ctx, space, leaf);
            freeLeaf(ctx, leaf);
        }
    }
}

// True for a name that is only reserved, with no object bound to it.
bool __glIsName(const GlNameSpace* space, GLuint name) { return __glFindNameLeaf(space, name, true); }

void* __glLockName(GlContext*, GlNameSpace* space, GLuint name) {
    const GlNameLeaf* leaf = __glFindNameLeaf(space, name, true);
    void* object = leaf && leaf->objects ? slotOf(leaf, name) : nullptr;
    // The reference keeps the object alive if the name is deleted meanwhile; __glUnlockName gives
    // it back.
    if (object) addReference(object);
    return object;
}

void __glUnlockName(GlContext* ctx, GlNameSpace* space, void* object) {
    if (object) space->kind->releaseObject(ctx, object);
}

void __glLockNameList(GlContext*, GlNameSpace* space, GLsizei count, GLenum type, GLuint base, const void* names,
                      void** objects) {
    const NameReader read = nameReader(type);
    // An unknown type leaves `objects` unwritten.
    if (!read) return;
    const GlNameLeaf* leaf = nullptr;  // of the previous name: the characters of a string mostly share one
    for (GLsizei i = 0; i < count; ++i) {
        const GLuint name = read(names, i, base);
        // The remembered leaf stays valid because nothing in this loop changes the tree.
        if (!leaf || name < leaf->first || name > leaf->last) leaf = __glFindNameLeaf(space, name, true);
        // Names without an array get the default object, and a default that is not null is counted
        // like any other, so unlocking treats all entries alike.
        objects[i] = leaf && leaf->objects ? slotOf(leaf, name) : space->kind->defaultObject;
        if (objects[i]) addReference(objects[i]);
    }
}

void __glUnlockNameList(GlContext* ctx, GlNameSpace* space, GLsizei count, void* const* objects) {
    for (GLsizei i = 0; i < count; ++i) __glUnlockName(ctx, space, objects[i]);
}

}  // namespace sarne
