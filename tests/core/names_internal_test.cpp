// The name manager, against worked examples and against a map of single names.
#include "core/names.h"

#include <deque>
#include <map>
#include <random>

#include "context.h"
#include "tests/support/gl_window.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Tests the name manager, a tree whose leaves hold ranges of names, with or without an array of
// objects. The fixture wraps generating, binding, deleting and locking, and leaves() prints the
// tree while checking its shape. Small tests pin down how ranges split, merge and end at the
// highest name; a random run compares the tree with a std::map while allocations fail. Each Object
// counts its references and destructions, and TearDown frees the name space and requires that each
// bound object died once and that no heap is left over.
struct Object {
    int32_t refCount = 0;
    int destroyed = 0;
};

// Stands for a name that has no object of its own. It starts with one reference, so balanced locks
// and unlocks never bring it to zero, and TearDown checks that the count is 1 again.
Object gUnbound{1};

constexpr GlNameSpaceKind kKind{&gUnbound, [](GlContext*, void* object) {
                                    if (dropReference(object)) ++static_cast<Object*>(object)->destroyed;
                                }};

class Names : public testing::Test {
protected:
    GLuint generate(GLuint count) { return __glGenNames(ctx, space, count); }
    void erase(GLuint first, GLuint count) { __glDeleteNames(ctx, space, first, count); }
    // The deque keeps earlier objects at their addresses as it grows. An object whose binding
    // failed is taken out again, or TearDown would wait for a destruction that cannot come.
    Object* bind(GLuint name) {
        Object* object = &objects.emplace_back();
        if (__glBindName(ctx, space, name, object)) return object;
        objects.pop_back();
        return nullptr;
    }

    // Null for a name without an object of its own.
    Object* lookUp(GLuint name) {
        void* object = __glLockName(ctx, space, name);
        __glUnlockName(ctx, space, object);
        return object == &gUnbound ? nullptr : static_cast<Object*>(object);
    }

    // "1-41 *42-57": a star marks a leaf with objects. Checks the tree's shape on the way.
    std::string leaves() {
        text_.clear();
        next_ = 0;
        if (space->root) walk(space->root, nullptr, space->depth);
        return text_;
    }

    void TearDown() override {
        __glFreeNameSpace(ctx, space);
        EXPECT_EQ(host::heapUsage(), heapBefore);
        EXPECT_EQ(gUnbound.refCount, 1);
        for (const Object& object : objects) ASSERT_EQ(object.destroyed, 1);
    }

    GlWindow window{{.width = 8, .height = 8}};
    GlContext* ctx = currentContext();
    // Must stay above space: members are initialised in the order of declaration, and this reading
    // has to be taken before the name space allocates.
    host::HeapUsage heapBefore = host::heapUsage();
    GlNameSpace* space = __glNewNameSpace(ctx, &kKind);
    std::deque<Object> objects;

private:
    void walk(const GlNameNode* node, const GlNameBranch* parent, int height) {
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->parent, parent);
        if (height == 0) {
            const auto* leaf = static_cast<const GlNameLeaf*>(node);
            ASSERT_TRUE(next_ <= leaf->first && leaf->first <= leaf->last);
            // Widened to 64 bits, since one past 0xFFFFFFFF would wrap to 0 and let a misplaced
            // leaf pass the order check.
            next_ = leaf->last + uint64_t{1};
            text_ += (text_.empty() ? "" : " ") + std::string(leaf->objects ? "*" : "") + std::to_string(leaf->first) +
                     "-" + std::to_string(leaf->last);
            return;
        }
        const auto* branch = static_cast<const GlNameBranch*>(node);
        for (int i = 0; i < 2; ++i) {
            walk(branch->children[i], branch, height - 1);
            // A key is the last name below its child: after the leaf 1-41, next_ is 42 and the key
            // must be 41. Two children are required, and the third is optional and has no key.
            ASSERT_EQ(branch->keys[i], next_ - 1);
        }
        if (branch->children[2]) walk(branch->children[2], branch, height - 1);
    }

    std::string text_;
    uint64_t next_;
};

// Binding 50 gives objects to the 16 names from 50 - 8 to 50 + 7. Near the start the window slides
// to 1-16, near the end it is cut to 87-100, and a range of 20 is taken whole. Erasing 1000 names
// empties the tree for the next case.
TEST_F(Names, BindingCutsAWindowOutOfARange) {
    const struct {
        GLuint reserved, bound;
        const char* leaves;
    } cases[] = {
        {100, 50, "1-41 *42-57 58-100"}, {100, 5, "*1-16 17-100"}, {100, 95, "1-86 *87-100"}, {20, 10, "*1-20"}};
    for (const auto& c : cases) {
        EXPECT_EQ(generate(c.reserved), 1u);
        bind(c.bound);
        EXPECT_EQ(leaves(), c.leaves);
        erase(1, 1000);
    }
}

