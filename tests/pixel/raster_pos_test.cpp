// The raster position, and what an image takes from it.
#include "tests/pixel/images.h"
#include "tests/support/feedback.h"

namespace sarne::test {
namespace {

class RasterPos : public testing::Test {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static std::vector<float> query(GLenum name) {
        std::vector<float> values(4);
        glGetFloatv(name, values.data());
        return values;
    }

    GlWindow window{trueColor()};
};

TEST_F(RasterPos, OutsideTheViewVolumeOnlyTheValidFlagChanges) {
    glRasterPos2i(16, 4);  // on a clip plane
    EXPECT_TRUE(getInteger(GL_CURRENT_RASTER_POSITION_VALID));
    // Dividing by w = 2 puts the position at 3, 4, a known place that the refused positions below
    // must leave alone.
    glRasterPos4f(6, 8, 0, 2);
    const std::vector<float> before = query(GL_CURRENT_RASTER_POSITION);
    EXPECT_NEAR(before[0], 3, 1e-3);

    // The plane keeps points with -y + 5 >= 0. Of the two positions below, the first lies beyond
    // the depth range though y is 2, and the second is in the view volume but has y = 6, so each
    // is rejected by a different test.
    const GLdouble belowFive[] = {0, -1, 0, 5};
    glClipPlane(GL_CLIP_PLANE0, belowFive);
    glEnable(GL_CLIP_PLANE0);
    for (const auto& [y, z] : {std::pair{2, 5}, {6, 0}}) {
        glRasterPos3i(1, y, z);
        EXPECT_FALSE(getInteger(GL_CURRENT_RASTER_POSITION_VALID));
        EXPECT_EQ(query(GL_CURRENT_RASTER_POSITION), before);
        // An image at an invalid position is dropped without an error.
        drawImage(1, 1, {kRed});
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_TRUE(picturesMatch(window.read(), Image(16, 16)));

    glRasterPos2i(1, 2);
    EXPECT_TRUE(getInteger(GL_CURRENT_RASTER_POSITION_VALID));
}

TEST_F(RasterPos, IsLitButNotFoggedAndItsTextureCoordinatesAreNotDivided) {
    const float green[] = {0, 0.5f, 0, 1}, black[] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, green);
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    for (const GLenum feature : {GL_LIGHTING, GL_LIGHT0, GL_FOG}) glEnable(feature);
    glNormal3f(0, 0.8f, 0.6f);
    glRasterPos3f(1, 1, -0.9f);
    // The default light shines along z, so the cosine is the normal's 0.6, and 0.6 * 0.5 gives
    // 0.3. Black ambient removes the scene's ambient share, and fog, black by default, would lower
    // the result.
    EXPECT_NEAR(query(GL_CURRENT_RASTER_COLOR)[1], 0.3, 1e-3);

    solidLevel(0, 1, 1, kWhite);
    glEnable(GL_TEXTURE_2D);
    glTexCoord2f(0.25f, 0.5f);
    glRasterPos4f(2, 2, 0, 2);
    // Divided by w = 2, the coordinates would be 0.125 and 0.25.
    EXPECT_EQ(query(GL_CURRENT_RASTER_TEXTURE_COORDS), (std::vector<float>{0.25f, 0.5f, 0, 1}));
}

TEST_F(RasterPos, GivesEveryPixelItsTexelFogAndDepth) {
    glShadeModel(GL_FLAT);  // no primitive would complete anything now
    glMatrixMode(GL_TEXTURE);
    // The translation is scaled by q = 2: s becomes 0.5 + 0.5 * 2 = 1.5, and 1.5 / 2 = 0.75 picks
    // the second texel, yellow. Without the matrix, 0.25 would pick red.
    glTranslatef(0.5f, 0, 0);
    glTexCoord4f(0.5f, 0, 0, 2);
    glRasterPos3f(0, 0, -0.6f);

    const Rgba texels[] = {kRed, {255, 255, 0, 255}};
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    useFilters(GL_NEAREST, GL_NEAREST, GL_TEXTURE_1D);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    for (const GLenum feature : {GL_TEXTURE_1D, GL_FOG, GL_DEPTH_TEST}) glEnable(feature);
    drawImage(2, 1, {kWhite, {0, 100, 100, 255}});
    // Linear fog runs from 0 to 1 by default, so a distance of 0.6 leaves 0.4 of the colour and
    // black for the rest: white times yellow gives 255 * 0.4 = 102, and the green of 100 gives 40.
    // Depth is (0.6 + 1) / 2 = 0.8.
    EXPECT_EQ(readImage(0, 0, 2, 1), (std::vector<Rgba>{{102, 102, 0, 255}, {0, 40, 0, 255}}));
    EXPECT_NEAR(readValues<float>(2, GL_DEPTH_COMPONENT, GL_FLOAT)[1], 0.8, 1e-4);
}

TEST_F(RasterPos, FeedbackAndSelectionDrawNothing) {
    glRasterPos2i(3, 4);
    const auto records = feedbackOf([] {
        drawImage(2, 2, numberedPixels(2, 2));
        glCopyPixels(0, 0, 2, 2, GL_COLOR);
        // Read inside the callback, while feedback is still on, to show that neither call reached
        // the colour buffer.
        EXPECT_EQ(readPixel(), kBlack);
    });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].token, GL_DRAW_PIXEL_TOKEN);
    EXPECT_EQ(records[1].token, GL_COPY_PIXEL_TOKEN);
    EXPECT_NEAR(records[1].vertices[0].y, 4, 1e-3);

    GLuint hits[8];
    glSelectBuffer(8, hits);
    // The position at x = 30 is outside the window and therefore invalid, so it leaves no hit
    // record.
    for (const auto& [x, expected] : {std::pair{3, 1}, {30, 0}}) {
        glRenderMode(GL_SELECT);
        glRasterPos2i(x, 4);
        drawImage(1, 1, {kRed});
        EXPECT_EQ(glRenderMode(GL_RENDER), expected);
    }
    EXPECT_TRUE(picturesMatch(window.read(), Image(16, 16)));
}

}  // namespace
}  // namespace sarne::test
