// Feedback and selection as a program written against OpenGL 1.1 alone uses them: what each mode change returns, what
// counts as a hit, and what the other mode's commands do.
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

using Words = std::vector<GLuint>;

class ModeProbe : public testing::TestWithParam<Road> {
protected:
    Stage stage{(selectRoad(GetParam()), WindowConfig{})};
};

TEST_P(ModeProbe, AValidRasterPositionIsAHit) {
    Words words(16, 0xAB);
    glSelectBuffer(16, words.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(7);
    glRasterPos3f(20, 30, 0);  // depth 0.5
    glLoadName(8);
    glRasterPos2f(-10, 30);  // outside the window: not valid, no hit
    glLoadName(9);
    glBitmap(0, 0, 0, 0, 0, 0, nullptr);
    glDrawPixels(0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    ASSERT_EQ(words[0], 1u);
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
    EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    glPushName(1);
    glBegin(GL_POINTS), glVertex2f(5, 5), glEnd();
    glPassThrough(3);  // ignored outside feedback
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 1) << "one hit, written when selection ends";
    EXPECT_EQ(words[3], 1u);
    glPushName(2), glPopName(), glPopName(), glLoadName(4);  // ignored outside selection
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glPassThrough(3);
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 2) << "re-entering the same mode starts it again";
    glBegin(GL_POINTS), glVertex2f(5, 6), glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 3);
    EXPECT_EQ((std::vector<GLfloat>(values, values + 3)), (std::vector<GLfloat>{GL_POINT_TOKEN, 5, 6}));
    EXPECT_EQ(glRenderMode(GL_RENDER), 0);

    // A hit that is pending when the name stack is reset is written first.
    glRenderMode(GL_SELECT);
    glPushName(5);
    glBegin(GL_POINTS), glVertex2f(5, 5), glEnd();
    glInitNames();
    glBegin(GL_POINTS), glVertex2f(5, 5), glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 2);
    EXPECT_EQ((Words{words[0], words[3], words[4]}), (Words{1, 5, 0}));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(ModeProbe, FeedbackBufferCannotChangeWhileInUse) {
    GLfloat values[8];
    glFeedbackBuffer(8, GL_3D, values);
    glRenderMode(GL_FEEDBACK);
    glFeedbackBuffer(8, GL_2D, values);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    glSelectBuffer(8, reinterpret_cast<GLuint*>(values));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << "only the buffer of the present mode is locked";
    EXPECT_EQ(getInteger(GL_FEEDBACK_BUFFER_TYPE), GL_3D);
    glBegin(GL_POINTS), glVertex3f(1, 2, 1), glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 4);
}

INSTANTIATE_TEST_SUITE_P(, ModeProbe, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