// Erasing 21 names from 40 leaves the gap 40-60. A request for 22 does not fit and goes to 101,
// while one for 21 fills the gap and joins everything into 1-122.
TEST_F(Names, GeneratingTakesTheFirstGapThatFitsAndMerges) {
    EXPECT_EQ(generate(3), 1u);
    EXPECT_EQ(generate(97), 4u);
    erase(40, 21);
    EXPECT_EQ(leaves(), "1-39 61-100");
    EXPECT_EQ(generate(22), 101u);
    EXPECT_EQ(generate(21), 40u);
    EXPECT_EQ(leaves(), "1-122");
    erase(1, 10);
    EXPECT_EQ(generate(4), 7u);  // the range above stretches down
}

TEST_F(Names, ArraysMergeUpTo1024Names) {
    for (GLuint name = 1; name <= 1030; ++name) bind(name);
    EXPECT_EQ(leaves(), "*1-1024 *1025-1030");
}

// After the first call only two names are free, so a request for three fills the array with zeros
// and records no error, while a request for two succeeds. The last erase runs past the highest
// name and must stop there instead of wrapping to low names.
TEST_F(Names, NothingWrapsAtTheHighestName) {
    EXPECT_EQ(generate(0xFFFFFFFD), 1u);
    GLuint names[3] = {9, 9, 9};
    __glGenNameArray(ctx, space, 3, names);
    EXPECT_EQ(std::vector(names, names + 3), (std::vector<GLuint>{0, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(generate(2), 0xFFFFFFFE);
    bind(0xFFFFFFFF);
    erase(100, 0xFFFFFFFF);
    EXPECT_EQ(leaves(), "1-99");
}

// Five list types spell the same name 0x010203: bytes are joined with the highest first, -1 is
// added to base 0x010204, and 3.9 is cut to 3 on base 0x010200. The sixth reads name 1, which has
// no object, and GL_DOUBLE is no list type.
TEST_F(Names, ALockedObjectOutlivesItsName) {
    Object* object = bind(0x010203);
    const auto lock = [&](GLenum type, GLuint base, const void* name) {
        void* locked = nullptr;
        __glLockNameList(ctx, space, 1, type, base, name, &locked);
        return locked;
    };
    const GLubyte bytes[] = {0, 1, 2, 3};
    const GLbyte minusOne = -1;
    const GLfloat fraction = 3.9f;
    void* const locked[] = {
        lock(GL_4_BYTES, 0, bytes),         lock(GL_3_BYTES, 0, bytes + 1),      lock(GL_2_BYTES, 0x010000, bytes + 2),
        lock(GL_BYTE, 0x010204, &minusOne), lock(GL_FLOAT, 0x010200, &fraction), lock(GL_UNSIGNED_BYTE, 0, bytes + 1)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(locked[i], object) << i;
    EXPECT_EQ(locked[5], &gUnbound);
    EXPECT_EQ(lock(GL_DOUBLE, 0, bytes), nullptr);

    erase(0x010203, 1);
    // The five locks still hold the object after its name is gone; releasing the last of them
    // destroys it.
    EXPECT_EQ(object->destroyed, 0);
    __glUnlockNameList(ctx, space, 6, locked);
    EXPECT_EQ(object->destroyed, 1);
}

TEST_F(Names, RandomOperationsWithFailingAllocationsMatchAMap) {
    constexpr GLuint kRange = 1500;
    std::mt19937 random = seededEngine(1);
    std::map<GLuint, Object*> model;
    int deepest = 0, refusals = 0;
    for (int step = 0; step < 4000; ++step) {
        if (random() % 8 == 0) host::failAllocation(random() % 3, 1 + random() % 5);
        const GLuint name = 1 + random() % kRange;
        const GLuint count = 1 + random() % (step % 500 < 400 ? 3 : 80);  // the tree grows and shrinks by turns
        const int operation = random() % 8;
        if (operation == 0) {
            // A count of 3 asks for 9 % 50 + 1 = 10 names, and the loop adds the same ten to the
            // model. A first name of 0 means that the request failed, and nothing is added.
            const GLuint first = generate(count * count % 50 + 1);
            for (GLuint i = 0; first && i <= count * count % 50; ++i)
                ASSERT_TRUE(model.emplace(first + i, nullptr).second);
        } else if (operation < 5) {
            if (Object* object = bind(name)) model[name] = object;
        } else {
            // A deletion that runs out of memory has released the objects, and keeps the names.
            erase(name, count);
            // Peeks at the pending error without clearing it, because glGetError below still has
            // to count it.
            const bool kept = ctx->pendingError == GL_OUT_OF_MEMORY;
            for (GLuint i = name; i < name + count; ++i) kept ? void(model.at(i) = nullptr) : void(model.erase(i));
        }
        refusals += glGetError() == GL_OUT_OF_MEMORY;
        host::clearFaults();
        deepest = std::max(deepest, space->depth);
        if (step % 40 != 0) continue;

        // Called only for the shape checks it makes; the text is dropped.
        leaves();
        for (GLuint i = 0; i < 2 * kRange; ++i) {
            ASSERT_EQ(__glIsName(space, i), model.contains(i)) << step << ": " << i;
            ASSERT_EQ(lookUp(i), model.contains(i) ? model[i] : nullptr) << step << ": " << i;
        }
    }
    // Makes sure that the run really grew a deep tree and met enough failed allocations to be
    // worth something.
    EXPECT_GE(deepest, 5);
    EXPECT_GT(refusals, 20);
}

}  // namespace
}  // namespace sarne::test
