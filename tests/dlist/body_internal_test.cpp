// What lists are made of: opcodes, records, the arena and the flattened body.
#include <random>

#include "core/names.h"
#include "dlist/arena.h"
#include "dlist/executors.h"
#include "dlist/lists.h"
#include "dlist/materials.h"
#include "dlist/tables.h"
#include "tests/dlist/list_helpers.h"
#include "tests/support/random_run.h"
#include "tests/support/test_device.h"

namespace sarne::test {
namespace {

// Checks the stored form of display lists below the GL interface: opcode numbers, record sizes,
// the words of the finished body and the memory behind it. Commands first become records in an
// arena, and closing the list flattens these into a body of 32-bit words, in which replay routines
// are followed by their arguments. The ListBody tests compile list 1 and compare that body word by
// word, or call the list to see that its entries join up. Others drive the arena and the hooks
// directly.
static_assert(opcodeOf("Bitmap") == 4 && kOpColor == 15 && opcodeOf("End") == 22 && kOpIndex == 24 && kOpNormal == 29);
static_assert(kOpTexCoord == 61 && kOpVertex2 == 65 && kOpVertex3 == 69 && kOpVertex4 == 73);
static_assert(opcodeOf("Materialfv") == 96 && opcodeOf("Enable") == 138 && opcodeOf("EvalCoord2fv") == 152);
static_assert(opcodeOf("PixelMapfv") == 166 && opcodeOf("Viewport") == 189 && opcodeOf("Indexubv") == 207);
static_assert(kOpMergedMaterial == 1014 && batchOpcode(3, true, kAttribColor) == 1042 && kOpEndOfBatches == 1064);

// Routine addresses and floats both occupy one body word, so the tests rely on 32-bit pointers.
// Floats are compared by their bits, not their value.
uint32_t word(GlReplayProc routine) { return reinterpret_cast<uint32_t>(routine); }
uint32_t word(float value) { return std::bit_cast<uint32_t>(value); }

class ListBody : public testing::Test {
protected:
    // Returns the flattened body of list 1, found through its name. The list still owns the
    // memory: the pointer is good until list 1 is compiled again or deleted.
    template <class Commands>
    const uint32_t* compile(Commands commands) {
        test::compile(1, commands);
        void* list = __glLockName(ctx, ctx->lists.names, 1);
        __glUnlockName(ctx, ctx->lists.names, list);
        return argsAs<uint32_t>(static_cast<GlListObject*>(list)->body);
    }

    GlWindow window{{.width = 8, .height = 8}};
    // Members are initialised in order of declaration, so this has to follow the window that makes
    // a context current.
    GlContext* ctx = currentContext();
};

TEST_F(ListBody, RecordsHaveTheirOpcodesSizesAndAlignment) {
    // Static, because the captureless lambdas below could not refer to a local array.
    static constexpr GLdouble kZeros[32] = {};
    // Each row gives the command, its opcode, its argument bytes and whether these need 8-byte
    // alignment. Sizes are whole words: three shorts take 6 bytes, padded to 8. In glClipPlane, 4
    // bytes for the plane and 4 of padding precede 32 bytes of doubles, 40 in all. glMap2d stores
    // 2 x 4 points of three floats, 96 bytes, behind 28 bytes of other arguments.
    const std::tuple<void (*)(), int, uint32_t, bool> cases[] = {
        {[] { glColor3b(1, 2, 3); }, 15, 16, false},
        {[] { glVertex2d(1, 2); }, 65, 8, false},
        {[] { glRasterPos3s(1, 2, 3); }, 39, 8, false},
        {[] { glRectdv(kZeros, kZeros); }, 44, 32, true},
        {[] { glIndexub(200); }, 207, 4, false},
        {[] { glClipPlane(GL_CLIP_PLANE0, kZeros); }, 76, 40, true},
        {[] { glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45); }, 86, 12, false},
        {[] { glTexGend(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); }, 115, 16, true},
        {[] { glColorMask(1, 0, 1, 0); }, 133, 4, false},
        {[] { glMapGrid1d(10, 0, 1); }, 145, 24, true},
        {[] { glMap2d(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 4, kZeros); }, 143, 28 + 4 * 24, false},
        {[] { glPixelMapusv(GL_PIXEL_MAP_R_TO_R, 3, reinterpret_cast<const GLushort*>(kZeros)); }, 168, 16, false},
        {[] { glBitmap(9, 3, 0, 0, 0, 0, reinterpret_cast<const GLubyte*>(kZeros)); }, 4, 40, false},
        {[] { glBegin(GL_QUADS); }, 1009, 0, false},
        {[] { __glRecordError(currentContext(), GL_INVALID_OPERATION); }, 1012, 0, false},
    };
    compile([&] {
        for (const auto& [command, opcode, bytes, align8] : cases) {
            command();
            // Has to be read straight after the command, as the next one makes a new last record.
            const GlListRecord& record = *ctx->lists.build.lastRecord;
            EXPECT_EQ(std::tuple(record.opcode, record.argBytes, record.align8), std::tuple(opcode, bytes, align8));
        }
    });
}

TEST_F(ListBody, ReservedOpcodesTakeNoArguments) {
    const uint8_t args[1] = {};
    // A replay routine returns the position behind its arguments, so getting the same pointer back
    // means that it consumed nothing.
    for (const Opcode opcode : {190, 191, 195, 196, 197}) EXPECT_EQ(replayRoutine(ctx, opcode)(args), args);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(replayRoutine(ctx, 1013)(args), args);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});

    // With this table in place, 10014 selects entry 14, the same one that 1014 selects in the 1000
    // range.
    ctx->lists.replayTable10000 = gListReplayTable1000;
    EXPECT_EQ(replayRoutine(ctx, 10014), __glReplayMergedMaterial);
}

