// The code caches, the constant pools, the layout map and the fill routine.
#include "codegen/caches.h"

#include <cstdlib>

#include "codegen/codegen.h"
#include "codegen/fill_routine.h"
#include "codegen/span_layout.h"
#include "tests/codegen/bare_context.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

struct Lookup {
    bool hit;
    uint8_t* code;
};

// Splits a small number into two parts of the cache key, so different numbers get different
// entries. A miss already claims an entry: asking again for the same key hits, though no code was
// written.
Lookup lookUp(GlContext* ctx, uint32_t key) {
    Lookup result;
    result.hit = __glOgLookupCache(&ctx->codeCaches[kSpanLoopCache], key / 2, key % 2, nullptr, &result.code);
    return result;
}

TEST(Caches, FortyKeysFitAndTheNextEvictsTheLeastRecentlyUsed) {
    BareContext ctx;
    std::vector<uint8_t*> code;
    for (uint32_t key = 0; key < 40; ++key) {
        const Lookup found = lookUp(ctx, key);
        EXPECT_FALSE(found.hit);
        // Entries are first handed out from the end of the block downwards, 16384 bytes apart: key
        // 0 gets entry 39 and key 39 gets entry 0.
        EXPECT_EQ(found.code, ctx->codeCaches[kSpanLoopCache].code.start + (39 - key) * 16384);
        code.push_back(found.code);
    }
    // This hit makes key 0 the most recently used, so key 1 is now the oldest and key 40 takes
    // over its code.
    EXPECT_TRUE(lookUp(ctx, 0).hit);
    EXPECT_EQ(lookUp(ctx, 40).code, code[1]);
    for (uint32_t key = 2; key <= 40; ++key) EXPECT_TRUE(lookUp(ctx, key).hit) << key;
    EXPECT_EQ(lookUp(ctx, 0).code, code[0]);
    EXPECT_FALSE(lookUp(ctx, 1).hit);

    __glOgFlushSetupCaches(ctx);
    EXPECT_FALSE(lookUp(ctx, 1).hit);
}

TEST(Caches, AFailedGenerationLeavesItsEntryEmptyAndTheOthersFindable) {
    BareContext ctx;
    lookUp(ctx, 1);
    // With no room at all, not even one ret fits, so the commit fails and must give up the entry
    // that the lookup claimed for key 2.
    Assembler a(ctx, lookUp(ctx, 2).code, 0);
    a.ret();
    EXPECT_FALSE(commitCacheEntry(&ctx->codeCaches[kSpanLoopCache], a));
    EXPECT_TRUE(lookUp(ctx, 1).hit);
    EXPECT_FALSE(lookUp(ctx, 2).hit);
}

TEST(Caches, TheSwitchMakesEveryLookupMissAndLeavesNoWrongKeysBehind) {
    BareContext ctx;
    uint8_t* first = lookUp(ctx, 1).code;

    setenv("__GL_DISABLE_OG_CACHE", "1", true);
    // Creating a context reads the variable again, and the result also governs lookups in the
    // older ctx. The misses below share the code of key 1, so that key has to be forgotten.
    BareContext switchedOn;
    for (uint32_t key : {1, 1, 2}) {
        const Lookup found = lookUp(ctx, key);
        EXPECT_TRUE(!found.hit && found.code == first);
    }

    setenv("__GL_DISABLE_OG_CACHE", "0", true);
    BareContext switchedOff;
    EXPECT_FALSE(lookUp(ctx, 1).hit) << "its code was overwritten";
    EXPECT_TRUE(lookUp(ctx, 1).hit);
}

TEST(Caches, CreationFailsCleanlyAtEveryAllocationAndProtectionChange) {
    BareContext ctx;
    const int blocks = BareContext::liveBlocks;
    destroyCodeGenerator(ctx);
    // Lets i allocations succeed and fails the next, moving the failure through the creation one
    // block at a time.
    for (int i = 0; i < blocks; ++i) {
        BareContext::allocationsUntilFailure = i;
        EXPECT_FALSE(createCodeGenerator(ctx)) << i;
        EXPECT_EQ(BareContext::liveBlocks, 0) << i;
    }
    host::failCall("VirtualProtect", {.skip = 2});
    EXPECT_FALSE(createCodeGenerator(ctx));
    EXPECT_EQ(BareContext::liveBlocks, 0);
    EXPECT_TRUE(createCodeGenerator(ctx));
}

TEST(Caches, ValidationInstallsTheirRoutinesAndFindsThemAgain) {
    GlWindow window(Road::Mmx);
    const GlContext* ctx = currentContext();
    const auto installed = [&](bool chain) {
        (chain ? glEnable : glDisable)(GL_STENCIL_TEST);
        // Drawing triggers validation, so the procs are read after it. The stencil test selects
        // the chain, which goes with the identity layout.
        glRectf(-1, -1, 1, 1);
        glFinish();
        const auto* fill = reinterpret_cast<const void*>(ctx->procs.fillTriangle);
        EXPECT_TRUE(liesIn(ctx->codeCaches[kTriangleSetupCache].code, fill));
        EXPECT_TRUE(liesIn(ctx->codeCaches[kSpanLoopCache].code, ctx->procs.generatedSpan));
        EXPECT_EQ(ctx->og.spanLayout->identity, chain);
        return std::pair(fill, ctx->procs.generatedSpan);
    };
    const auto inlined = installed(false), chained = installed(true);
    EXPECT_NE(inlined, chained);
    // Equal addresses show that returning to a former state found the old routines instead of
    // claiming other entries.
    EXPECT_EQ(installed(false), inlined);
    EXPECT_EQ(installed(true), chained);
}

