// Making, calling, sharing and deleting lists, and what they do with errors and with too little memory.
#include <numeric>

#include "tests/dlist/list_helpers.h"

namespace sarne::test {
namespace {

std::vector<int> tokensOfList(GLuint list) {
    return tokensOf([&] { glCallList(list); });
}

void defineTokenList(GLuint list, int token) {
    compile(list, [&] { glPassThrough(token); });
}

class Lists : public testing::Test {
protected:
    GlWindow window{{.width = 8, .height = 8}};
};

TEST_F(Lists, BadManagementCallsGiveTheirErrors) {
    // The rows run in order in one context. Only row four completes a list: its inner glNewList is
    // refused, but list 1 is still made, so glIsList(1) holds after the loop and 2 stays free.
    const std::pair<void (*)(), GLenum> cases[] = {
        {[] { glNewList(0, GL_COMPILE); }, GL_INVALID_VALUE},
        {[] { glNewList(1, GL_RENDER); }, GL_INVALID_ENUM},
        {[] { glEndList(); }, GL_INVALID_OPERATION},
        {[] { compile(1, [] { glNewList(2, GL_COMPILE); }); }, GL_INVALID_OPERATION},
        {[] { glCallList(0); }, GL_INVALID_VALUE},
        {[] { glCallLists(-1, GL_INT, nullptr); }, GL_INVALID_VALUE},
        {[] { glCallLists(0, GL_DOUBLE, nullptr); }, GL_INVALID_ENUM},
        {[] { EXPECT_EQ(glGenLists(-1), 0u); }, GL_INVALID_VALUE},
        {[] { EXPECT_EQ(glGenLists(0), 0u); }, GL_NO_ERROR},
        {[] { glDeleteLists(1, -1); }, GL_INVALID_VALUE},
    };
    for (const auto& [call, error] : cases) {
        call();
        EXPECT_EQ(glGetError(), error) << &call - &cases[0].first;
        EXPECT_EQ(getInteger(GL_LIST_MODE), 0);
    }
    EXPECT_TRUE(glIsList(1));
    EXPECT_FALSE(glIsList(2));
    EXPECT_TRUE(glIsList(glGenLists(1)));
}

// A bad argument is stored with its command: the compile raises nothing, and each call of the list
// raises the error anew. The pointers in the rows are null, so recording must not read through
// them.
TEST_F(Lists, ArgumentErrorsWaitForEveryReplay) {
    // Some counts overflow once turned into bytes: 1 << 30 floats take 2^32 bytes, which is 0 in
    // 32 bits, and 1 << 29 texture names take 2^31, which is negative as a signed int.
    const std::pair<void (*)(), GLenum> cases[] = {
        {[] { glBegin(10); }, GL_INVALID_ENUM},
        {[] { glLightf(GL_LIGHT0, GL_POSITION, 1); }, GL_INVALID_ENUM},
        {[] { glFogf(GL_FOG_COLOR, 1); }, GL_INVALID_ENUM},
        {[] { glFogfv(GL_LINEAR, nullptr); }, GL_INVALID_ENUM},
        {[] { glMateriali(GL_BACK, GL_SHININESS, 129); }, GL_INVALID_VALUE},
        {[] { glPixelMapusv(GL_PIXEL_MAP_R_TO_R, -1, nullptr); }, GL_INVALID_VALUE},
        {[] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1 << 30, nullptr); }, GL_INVALID_VALUE},
        {[] { glPrioritizeTextures(1 << 29, nullptr, nullptr); }, GL_INVALID_VALUE},
        {[] { glCallList(0); }, GL_INVALID_VALUE},
        {[] { glMap1d(GL_MAP1_INDEX, 0.5, 0.5, 1, 1, nullptr); }, GL_INVALID_VALUE},
        {[] { glTexImage1D(GL_TEXTURE_1D, 99, 3, 1, 0, GL_RGB, GL_FLOAT, nullptr); }, GL_INVALID_VALUE},
        {[] { glTexImage1D(GL_TEXTURE_1D, 0, 3, 1, 0, GL_STENCIL_INDEX, GL_FLOAT, nullptr); }, GL_INVALID_ENUM},
        {[] { glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 4096, GL_RGBA, GL_FLOAT, nullptr); }, GL_TABLE_TOO_LARGE_EXT},
        {[] { glVertex2f(0, 0), glEnd(); }, GL_INVALID_OPERATION},
    };
    for (const auto& [commands, error] : cases) {
        SCOPED_TRACE(&commands - &cases[0].first);
        compile(1, commands);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        for (int replay = 0; replay < 2; ++replay) {
            glCallList(1);
            EXPECT_EQ(glGetError(), error);
        }
    }
}