TEST_F(ListBody, APrimitiveIsBeginOneBatchAndAnEndThatTheBatchPerforms) {
    const uint32_t* body = compile([] { issuePrimitive(GL_TRIANGLES, 9, 3, kWithColor); });
    // Three words come first: the begin routine, the batch routine and the vertex count. Each
    // vertex then takes 7 words, four of colour and three of position, so the end entry is at 3 +
    // 63 = 66.
    const uint32_t* end = body + 3 + 9 * 7;
    EXPECT_EQ(std::vector(body, body + 3),
              (std::vector{word(__glReplayBeginTriangles), word(__glReplayVertexBatch3Rgba), 9u}));
    EXPECT_EQ(std::vector(end, end + 2), (std::vector{word(__glReplayEnd), word(__glListBodyEnd)}));

    glCallList(1);
    // From here a replay that reached the live glEnd would fail the test. The primitive must still
    // be closed afterwards, which beginMode confirms.
    ctx->liveDispatch.entries.End = []() GLAPIENTRY { ADD_FAILURE() << "the live glEnd ran"; };
    glCallList(1);
    EXPECT_EQ(ctx->beginMode, kOutsideBegin);
}

TEST_F(ListBody, OnlyRunsOfMoreThan24VerticesCarryABox) {
    const auto run = [&](int count) {
        return compile([&] {
            for (int i = 0; i < count; ++i) glVertex2i(i + 1, 7 - i % 10);
        });
    };
    // Without a box the vertices follow the routine and the count at once: 2 + 24 x 2 = 50.
    EXPECT_EQ(run(24)[2 + 24 * 2], word(__glListBodyEnd));
    const uint32_t* body = run(25);
    // The box is stored as minimum x, maximum x, minimum y, maximum y. x runs from 1 to 25, and y
    // from 7 - 9 = -2 to 7.
    EXPECT_EQ(std::vector(body + 2, body + 6), (std::vector{word(1.f), word(25.f), word(-2.f), word(7.f)}));
    EXPECT_EQ(body[6 + 25 * 2], word(__glListBodyEnd));

    for (const int coordinates : {3, 4}) {
        body = compile([&] {
            for (int i = 0; i < 25; ++i) issueVertex(i, 25, coordinates, 0);
        });
        // The box takes two words per coordinate, as much as two more vertices: for three
        // coordinates the body ends at 2 + 27 x 3 = 83.
        EXPECT_EQ(body[2 + (2 + 25) * coordinates], word(__glListBodyEnd));
    }
}

TEST_F(ListBody, DoublesArePaddedOntoEightByteBoundaries) {
    // The pad moves the routine to word 1 and its doubles to word 2, an 8-byte boundary. In the
    // next case glPushMatrix fills word 0, so no pad is needed.
    EXPECT_EQ(compile([] { glRasterPos2d(1, 2); })[0], word(__glSkipPadEntry));
    EXPECT_EQ(compile([] { glPushMatrix(), glRasterPos2d(1, 2); })[1], word(gListReplayTable[32]));
    EXPECT_EQ(compile([] {}), nullptr);
}

// The sanitizer sees a word written behind the body; running it shows that the entries join up.
TEST_F(ListBody, RandomMixesFitTheirBody) {
    std::mt19937 random = seededEngine(1);
    void (*const commands[])() = {[] { glVertex2f(0, 0); },
                                  [] { glVertex3f(0, 0, 0); },
                                  [] { glColor3f(1, 0, 0); },
                                  [] { glNormal3f(0, 0, 1); },
                                  [] { glIndexf(1); },
                                  [] { glClearDepth(1); },
                                  [] { glEdgeFlag(1); },
                                  [] { glLoadIdentity(); },
                                  [] {
                                      // One more than 24, so that bodies with a box are part of
                                      // the mix.
                                      for (int i = 0; i < 25; ++i) glVertex4f(0, 0, 0, 1);
                                  }};
    for (int list = 0; list < 300; ++list) {
        compile([&] {
            for (int i = random() % 12; i > 0; --i) commands[random() % std::size(commands)]();
            // Comes last and differs from list to list, so the value is current afterwards only if
            // the replay got through everything before it.
            glListBase(list);
        });
        glCallList(1);
        ASSERT_EQ(getInteger(GL_LIST_BASE), list);
    }
}

