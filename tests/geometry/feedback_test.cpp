// Feedback mode: the layout of the records, overflow, and which colours and coordinates a primitive reports.
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

// Reduces records to their tokens, in order, so a test can compare the sequence before it indexes
// into the vertices.
std::vector<GLenum> tokensOf(const std::vector<FeedbackRecord>& records) {
    std::vector<GLenum> tokens;
    for (const FeedbackRecord& record : records) tokens.push_back(record.token);
    return tokens;
}

// Counter-clockwise, with a red, a green and a blue corner.
void drawTriangle(GLboolean secondEdge = GL_TRUE) {
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0), glVertex2f(10, 10);
    // An edge flag belongs to the edge that starts at its vertex, here the one from (50, 10) to
    // (50, 60). It is current state, so it is set back to true before the third vertex, which also
    // leaves it true for the next triangle.
    glEdgeFlag(secondEdge), glColor3f(0, 1, 0), glVertex2f(50, 10);
    glEdgeFlag(GL_TRUE), glColor3f(0, 0, 1), glVertex2f(50, 60);
    glEnd();
}

class Feedback : public testing::Test {
protected:
    // googletest builds a new fixture for each test, so no test shares its Stage with another.
    Stage stage;
};

TEST_F(Feedback, EachTypeHasItsLayout) {
    // The point has w = 2, so (20, 40) is reported as (10, 20) and z = 0 as depth 0.5. The
    // four-component layout adds w itself after the depth, and the texture coordinates appear
    // undivided.
    const std::pair<GLenum, Floats> cases[] = {
        {GL_2D, {1793, 10, 20}},
        {GL_3D, {1793, 10, 20, 0.5}},
        {GL_3D_COLOR, {1793, 10, 20, 0.5, 1, 0.5, 0.25, 0.75}},
        {GL_3D_COLOR_TEXTURE, {1793, 10, 20, 0.5, 1, 0.5, 0.25, 0.75, 5, 6, 7, 8}},
        {GL_4D_COLOR_TEXTURE, {1793, 10, 20, 0.5, 2, 1, 0.5, 0.25, 0.75, 5, 6, 7, 8}},
    };
    glColor4f(1, 0.5, 0.25, 0.75);
    glTexCoord4f(5, 6, 7, 8);
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type);
        Floats values(expected.size());  // an exact fit is no overflow
        glFeedbackBuffer(values.size(), type, values.data());
        glRenderMode(GL_FEEDBACK);
        glBegin(GL_POINTS), glVertex4f(20, 40, 0, 2), glEnd();
        EXPECT_EQ(glRenderMode(GL_RENDER), static_cast<int>(expected.size()));
        EXPECT_TRUE(near(values, expected));
    }
}

TEST_F(Feedback, OverflowCutsTheRecordAndIsForgottenOnReentry) {
    // The buffer is declared one value shorter than the array, so the -7 at the end shows any
    // write past the limit.
    Floats values(6, -7);
    glFeedbackBuffer(5, GL_3D, values.data());
    glRenderMode(GL_FEEDBACK);
    drawTriangle();
    glPassThrough(1);
    // Leaving feedback returns -1 after an overflow, and entering it again in the same call starts
    // at the front of the same buffer. The triangle's record stops after token, vertex count and
    // first vertex, which are the five values that fit.
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), -1);
    EXPECT_TRUE(near(values, {1795, 3, 10, 10, 0.5, -7}));

    glPassThrough(5);
    // Two values were written since the new start, and the rest of the array still holds the cut
    // triangle. The pass-through after this call comes in render mode and must leave the buffer
    // alone.
    EXPECT_EQ(glRenderMode(GL_RENDER), 2);
    glPassThrough(9);
    EXPECT_TRUE(near(values, {1792, 5, 10, 10, 0.5, -7}));
}

TEST_F(Feedback, RefusedBuffersLeaveTheOldOneInPlace) {
    float kept[2] = {}, other[2] = {};
    glFeedbackBuffer(2, GL_2D, kept);
    // Both arguments are bad, and the error must name the type. The next call has a valid type, so
    // the negative size is reported.
    glFeedbackBuffer(-1, GL_POINTS, other);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    glFeedbackBuffer(-1, GL_2D, other);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    glRenderMode(GL_FEEDBACK);
    glFeedbackBuffer(2, GL_2D, other);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    // The refused marker must not be recorded: the later total of 2 leaves room for the marker 4
    // alone, found in the first buffer.
    glBegin(GL_POINTS), glPassThrough(3), glEnd();
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    glPassThrough(4);
    EXPECT_EQ(glRenderMode(GL_RENDER), 2);
    EXPECT_EQ(kept[1], 4);
}

TEST_F(Feedback, AStripResetsOnceAndFlatLinesTakeTheirEndColor) {
    glShadeModel(GL_FLAT);
    const auto records = feedbackOf([] {
        for (int strip = 0; strip < 2; ++strip) {
            glBegin(GL_LINE_STRIP);
            // The reds are 0, 0.5 and 1. A flat line takes the colour of its second vertex, so the
            // two segments of a strip are 0.5 and 1 at both ends.
            for (int i = 0; i < 3; ++i) glColor3f(i / 2.0f, 0, 0), glVertex2i(10 + 10 * i, 10);
            glEnd();
        }
    });
    ASSERT_EQ(tokensOf(records),
              (std::vector<GLenum>{GL_LINE_RESET_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_LINE_TOKEN}));
    for (int end : {0, 1}) {
        EXPECT_NEAR(records[0].vertices[end].color[0], 0.5, kWindowTolerance);
        EXPECT_NEAR(records[1].vertices[end].color[0], 1, kWindowTolerance);
    }
}

