// Nodes do not say what they are: a node's height above the leaves does, and every walk carries it along.
#include "core/name_tree.h"

#include <algorithm>

#include "core/command.h"

namespace sarne {
namespace {

// Keeps ranges of names in a 2-3 tree. The leaves hold ranges that do not overlap, in ascending
// order and all at one depth; a branch has two or three children and two keys, the highest names
// under its first two. A search follows the keys down to one leaf, while insertion and removal
// start at a leaf and work upward through the parent pointers, splitting or merging branches. Keys
// depend on last names only, so a leaf's first name may change without touching the tree.
// Insertion relies on spare nodes topped up beforehand by __glRefillNameSpares.
GlNameBranch* asBranch(GlNameNode* node) { return static_cast<GlNameBranch*>(node); }
GlNameLeaf* asLeaf(GlNameNode* node) { return static_cast<GlNameLeaf*>(node); }

template <class Node>
Node* allocateNode(GlContext* ctx) {
    return static_cast<Node*>(ctx->allocators.alloc(ctx, sizeof(Node)));
}

template <class Node>
Node* newNode(GlContext* ctx, Node** spares, int32_t& spareCount) {
    Node* node = allocateNode<Node>(ctx);
    // The heap comes first and the spares are the reserve for when it fails. The stock is not
    // checked for being empty, which is why the refill has to come before the operation.
    return node ? node : spares[--spareCount];
}

template <class Node, int32_t kCapacity>
bool refill(GlContext* ctx, Node* (&spares)[kCapacity], int32_t& spareCount) {
    for (; spareCount < kCapacity; ++spareCount) {
        spares[spareCount] = allocateNode<Node>(ctx);
        // The count rises only after a success, so a failed refill keeps the nodes it got and a
        // later one carries on from there.
        if (!spares[spareCount]) return false;
    }
    return true;
}

GLuint highestName(GlNameNode* node, int32_t height) {
    for (; height > 0; --height) {
        GlNameNode** children = asBranch(node)->children;
        // A finished branch may lack its third child but not its second, so this walks to the
        // rightmost leaf.
        node = children[2] ? children[2] : children[1];
    }
    return asLeaf(node)->last;
}

// The children of one or two branches while they are rearranged, in name order.
struct Children {
    // Room for the three children of a full branch and the one that joins them.
    GlNameNode* nodes[4] = {};
    int32_t count = 0;
    int32_t height;  // their own

    Children(const GlNameBranch* branch, int32_t childHeight) : height(childHeight) {
        for (GlNameNode* child : branch->children) {
            if (child) nodes[count++] = child;
        }
    }

    void add(GlNameNode* node) {
        const GLuint name = highestName(node, height);
        int32_t at = count++;
        // One step of an insertion sort: adding 25 to 10, 20, 30 moves 30 up a place and puts 25
        // at index 2.
        for (; at > 0 && highestName(nodes[at - 1], height) > name; --at) nodes[at] = nodes[at - 1];
        nodes[at] = node;
    }

    void remove(GlNameNode* node) { count = std::remove(nodes, nodes + count, node) - nodes; }