TEST_F(ListBody, ARunOfMaterialsIsOneEntryThatHoldsItsTables) {
    const GLfloat diffuse[] = {0.1f, 0.2f, 0.3f, 0.4f};
    const uint32_t* body = compile([&] {
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10);
    });
    // The table's address is not known beforehand. Using the word in both places below also checks
    // that the two faces share one table.
    const uint32_t tableWord = body[8];
    // Each face has its own section: the face, a mask, then the values. The front's 0x12 covers
    // diffuse and shininess, the back's 0x10 shininess alone. A zero in place of a face ends the
    // entry.
    EXPECT_EQ(std::vector(body, body + 15),
              (std::vector<uint32_t>{word(__glReplayMergedMaterial), GL_FRONT, 0x12, word(0.1f), word(0.2f), word(0.3f),
                                     word(0.4f), word(10.f), tableWord, GL_BACK, 0x10, word(10.f), tableWord, 0,
                                     word(__glListBodyEnd)}));
    const auto* table = reinterpret_cast<const GlShininessTable*>(tableWord);
    // Read before the deletion, which gives back one reference for each of the two faces.
    const int references = table->refCount;
    glDeleteLists(1, 1);
    EXPECT_EQ(table->refCount, references - 2);
}

TEST_F(ListBody, TheArenaPadsRequestsAndKeepsOneBlock) {
    GlListArena* arena = __glCreateListArena(ctx);
    // Counted with the arena and its first block in place, which is the state that a reset has to
    // restore.
    const int blocks = host::heapUsage().blocks;
    // The space taken is (request / 8 + 1) x 8, so a request of 8 takes 16 and even an empty one
    // takes 8.
    for (const auto& [request, taken] : {std::pair{0u, 8u}, {1, 8}, {8, 16}, {16, 24}, {17, 24}}) {
        const uint32_t used = arena->currentBlock->used;
        __glAllocFromListArena(arena, request);
        EXPECT_EQ(arena->currentBlock->used - used, taken);
    }
    // Larger than an ordinary block of 262144 bytes, so it gets one of its own, which it fills:
    // 300000 + 8.
    __glAllocFromListArena(arena, 300000);
    EXPECT_EQ(arena->currentBlock->capacity, 300008u);

    // The full block forces a new allocation, which fails. The arena has to stay usable, so the
    // same request then succeeds in a block of ordinary size.
    host::failAllocation(1);
    EXPECT_EQ(__glAllocFromListArena(arena, 1), nullptr);
    EXPECT_NE(__glAllocFromListArena(arena, 1), nullptr);
    EXPECT_EQ(arena->currentBlock->capacity, 262144u);

    __glResetListArena(arena);
    EXPECT_EQ(host::heapUsage().blocks, blocks);
    // After the reset, allocation starts again at the beginning of the first block.
    EXPECT_EQ(__glAllocFromListArena(arena, 1), arena->firstBlock->data);
    __glDestroyListArena(arena);
}

TEST_F(ListBody, ABackEndsHooksSeeListMemoryAndRecords) {
    // Static so that the captureless hooks can append to it.
    static std::string events;
    GlListState& lists = ctx->lists;
    lists.memoryFreeHook = [](GlContext*, GlListMemory*) { events += "free "; };
    lists.memoryCreateHook = [](GlContext*, GlListMemory*) { events += "create "; };
    lists.onNewList = [](GlContext*) { events += "new "; };
    lists.onRecord = [](GlContext*, GlListRecord* record) { events += std::to_string(record->opcode); };
    // The hooks are installed before the list state is torn down and rebuilt, so that they see
    // both the release and the creation of list memory.
    __glReleaseListState(ctx);
    ASSERT_TRUE(__glInitListState(ctx));
    compile([] { glEnd(); });
    // 22 is the opcode of glEnd, the single command in the list.
    EXPECT_EQ(events, "free create new 22");
}

// Covers 3 x 16 vertex layouts in a colour-index window. As a strip of 26, the bare vertices are
// again just past the 24 that go without a box.
TEST(IndexBatches, MatchImmediateMode) {
    const GlWindow window(withFormat({Pixels::Index8}));
    for (const int coordinates : {2, 3, 4}) {
        for (unsigned attribs = 0; attribs < 16; ++attribs) {
            EXPECT_TRUE(listMatchesImmediateMode([&] { issuePrimitive(GL_LINE_STRIP, 26, coordinates, attribs); }))
                << coordinates << " coordinates, attributes " << attribs;
        }
    }
}

}  // namespace
}  // namespace sarne::test
