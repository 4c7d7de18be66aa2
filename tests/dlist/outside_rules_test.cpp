// Lists as a program written against OpenGL 1.1 alone uses them: what a compile does at once, what it keeps for
// replay, and how names, bases and errors behave when the list runs.
#include "tests/dlist/list_helpers.h"

namespace sarne::test {
namespace {

// Every test here runs once for each Road given at the end of the file, and both must pass the
// same checks.
class ListProbe : public testing::TestWithParam<Road> {
protected:
    GlWindow window{GetParam(), {.width = 8, .height = 8}};
};

TEST_P(ListProbe, CommandsThatActAtOnceAreNotKept) {
    GLint vertices[2] = {0, 0};
    GLfloat feedback[8] = {};
    glNewList(1, GL_COMPILE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_INT, 0, vertices);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    EXPECT_EQ(getInteger(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 2);
    glFeedbackBuffer(8, GL_2D, feedback);
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
    EXPECT_EQ(getInteger(GL_RENDER_MODE), GL_FEEDBACK);
    glPassThrough(5);
    EXPECT_EQ(glRenderMode(GL_RENDER), 0) << "a kept pass-through writes nothing yet";
    EXPECT_FALSE(glIsList(1)) << "a list being made for the first time is not a list yet";
    const GLuint made = glGenLists(1);
    EXPECT_NE(made, 0u);
    EXPECT_TRUE(glIsList(made));
    glDeleteLists(made, 1);
    EXPECT_FALSE(glIsList(made));
    glFlush();
    glFinish();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glEndList();

    // The client state is moved away from what the list's commands would set. The pop brings back
    // the alignment of 4 saved before it became 2. A kept command would then show in the replay as
    // alignment 2, an enabled array, size 2 or a stack depth of 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPopClientAttrib();
    glDisableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    EXPECT_EQ(tokensOf([] { glCallList(1); }), std::vector{5});
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_SIZE), 3);
    EXPECT_EQ(getInteger(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(ListProbe, NamesAreResolvedWhenTheListRuns) {
    for (int list = 1; list <= 20; ++list) compile(list, [&] { glPassThrough(list); });
    // A list that calls names through the base keeps the names but takes the base at the time it runs.
    compile(100, [] { glCallLists(2, GL_UNSIGNED_BYTE, "\1\2"); });
    glListBase(10);
    EXPECT_EQ(tokensOf([] { glCallList(100); }), (std::vector{11, 12}));
    EXPECT_EQ(tokensOf([] { glCallList(1); }), std::vector{1}) << "glCallList takes no base";
    // The base is set when the list runs, and it stays at 5 after the call returns.
    compile(101, [] { glListBase(5); });
    glCallList(101);
    EXPECT_EQ(getInteger(GL_LIST_BASE), 5);

    // A call of a list that does not exist yet calls whatever has that name later.
    compile(102, [] { glCallList(300); });
    EXPECT_TRUE(tokensOf([] { glCallList(102); }).empty());
    compile(300, [] { glPassThrough(3); });
    EXPECT_EQ(tokensOf([] { glCallList(102); }), std::vector{3});

    // Four-byte names, and the remaining integer types, after the base.
    glListBase(0);
    // The high byte comes first: the names are 0x13 = 19 and 0x012C = 300, and list 300 passes 3.
    EXPECT_EQ(tokensOf([] { glCallLists(2, GL_4_BYTES, "\0\0\0\x13\0\0\1\x2C"); }), (std::vector{19, 3}));
    const GLshort shorts[] = {-2, 4};
    const GLushort ushorts[] = {7, 301};
    const GLuint uints[] = {9, 0};
    glListBase(10);
    EXPECT_EQ(tokensOf([&] { glCallLists(2, GL_SHORT, shorts); }), (std::vector{8, 14}));
    glListBase(0);
    EXPECT_EQ(tokensOf([&] { glCallLists(2, GL_UNSIGNED_SHORT, ushorts); }), std::vector{7});
    // Name 0 is skipped here without an error, as 301 was above, although glCallList(0) by itself
    // is GL_INVALID_VALUE.
    EXPECT_EQ(tokensOf([&] { glCallLists(2, GL_UNSIGNED_INT, uints); }), std::vector{9});
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(ListProbe, StackErrorsOfAReplayAreRaisedThenAndChangeNothing) {
    compile(1, [] { glPopAttrib(); });
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glCallList(1);
    EXPECT_EQ(glGetError(), GLenum{GL_STACK_UNDERFLOW});

    compile(2, [] {
        // The stack holds 16 entries, so the last push overflows and must leave the depth at 16.
        for (int i = 0; i < 17; ++i) glPushAttrib(GL_CURRENT_BIT);
    });
    glCallList(2);
    EXPECT_EQ(glGetError(), GLenum{GL_STACK_OVERFLOW});
    EXPECT_EQ(getInteger(GL_ATTRIB_STACK_DEPTH), 16);
    for (int i = 0; i < 16; ++i) glPopAttrib();

    // The projection stack is two deep: the first push fits and the second overflows. The replay
    // leaves GL_PROJECTION as the matrix mode, so the glPopMatrix below acts on that stack and
    // must bring back the matrix with its translation of 1.
    compile(3, [] {
        glMatrixMode(GL_PROJECTION);
        glTranslatef(1, 0, 0);
        glPushMatrix();
        glPushMatrix();
    });
    glCallList(3);
    EXPECT_EQ(glGetError(), GLenum{GL_STACK_OVERFLOW});
    EXPECT_EQ(getInteger(GL_PROJECTION_STACK_DEPTH), 2);
    glPopMatrix();
    GLfloat matrix[16];
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    EXPECT_EQ(matrix[12], 1);

    // Compiling and executing at once raises the error now and keeps it for each replay.
    compile(
        4, [] { glLineWidth(-1); }, GL_COMPILE_AND_EXECUTE);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
    glCallList(4);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
    EXPECT_EQ(getFloat(GL_LINE_WIDTH), 1);
}

TEST_P(ListProbe, AListCalledInsideAPrimitiveMayOnlyHoldWhatAPrimitiveMay) {
    compile(1, [] { glLineWidth(5), glColor3f(0, 1, 0), glVertex2f(0, 0); });
    compile(2, [] { glBegin(GL_POINTS); });
    compile(3, [] { glMaterialf(GL_FRONT, GL_SHININESS, 7), glPassThrough(4); });
    std::vector<GLfloat> values(64);
    glFeedbackBuffer(values.size(), GL_3D_COLOR, values.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    glCallList(1);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    EXPECT_EQ(getFloat(GL_LINE_WIDTH), 1);
    glBegin(GL_POINTS);
    glCallList(2);
    glVertex2f(0, 0);
    glCallList(3);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION}) << "a second glBegin, and glPassThrough";
    EXPECT_EQ(getInteger(GL_RENDER_MODE), GL_FEEDBACK);
    const int count = glRenderMode(GL_RENDER);
    // A GL_3D_COLOR point takes 8 values: its token, x, y, z and four colour components, so two
    // points make 16. A pass-through would add 2 more. Red of the first point is at index 4 and
    // green at 5.
    ASSERT_EQ(count, 16) << "both points, and no pass-through";
    EXPECT_EQ(values[5], 1) << "the colour given inside the primitive";
    EXPECT_EQ(values[4], 0);
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 7);
    glBegin(GL_POINTS);
    // Inside a primitive glGetError returns 0 and itself raises GL_INVALID_OPERATION, which the
    // check after glEnd picks up. That error proves that this glBegin opened a new primitive.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION}) << "the primitive ended";
}

TEST_P(ListProbe, HugeRangesOfNames) {
    compile(5, [] { glPassThrough(5); });
    const GLuint first = glGenLists(0x7FFFFFFF);
    // List 5 splits the names: 1 to 4 are too few, so the run starts at 6 and ends at 0x80000004.
    ASSERT_EQ(first, 6u);
    EXPECT_TRUE(glIsList(first + 0x7FFFFFFE));
    EXPECT_FALSE(glIsList(first + 0x7FFFFFFF));
    // Above the run, 0x80000005 to 0xFFFFFFFF are 0x7FFFFFFB names, four short of the request.
    EXPECT_EQ(glGenLists(0x7FFFFFFF), 0u) << "no such run is left";
    glDeleteLists(1, 0x7FFFFFFF);
    EXPECT_FALSE(glIsList(5));
    const GLuint base = glGenLists(1000000);
    EXPECT_NE(base, 0u);
    EXPECT_TRUE(glIsList(base + 999999));
    // The deletion ended at 0x7FFFFFFF, so the top five names of the first run, from 0x80000000
    // on, must remain.
    EXPECT_TRUE(glIsList(first + 0x7FFFFFFE));
    glDeleteLists(0xFFFFFF00u, 0x7FFFFFFF);  // runs past the last name
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(ListProbe, APrimitiveOpenedWhileCompilingAndExecuting) {
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glBegin(GL_POINTS);
    // Refused now because the primitive is open, but still recorded, so the replay raises the
    // error again. The glGetError after it returns 0 only because it too is inside the primitive.
    glLineWidth(3);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glEndList();
    // The refused glEndList left the list open, so this vertex and the glEnd are recorded too and
    // complete the primitive for the replay.
    glVertex2f(0, 0);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    EXPECT_EQ(getInteger(GL_LIST_INDEX), 1) << "the list is still open";
    glEndList();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(getFloat(GL_LINE_WIDTH), 1);
    EXPECT_EQ(getInteger(GL_LIST_INDEX), 0);

    std::vector<GLfloat> values(16);
    glFeedbackBuffer(values.size(), GL_2D, values.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(1);
    // A GL_2D point is a token, x and y, which makes 3 values.
    EXPECT_EQ(glRenderMode(GL_RENDER), 3) << "the recorded point";
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    EXPECT_EQ(getFloat(GL_LINE_WIDTH), 1);
}

// The prefix is empty, so roadName alone tells the runs apart; googletest needs its results to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, ListProbe, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