    // Makes two or three of them the children of a branch.
    void giveTo(GlNameBranch* branch, int32_t first, int32_t number) const {
        for (int32_t i = 0; i < 3; ++i) {
            GlNameNode* child = branch->children[i] = i < number ? nodes[first + i] : nullptr;
            if (child) child->parent = branch;
            // The key is read from below the child, so a child that is a branch must have its own
            // children in place before it is handed to a parent.
            if (i < 2) branch->keys[i] = highestName(child, height);
        }
    }
};

// After the highest name under a node has changed.
void updateKeysAbove(GlNameNode* node, int32_t height) {
    // `height` belongs to the children of `branch` and rises with it, since highestName has to
    // know how far down the leaves are.
    for (GlNameBranch* branch = node->parent; branch; branch = branch->parent, ++height) {
        for (int i = 0; i < 2; ++i) branch->keys[i] = highestName(branch->children[i], height);
    }
}

GlNameLeaf* nearestLeaf(const GlNameSpace* space, GLuint name) {
    GlNameNode* node = space->root;
    for (int32_t height = space->depth; height > 0; --height) {
        const GlNameBranch* branch = asBranch(node);
        // The sum of two tests is the child's index. With keys 10 and 20, name 10 gives 0, 15
        // gives 1, and 25 gives 2, or 1 when there is no third child.
        node = branch->children[(name > branch->keys[0]) + (name > branch->keys[1] && branch->children[2])];
    }
    return asLeaf(node);
}

// Gives `node` the parent of `neighbour`, which has the same height. Full branches split on the way up.
void addBeside(GlContext* ctx, GlNameSpace* space, GlNameNode* neighbour, GlNameNode* node, int32_t height) {
    for (;; ++height) {
        GlNameBranch* parent = neighbour->parent;
        if (!parent) {
            // The neighbour was the root, so the tree grows at the top, which keeps all leaves at
            // one depth.
            space->root = parent = newNode(ctx, space->spareBranches, space->spareBranchCount);
            parent->children[0] = neighbour;
            ++space->depth;
        }
        Children children(parent, height);
        children.add(node);
        if (children.count <= 3) {
            children.giveTo(parent, 0, children.count);
            return updateKeysAbove(parent, height + 1);
        }
        GlNameBranch* upperHalf = newNode(ctx, space->spareBranches, space->spareBranchCount);
        // Leaves ending at 10, 20, 30 that receive 25 become 10, 20 here and 25, 30 in the new
        // branch, which the next round adds one level up.
        children.giveTo(parent, 0, 2);
        children.giveTo(upperHalf, 2, 2);
        neighbour = parent;
        node = upperHalf;
    }
}

void freeSubtree(GlContext* ctx, GlNameSpace* space, GlNameNode* node, int32_t height,
                 void (*freeLeaf)(GlContext*, GlNameSpace*, GlNameLeaf*)) {
    if (!node) return;
    if (height == 0) return freeLeaf(ctx, space, asLeaf(node));
    // Going from the right gives the highest-first order, and the children are visited before
    // their branch is freed.
    for (int i = 2; i >= 0; --i) freeSubtree(ctx, space, asBranch(node)->children[i], height - 1, freeLeaf);
    ctx->allocators.free(ctx, node);
}

}  // namespace

bool __glRefillNameSpares(GlContext* ctx, GlNameSpace* space) {
    const bool full = refill(ctx, space->spareBranches, space->spareBranchCount) &&
                      refill(ctx, space->spareLeaves, space->spareLeafCount);
    if (!full) __glSetError(GL_OUT_OF_MEMORY);
    return full;
}

GlNameLeaf* newNameLeaf(GlContext* ctx, GlNameSpace* space, GLuint first, GLuint last) {
    GlNameLeaf* leaf = newNode(ctx, space->spareLeaves, space->spareLeafCount);
    leaf->first = first;
    leaf->last = last;
    return leaf;
}

GlNameLeaf* __glFindNameLeaf(const GlNameSpace* space, GLuint name, bool exact) {
    // This is the first leaf that ends at or above the name, or the highest leaf if none does. So
    // a name beyond its end has no leaf at or above it.
    GlNameLeaf* leaf = nearestLeaf(space, name);
    return !leaf || name > leaf->last || (exact && name < leaf->first) ? nullptr : leaf;
}

GlNameLeaf* nextNameLeaf(const GlNameSpace* space, const GlNameLeaf* leaf) {
    // Without this test, last + 1 would wrap to 0 and the walk would start again at the lowest
    // leaf.
    return leaf->last == UINT32_MAX ? nullptr : __glFindNameLeaf(space, leaf->last + 1, false);
}

void __glInsertNameLeaf(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf) {
    if (space->root) {
        addBeside(ctx, space, nearestLeaf(space, leaf->last), leaf, 0);
    } else {
        space->root = leaf;
    }
}

void __glRemoveNameLeaf(GlContext* ctx, GlNameSpace* space, GlNameLeaf* leaf) {
    GlNameBranch* parent = leaf->parent;
    if (!parent) {
        space->root = nullptr;
        return;
    }
    Children left(parent, 0);
    left.remove(leaf);

    // A branch with one child gives it to a sibling and goes, which may leave the branch above with one child too.
    while (left.count == 1) {
        GlNameNode* orphan = left.nodes[0];
        GlNameBranch* above = parent->parent;
        if (!above) {
            space->root = orphan;
            orphan->parent = nullptr;
            --space->depth;
            return ctx->allocators.free(ctx, parent);
        }
        // An outer branch takes the middle one as sibling and the middle one takes the first, so
        // the two are always adjacent and their children can be put in one order.
        GlNameBranch* sibling = asBranch(above->children[above->children[1] == parent ? 0 : 1]);
        Children adopted(sibling, left.height);
        adopted.add(orphan);
        if (adopted.count == 4) {
            // The sibling splits, and the branch that would have gone takes the half on its own side.
            const bool parentIsLower = above->children[0] == parent;
            adopted.giveTo(parentIsLower ? parent : sibling, 0, 2);
            adopted.giveTo(parentIsLower ? sibling : parent, 2, 2);
            // Both branches stay, so the one above keeps its number of children and only the keys
            // need repair.
            return updateKeysAbove(parent, left.height + 1);
        }
        adopted.giveTo(sibling, 0, adopted.count);
        left = Children(above, left.height + 1);
        // The emptied branch leaves the list before it is freed; if one child is left above, the
        // loop repeats there.
        left.remove(parent);
        ctx->allocators.free(ctx, parent);
        parent = above;
    }
    left.giveTo(parent, 0, left.count);
    updateKeysAbove(parent, left.height + 1);
}

void setLastName(GlNameLeaf* leaf, GLuint last) {
    leaf->last = last;
    updateKeysAbove(leaf, 0);
}

void freeNameTree(GlContext* ctx, GlNameSpace* space, void (*freeLeaf)(GlContext*, GlNameSpace*, GlNameLeaf*)) {
    while (space->spareBranchCount) ctx->allocators.free(ctx, space->spareBranches[--space->spareBranchCount]);
    while (space->spareLeafCount) ctx->allocators.free(ctx, space->spareLeaves[--space->spareLeafCount]);
    freeSubtree(ctx, space, space->root, space->depth, freeLeaf);
}

}  // namespace sarne