TEST_F(Lists, WhatCannotBeRecordedIsRefusedAtOnce) {
    // Row one asks for four components from a packed type that holds three. The others are too
    // large to copy: 2^32 pixels of 16 bytes make 2^36 bytes, 2^35 bits of bitmap make 2^32 bytes,
    // and so do 2^30 int names. Worked out in 32 bits, all three sizes would come to 0.
    const std::pair<void (*)(), GLenum> cases[] = {
        {[] { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, nullptr); }, GL_INVALID_OPERATION},
        {[] { glDrawPixels(1 << 16, 1 << 16, GL_RGBA, GL_FLOAT, ""); }, GL_OUT_OF_MEMORY},
        {[] { glBitmap(1 << 20, 1 << 15, 0, 0, 0, 0, reinterpret_cast<const GLubyte*>("")); }, GL_OUT_OF_MEMORY},
        {[] { glCallLists(1 << 30, GL_INT, ""); }, GL_OUT_OF_MEMORY},
    };
    for (const auto& [commands, error] : cases) {
        compile(1, commands);
        EXPECT_EQ(glGetError(), error);
        glCallList(1);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
}

// Executing glBegin really opens a primitive, so the table command fails during the compile. Had
// it been kept, it would fail again at the replay, and the last check would see
// GL_INVALID_OPERATION.
TEST_F(Lists, AColorTableInsideAnExecutedPrimitiveIsNotRecorded) {
    const auto misplacedTable = [] { glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 1, GL_RGB, GL_BYTE, "abc"); };
    compile(
        1, [&] { glBegin(GL_POINTS), misplacedTable(), glEnd(); }, GL_COMPILE_AND_EXECUTE);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    glCallList(1);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The commands become errors only because their list is called between glBegin and glEnd. The
// refusal must not drop vertices already gathered: two come before the call and one after, and
// together they make one triangle.
TEST_F(Lists, AnImageCommandRefusedInsideAPrimitiveLeavesItsVertices) {
    // Static, so the lambdas can use it without a capture and still convert to function pointers.
    // The stipple needs 32 x 32 bits, which are 128 bytes.
    static constexpr GLubyte kData[128] = {};
    void (*const commands[])() = {
        [] { glBitmap(1, 1, 0, 0, 0, 0, kData); },
        [] { glPolygonStipple(kData); },
        [] { glDrawPixels(1, 1, GL_RGB, GL_BYTE, kData); },
        [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_BYTE, kData); },
        [] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_BYTE, kData); },
        [] { glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 1, GL_RGB, GL_BYTE, kData); },
    };
    for (int drawn = 0; const auto command : commands) {
        compile(1, command);
        glBegin(GL_TRIANGLES);
        glVertex2i(0, 0), glVertex2i(1, 0), glCallList(1), glVertex2i(0, 1);
        glEnd();
        glFinish();
        EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
        ASSERT_EQ(host::engine().counts().triangles, ++drawn);
    }
}

