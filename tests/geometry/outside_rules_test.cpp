// Feedback and selection as a program written against OpenGL 1.1 alone uses them: what each mode change returns, what
// counts as a hit, and what the other mode's commands do.
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

using Words = std::vector<GLuint>;

class ModeProbe : public testing::TestWithParam<Road> {
protected:
    // The comma operator makes the road selection run before Stage is constructed.
    Stage stage{(selectRoad(GetParam()), WindowConfig{})};
};

TEST_P(ModeProbe, AValidRasterPositionIsAHit) {
    // The filler shows how far OpenGL wrote: words[4] must still hold it.
    Words words(16, 0xAB);
    glSelectBuffer(16, words.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(7);
    glRasterPos3f(20, 30, 0);  // depth 0.5
    // Changing the name stack writes out the pending hit, so it is recorded under 7.
    glLoadName(8);
    glRasterPos2f(-10, 30);  // outside the window: not valid, no hit
    glLoadName(9);
    // The raster position is invalid by now, so these empty images draw nothing and add no hit
    // under 9.
    glBitmap(0, 0, 0, 0, 0, 0, nullptr);
    glDrawPixels(0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    ASSERT_EQ(words[0], 1u);
    // Depth is scaled to the full 32-bit range. Lowest and highest agree because the hit has a
    // single depth.
    EXPECT_NEAR(words[1], 0.5 * 0xFFFFFFFF, 1 << 20);
    EXPECT_NEAR(words[2], 0.5 * 0xFFFFFFFF, 1 << 20);
    EXPECT_EQ(words[3], 7u);
    EXPECT_EQ(words[4], 0xABu);
}

TEST_P(ModeProbe, LeavingAModeReportsWhatItWrote) {
    GLfloat values[32];
    Words words(32);
    glFeedbackBuffer(32, GL_2D, values);
    glSelectBuffer(32, words.data());
    // The value returned is about the mode being left, and plain rendering reports 0.
    EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    glPushName(1);
    glBegin(GL_POINTS), glVertex2f(5, 5), glEnd();
    glPassThrough(3);  // ignored outside feedback
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 1) << "one hit, written when selection ends";
    EXPECT_EQ(words[3], 1u);
    glPushName(2), glPopName(), glPopName(), glLoadName(4);  // ignored outside selection
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // Writes a token and the value 3, hence the 2 returned next.
    glPassThrough(3);
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 2) << "re-entering the same mode starts it again";
    glBegin(GL_POINTS), glVertex2f(5, 6), glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 3);
    // These sit at the start of the buffer, over the pass-through values, because entering
    // feedback again restarts it.
    EXPECT_EQ((std::vector<GLfloat>(values, values + 3)), (std::vector<GLfloat>{GL_POINT_TOKEN, 5, 6}));
    EXPECT_EQ(glRenderMode(GL_RENDER), 0);

    // A hit that is pending when the name stack is reset is written first.
    glRenderMode(GL_SELECT);
    glPushName(5);
    glBegin(GL_POINTS), glVertex2f(5, 5), glEnd();
    glInitNames();
    glBegin(GL_POINTS), glVertex2f(5, 5), glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 2);
    // The first record is a count of 1, two depths and the name 5, so the second starts at
    // words[4], with a count of 0 for the empty stack.
    EXPECT_EQ((Words{words[0], words[3], words[4]}), (Words{1, 5, 0}));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(ModeProbe, RectanglesWindAsWrittenAndBitmapsMoveInEveryMode) {
    glEnable(GL_CULL_FACE);
    std::vector<GLfloat> values(64);
    glFeedbackBuffer(values.size(), GL_2D, values.data());
    glRenderMode(GL_FEEDBACK);
    glRectf(20, 10, 10, 20);  // clockwise: culled
    glRasterPos2f(30, 40);    // no token of its own
    glBitmap(0, 0, 0, 0, 5, 6, nullptr);
    // A bitmap reports the raster position from before its own move, so this second one is needed
    // to show the (5, 6) of the first.
    glBitmap(0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(glRenderMode(GL_RENDER), 6);
    EXPECT_EQ((std::vector<GLfloat>(values.begin(), values.begin() + 6)),
              (std::vector<GLfloat>{GL_BITMAP_TOKEN, 30, 40, GL_BITMAP_TOKEN, 35, 46}));

    glRenderMode(GL_FEEDBACK);
    glRectf(10, 10, 20, 20);
    EXPECT_GT(glRenderMode(GL_RENDER), 0) << "counter-clockwise: drawn";

    Words words(8);
    glSelectBuffer(8, words.data());
    // Placed before selection starts, since a valid raster position would itself count as a hit.
    glRasterPos2f(30, 40);
    glRenderMode(GL_SELECT);
    glBitmap(0, 0, 0, 0, 5, 6, nullptr);
    EXPECT_EQ(glRenderMode(GL_RENDER), 0) << "a bitmap is no hit";
    Floats position(4);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position.data());
    EXPECT_TRUE(near(position, {35, 46, 0.5, 1})) << "but it moves the raster position";
}