TEST_F(Feedback, TrianglesFollowShadingCullingAndPolygonMode) {
    const auto triangle = [] { drawTriangle(GL_FALSE); };
    EXPECT_TRUE(near(feedbackVerticesOf(triangle).at(1).color, {0, 1, 0, 1}));
    glShadeModel(GL_FLAT);
    // With flat shading the last vertex, the blue one, colours the whole triangle.
    for (const FeedbackVertex& v : feedbackVerticesOf(triangle)) EXPECT_TRUE(near(v.color, {0, 0, 1, 1}));

    const auto columns = [&] {
        Floats xs;
        // Packs a position into one number, so that (50, 60) reads 50.6 and a list of vertices can
        // be compared in one go.
        for (const FeedbackVertex& v : feedbackVerticesOf(triangle)) xs.push_back(v.x + v.y / 100);
        return xs;
    };
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    // Two lines remain, 10.1 to 50.1 and 50.6 to 10.1, because the edge starting at the second
    // vertex is flagged off. In point mode the same flag drops the second vertex itself.
    EXPECT_TRUE(near(columns(), {10.1, 50.1, 50.6, 10.1}));
    glFrontFace(GL_CW);
    EXPECT_TRUE(near(columns(), {10.1, 50.6}));
    // The triangle now counts as a back face, which is the face GL culls by default.
    glEnable(GL_CULL_FACE);
    EXPECT_TRUE(near(columns(), {}));
}

TEST_F(Feedback, ABackFaceReportsTheBackMaterial) {
    const float red[] = {1, 0, 0, 1}, green[] = {0, 1, 0, 1}, black[] = {0, 0, 0, 1};
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // With no ambient light and no light enabled, emission is what remains, so red or green tells
    // which material was used.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_EMISSION, red);
    glMaterialfv(GL_BACK, GL_EMISSION, green);
    for (GLenum shading : {GL_FLAT, GL_SMOOTH}) {
        for (GLenum front : {GL_CCW, GL_CW}) {
            glShadeModel(shading);
            glFrontFace(front);
            const auto vertices = feedbackVerticesOf([] { drawTriangle(); });
            ASSERT_EQ(vertices.size(), 3u);
            for (const auto& v : vertices)
                EXPECT_TRUE(near(v.color, front == GL_CCW ? Vec4{1, 0, 0, 1} : Vec4{0, 1, 0, 1}));
        }
    }
}

// Texture coordinates that copy the object's x and y must do so at the corners that clipping makes, too.
TEST_F(Feedback, ClippedVerticesReportInterpolatedUndividedTexCoords) {
    glMatrixMode(GL_TEXTURE);
    glScalef(0.5, 0.25, 1);
    for (bool texturing : {false, true}) {
        if (texturing) enableWhiteTexture();
        for (GLenum mode : {GL_TRIANGLES, GL_LINE_LOOP}) {
            SCOPED_TRACE(testing::Message() << "texturing " << texturing << ", mode " << mode);
            const auto vertices = feedbackVerticesOf([&] {
                glBegin(mode);
                // Positions and texture coordinates are multiplied by w, so the corners land at
                // window x = -50, 50 and 50 while their weights differ. On the first edge the clip
                // at x = 0 falls a third of the way along, where w = 4/3. Interpolating after the
                // division would put it halfway.
                for (const auto& [x, y, w] : {std::array<float, 3>{-50, 10, 1}, {50, 10, 2}, {50, 60, 4}}) {
                    glTexCoord4f(x * w, y * w, 3, w);
                    glVertex4f(x * w, y * w, 0, w);
                }
                glEnd();
            });
            // Clipping one corner leaves a quadrilateral, reported as two triangles, while the
            // loop gives three lines; both make six vertices.
            ASSERT_EQ(vertices.size(), 6u);
            for (const FeedbackVertex& v : vertices) {
                EXPECT_GE(v.x, -kWindowTolerance);
                // The texture matrix halves s and quarters t, so after division by w they are x /
                // 2 and y / 4. The third and fourth coordinates are compared undivided.
                EXPECT_TRUE(near({v.texCoord[0] / v.w, v.texCoord[1] / v.w, v.texCoord[2], v.texCoord[3]},
                                 {v.x / 2, v.y / 4, 3, v.w}));
            }
        }
    }
}

TEST_F(Feedback, PixelCommandsReportTheRasterPosition) {
    enableWhiteTexture();
    glColor3f(0, 1, 0);
    glTexCoord2f(0.25, 0.5);
    // The raster position takes the current colour and texture coordinates along with it, so both
    // must be set before this call.
    glRasterPos4f(20, 40, 0, 2);
    const GLubyte image[4] = {};
    const auto records = feedbackOf([&] {
        glBitmap(1, 1, 0, 0, 5, 7, image);
        glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, image);
        glCopyPixels(0, 0, 1, 1, GL_COLOR);
    });
    ASSERT_EQ(tokensOf(records), (std::vector<GLenum>{GL_BITMAP_TOKEN, GL_DRAW_PIXEL_TOKEN, GL_COPY_PIXEL_TOKEN}));
    const FeedbackVertex &before = records[0].vertices[0], &after = records[2].vertices[0];
    // The bitmap is reported where the raster position was and moves it by (5, 7) afterwards, so
    // the later copy is at (10 + 5, 20 + 7).
    EXPECT_TRUE(near({before.x, before.y, after.x, after.y}, {10, 20, 15, 27}));
    EXPECT_TRUE(near(before.color, {0, 1, 0, 1}));
    EXPECT_TRUE(near(before.texCoord, {0.25, 0.5, 0, 1}));
}

}  // namespace
}  // namespace sarne::test