TEST_F(Lists, AReplayedPaletteTakesEffectAndANullSubImageStoresNothing) {
    // The one texel holds index 1, so only the second entry of each table shows. The blue array
    // has one entry because it replaces entry 1 alone.
    const GLubyte index[] = {1}, red[] = {0, 0, 0, 255, 0, 0}, green[] = {0, 0, 0, 0, 255, 0}, blue[] = {0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 1, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, index);
    glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 2, GL_RGB, GL_UNSIGNED_BYTE, red);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    compile(1, [] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nullptr); });
    compile(2, [&] { glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 2, GL_RGB, GL_UNSIGNED_BYTE, green); });
    compile(3, [&] { glColorSubTableEXT(GL_TEXTURE_2D, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, blue); });
    for (GLuint list = 0; const Rgba expected : {Rgba{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}) {
        glCallList(++list);
        glRecti(-1, -1, 1, 1);
        EXPECT_LE(colorDistance(window.read().at(4, 4), expected), 9) << list;
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(Lists, ClientStateAndProxyImagesActAtOnceButProxyTablesAreRecorded) {
    GLint imageWidth = 0, tableWidth = 0;
    compile(1, [&] {
        glEnable(GL_VERTEX_ARRAY);
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_BYTE, nullptr);
        glColorTableEXT(GL_PROXY_TEXTURE_2D, GL_RGB, 8, GL_RGB, GL_BYTE, nullptr);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &imageWidth);
        glGetColorTableParameterivEXT(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, &tableWidth);
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_EQ(getInteger(GL_LIST_INDEX), 1);
    });
    // The queries ran during the compile: the proxy image had already answered 16, while the proxy
    // table was only recorded and gets its width of 8 at the replay below.
    EXPECT_EQ(std::pair(imageWidth, tableWidth), std::pair(16, 0));
    EXPECT_EQ(host::tableChanges(), 2);

    glDisable(GL_VERTEX_ARRAY);
    glCallList(1);
    glGetColorTableParameterivEXT(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, &tableWidth);
    EXPECT_EQ(tableWidth, 8);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(Lists, IntegersAreConvertedByTheGlRule) {
    struct Case {
        void (*command)();
        GLenum state;
        std::array<GLfloat, 4> expected;
    };
    // Unsigned values are divided by their maximum: 128 / 255 = 0.50196. Signed ones use (2c + 1)
    // / (2^b - 1), so the byte -128 gives -1 and zero gives 1 / 255, not 0. The comparison is
    // exact: the largest unsigned int must give the float five steps above 1.
    const Case cases[] = {
        {[] { glColor3ub(255, 0, 128); }, GL_CURRENT_COLOR, {1, 0, 0.50196081f, 1}},
        {[] { glColor3b(-128, 127, 0); }, GL_CURRENT_COLOR, {-1, 1, 0.0039215689f, 1}},
        {[] { glColor4ui(0, 0, 0, 4294967295u); }, GL_CURRENT_COLOR, {0, 0, 0, std::bit_cast<float>(0x3F800005)}},
        {[] { glNormal3s(0, 0, 0); }, GL_CURRENT_NORMAL, {0.000015259022f, 0.000015259022f, 0.000015259022f, 0}},
        {[] { glTexCoord1i(3); }, GL_CURRENT_TEXTURE_COORDS, {3, 0, 0, 1}},
    };
    for (const auto& [command, state, expected] : cases) {
        // Cleared first because GL_CURRENT_NORMAL writes three values, and the fourth is compared
        // as 0.
        std::array<GLfloat, 4> values{};
        compile(1, command);
        glCallList(1);
        glGetFloatv(state, values.data());
        EXPECT_EQ(values, expected);
    }
}

TEST_F(Lists, RecursionEndsAtTheNestingLimitAndTheNextCallWorks) {
    // Each level calls the list twice, so skipping just the call that is too deep would let the
    // tokens double per level, towards 2^64. Reaching the limit must end the whole outer call,
    // leaving one token for each of the 64 levels.
    compile(1, [] { glPassThrough(1), glCallList(1), glCallList(1); });
    EXPECT_EQ(tokensOfList(1).size(), 64u);
    const auto callTwice = [] { glCallList(1), glCallLists(1, GL_BYTE, "\1"); };
    // Three outer calls are counted, two executed during the compile and one after it. Each must
    // start again from depth zero to give its 64.
    EXPECT_EQ(tokensOf([&] { compile(2, callTwice, GL_COMPILE_AND_EXECUTE), glCallList(1); }).size(), 3 * 64u);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(Lists, NamesOfEveryTypeAddTheBaseWhenTheyAreCalled) {
    for (int list = 1; list <= 300; ++list) defineTokenList(list, list);
    // Runs the names from a list and then directly, expecting equal tokens. The list goes first
    // because its glListBase also sets the base for the direct calls. The closing 0, which no
    // called list passes, proves that execution goes on after the names.
    const auto called = [](GLuint base, GLsizei count, GLenum type, const void* names) {
        compile(1000, [&] { glListBase(base), glCallLists(count, type, names), glPassThrough(0); });
        std::vector<int> tokens = tokensOfList(1000);
        EXPECT_EQ(tokensOf([&] { glCallLists(count, type, names), glPassThrough(0); }), tokens);
        tokens.pop_back();
        return tokens;
    };
    const GLfloat fraction = 2.7f;
    // The high byte comes first: 1 * 256 + 2 = 258, plus the base 3.
    EXPECT_EQ(called(3, 1, GL_2_BYTES, "\1\2"), std::vector{261});
    // The middle name is 65536, which has no list and is skipped without stopping the rest.
    EXPECT_EQ(called(0, 3, GL_3_BYTES, "\0\1\0\1\0\0\0\0\7"), (std::vector{256, 7}));
    EXPECT_EQ(called(10, 1, GL_FLOAT, &fraction), std::vector{12});
    // GL_BYTE is signed, so 0xFF is -1, and 5 - 1 = 4.
    EXPECT_EQ(called(5, 1, GL_BYTE, "\xFF"), std::vector{4});

    std::vector<int> names(300);
    std::iota(names.begin(), names.end(), 1);
    EXPECT_EQ(called(0, names.size(), GL_INT, names.data()), names);
}

TEST_F(Lists, TheOldListRunsUntilGlEndListReplacesIt) {
    defineTokenList(1, 10);
    // List 2 does not exist and adds nothing, while list 1 still has its old definition and gives
    // 10. Afterwards the new list 1 only calls list 2 and itself, recursing to the nesting limit
    // without a token.
    EXPECT_EQ(tokensOf([] {
                  compile(
                      1, [] { glCallList(2), glCallList(1); }, GL_COMPILE_AND_EXECUTE);
              }),
              std::vector{10});
    EXPECT_TRUE(tokensOfList(1).empty());
}

TEST_F(Lists, SharedListsAreSeenByBothAndOutliveTheGiver) {
    const host::HeapUsage before = host::heapUsage();
    const HGLRC giver = wglCreateContext(window.dc), taker = wglCreateContext(window.dc);
    wglMakeCurrent(window.dc, giver);
    compile(1, [] { glPassThrough(10), glMaterialf(GL_FRONT, GL_SHININESS, 7); });
    EXPECT_TRUE(wglShareLists(giver, giver));

    wglMakeCurrent(window.dc, taker);
    defineTokenList(5, 50);
    EXPECT_FALSE(wglShareLists(giver, taker));  // the taker's own list would be lost
    EXPECT_TRUE(glIsList(5));
    glDeleteLists(5, 1);
    // wglShareLists is not a GL command, so it acts while list 2 is open. That list must survive
    // the change and end up shared, where the giver finds 20 and 21.
    compile(2, [&] { glPassThrough(20), wglShareLists(giver, taker), glPassThrough(21); });
    EXPECT_TRUE(wglShareLists(taker, giver));
    EXPECT_FALSE(glIsList(5));

    wglMakeCurrent(window.dc, giver);
    EXPECT_EQ(tokensOfList(2), (std::vector{20, 21}));
    glDeleteLists(2, 1);
    wglDeleteContext(giver);

    wglMakeCurrent(window.dc, taker);
    EXPECT_FALSE(glIsList(2));
    // The giver is gone, but its list must live until the last context sharing it is deleted. The
    // block count below then shows that everything was freed.
    EXPECT_EQ(tokensOfList(1), std::vector{10});
    wglDeleteContext(taker);
    EXPECT_EQ(host::heapUsage().blocks, before.blocks);
}

TEST_F(Lists, EachFailedAllocationIsReportedAndLeavesAWorkingList) {
    // With the base 1000, name 9 means list 1009, which does not exist, so these calls add no
    // tokens.
    const std::vector<GLubyte> names(300000, 9);
    const int blocksBefore = host::heapUsage().blocks;
    // Each pass moves the failure one allocation further. The -1 lets the first pass in; the loop
    // then ends after the first pass in which no allocation failed.
    for (int skip = 0, failures = -1; failures != host::failureCount(); ++skip) {
        SCOPED_TRACE(skip);
        failures = host::failureCount();
        const HGLRC context = wglCreateContext(window.dc);
        wglMakeCurrent(window.dc, context);
        defineTokenList(1, 10);

        host::failAllocation(skip);
        compile(1, [&] {
            glMaterialf(GL_FRONT, GL_SHININESS, 7);
            glMateriali(GL_BACK, GL_SHININESS, 8);
            glListBase(1000);
            glCallLists(skip == 0 ? names.size() : 0, GL_BYTE, names.data());
            glPassThrough(20);
        });
        host::clearFaults();
        const bool failed = failures != host::failureCount();
        EXPECT_EQ(glGetError(), GLenum(failed ? GL_OUT_OF_MEMORY : GL_NO_ERROR));

        // Either the old list, or the new one with its materials merged or not.
        const std::vector<int> tokens = tokensOfList(1);
        GLfloat shininess;
        glGetMaterialfv(GL_BACK, GL_SHININESS, &shininess);
        // Token 20 without shininess 8 would mean a new list that lost a command, which is wrong
        // even after a failure. Without a failure, the old token 10 is wrong too.
        EXPECT_TRUE((failed && tokens == std::vector{10}) || (tokens == std::vector{20} && shininess == 8));
        wglDeleteContext(context);
        EXPECT_EQ(host::heapUsage().blocks, blocksBefore);
    }
    EXPECT_GE(host::failureCount(), 4);
}

}  // namespace
}  // namespace sarne::test