INSTANTIATE_TEST_SUITE_P(, ModeProbe, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

// Array draws on every road must report to feedback and selection what the same vertices report from glBegin.
class ArraysInOtherModes : public testing::TestWithParam<std::tuple<Road, Way>> {
protected:
    Stage stage{(selectRoad(std::get<0>(GetParam())), WindowConfig{})};
};

Floats rawFeedbackOf(const std::function<void()>& draw) {
    Floats values(8192);
    glFeedbackBuffer(values.size(), GL_4D_COLOR_TEXTURE, values.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // A negative count means the buffer overflowed. That fails the check, and the clamp makes the
    // result empty so that the resize stays valid.
    const int count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << glGetError();
    values.resize(std::max(count, 0));
    return values;
}

Words hitsOf(const std::function<void()>& draw) {
    Words words(256);
    glSelectBuffer(words.size(), words.data());
    glRenderMode(GL_SELECT);
    glPushName(1);
    draw();
    // One name is on the stack, so each record takes four words: the count, two depths and the
    // name. Overflow gives an empty result.
    words.resize(std::max(glRenderMode(GL_RENDER), 0) * 4);
    return words;
}

TEST_P(ArraysInOtherModes, ReportWhatImmediateModeReports) {
    const Way way = std::get<1>(GetParam());
    // Twelve vertices also divide evenly into lines, triangles and quads, so none is left over in
    // those modes.
    std::vector<Vertex> vertices = circle(12, 55);  // four corners lie outside the window
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& [x, y, z] = vertices[i].position;
        vertices[i].position[2] = (x - 50) / 200 + (y - 50) / 400;  // a plane, so that every split of it agrees
        vertices[i].color = {i % 2 * 1.0f, 0.5f, 0.25f, 1};
        // In GL_LINE mode this hides the edges that begin at vertices 1, 5 and 9 of separate
        // triangles, quads and polygons; strips and fans ignore the flag.
        vertices[i].edge = i % 4 != 1;
    }
    for (GLenum mode : {GL_POINTS, GL_LINES, GL_LINE_LOOP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,
                        GL_QUAD_STRIP, GL_POLYGON}) {
        for (GLenum polygonMode : {GL_FILL, GL_LINE}) {
            // A listed polygon is split into a fan before it is clipped, so the clipped pieces differ.
            if (mode == GL_POLYGON && way != Way::DrawArrays) continue;
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", polygon mode " << polygonMode);
            glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
            const auto immediate = [&] { draw(Way::Cache, mode, vertices); };
            const auto arrays = [&] { draw(way, mode, vertices); };
            // The immediate result is the reference. It must not be empty, or two draws that
            // report nothing would pass as equal.
            const Floats expected = rawFeedbackOf(immediate);
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(near(rawFeedbackOf(arrays), expected, 1e-4f));
            const Words hits = hitsOf(immediate), arrayHits = hitsOf(arrays);
            // The whole draw happens under one name, so it makes a single record however many
            // primitives hit.
            ASSERT_EQ(hits.size(), 4u);
            ASSERT_EQ(arrayHits.size(), 4u);
            // Words 1 and 2 are the lowest and highest depth. The tolerance of 4096 is about a
            // millionth of their range.
            for (int i : {1, 2}) EXPECT_NEAR(arrayHits[i], hits[i], 1 << 12);
            // Switched off so that the next immediate pass starts without client arrays.
            for (GLenum array :
                 {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY})
                glDisableClientState(array);
        }
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

std::string arraysName(const testing::TestParamInfo<std::tuple<Road, Way>>& info) {
    // wayName takes a test's parameter info, so the way is wrapped in one with index 0. Road and
    // way together keep the names unique within the suite.
    return roadName(std::get<0>(info.param)) + wayName({std::get<1>(info.param), 0});
}

INSTANTIATE_TEST_SUITE_P(, ArraysInOtherModes,
                         testing::Combine(testing::Values(Road::Chip, Road::Generic, Road::Chain, Road::Integer,
                                                          Road::Mmx),
                                          testing::Values(Way::DrawArrays, Way::Elements, Way::LockedElements)),
                         arraysName);

}  // namespace
}  // namespace sarne::test