TEST(ConstantPools, ShareValuesAndKeepFullArraysInPlace) {
    {
        BareContext ctx;
        const auto addressFor = [&](double value) {
            // The pool belongs to the context, so assemblers made one after another share its
            // constants. The operand's displacement is the constant's address.
            return reinterpret_cast<const float*>(Assembler(ctx, nullptr, 0).constant(value).displacement);
        };
        const float* half = addressFor(0.5);
        EXPECT_EQ(addressFor(0.5), half);
        EXPECT_EQ(addressFor(0.25), half + 1);
        EXPECT_NE(addressFor(0.1), addressFor(0.1)) << "no float equals it";
        // 0.5 and 0.25 took slots 0 and 1, the two copies of 0.1 slots 2 and 3, so from here value
        // i lands in slot i. Value 999 fills the first array, and the next one is made at once.
        for (int i = 4; i < 1000; ++i) EXPECT_EQ(addressFor(i), half + i);

        EXPECT_EQ(ctx->og.floatCapacity, 2000u);
        EXPECT_EQ(addressFor(0.5), ctx->og.floatPool) << "only the newest array is searched";
        EXPECT_EQ(*half, 0.5f);

        const Mem lanes = Assembler(ctx, nullptr, 0).lanes(1, 2, 3, 4);
        EXPECT_EQ(*reinterpret_cast<const uint64_t*>(lanes.displacement), 0x0004000300020001u);
    }
    EXPECT_EQ(BareContext::liveBlocks, 0);
}

TEST(ConstantPools, APoolThatCannotGrowFailsTheRoutineAndGrowsLater) {
    BareContext ctx;
    const auto stores = [&](double value, bool withMemory) {
        BareContext::allocationsUntilFailure = withMemory ? -1 : 0;
        Assembler a(ctx, nullptr, 0);
        a.constant(value);
        return a.succeeded();
    };
    // Storing the last of these fills the array. The next array cannot be had, but that must not
    // fail a routine whose own constant did fit.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(stores(i, false));
    EXPECT_TRUE(stores(7, false));
    EXPECT_FALSE(stores(1000, false));
    EXPECT_TRUE(stores(1000, true));
}

TEST(SpanLayout, PacksFieldsInOrderOfFirstUse) {
    auto map = std::make_unique<GlOgSpanLayout>();
    __glOgInitSpanLayout(map.get());
    EXPECT_EQ(__glOgPlaceSpanField(map.get(), 0x5C, 4), 0);
    EXPECT_EQ(__glOgPlaceSpanField(map.get(), 0x74, 4), 4);
    EXPECT_EQ(__glOgPlaceSpanField(map.get(), 0x5C, 4), 0);
    // The hash equals (0x5C << 14) + (0x74 << 7); the repeated field added nothing.
    EXPECT_EQ(map->hash, 0x173A00u);

    // The third field takes bytes 8 to 11, so aligning moves the next offset from 12 to 16, and
    // aligning again leaves it there.
    __glOgPlaceSpanField(map.get(), 0, 4);
    for (int twice = 0; twice < 2; ++twice) {
        __glOgAlignSpanLayout(map.get(), 8);
        EXPECT_EQ(map->nextOffset, 16);
    }
    map->identity = true;
    EXPECT_EQ(__glOgPlaceSpanField(map.get(), 0x138, 4), 0x138);
    EXPECT_EQ(map->nextOffset, 16);
}

TEST(FillRoutine, FillsExactlyItsRowsAtBothAlignments) {
    BareContext ctx;
    std::vector<uint8_t> code(kFillRoutineRoom);
    EXPECT_EQ(__glOgGenFillRect(ctx, code.data()) - code.data(), 59);
    code.resize(8);
    EXPECT_EQ(code, (std::vector<uint8_t>{0xF7, 0xC7, 0x07, 0, 0, 0, 0x74, 0x09}));

    // Word 2 of the aligned array lies on an 8-byte boundary, word 3 lies 4 bytes past one.
    for (int first : {2, 3}) {
        for (int words = 0; words <= 5; ++words) {
            // The odd pitch gives the second row the opposite alignment to the first. The last
            // argument is the gap in bytes between rows: 8 for 5 words.
            constexpr int kPitch = 7, kRows = 2;
            alignas(8) uint32_t memory[20] = {};
            ASSERT_TRUE(fillWordsWithMmx(ctx, memory + first, 0xA1B2C3D4, words, kRows, 4 * (kPitch - words)));
            for (int i = 0; i < 20; ++i) {
                const bool inside = i >= first && (i - first) / kPitch < kRows && (i - first) % kPitch < words;
                EXPECT_EQ(memory[i], inside ? 0xA1B2C3D4 : 0) << words << " words from " << first << ", word " << i;
            }
        }
    }
}

}  // namespace
}  // namespace sarne::test
