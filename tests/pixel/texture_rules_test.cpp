// Textures as a program written against OpenGL alone uses them, on the chip and in software.
#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

class TextureRules : public testing::TestWithParam<Road> {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }

    GlWindow window{GetParam(), exactTextures()};
};

INSTANTIATE_TEST_SUITE_P(Roads, TextureRules, testing::Values(Road::Chip, Road::Generic),
                         [](const auto& info) { return roadName(info.param); });

// A clamped 2 x 2 texture over a 16 x 16 square: the centre of pixel 0 lies at u = 2 / 32 - 1/2 = -7/16, so the
// linear filter weighs the border colour by 7/16 and the edge texel by 9/16 in each direction.
TEST_P(TextureRules, ABorderColourSetAfterTheImageIsSampled) {
    solidLevel(0, 2, 2, {200, 200, 200, 255});
    useFilters(GL_LINEAR, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    texturedSquare(16);  // the texture is in use before its border colour changes
    const float border[] = {0, 0.5f, 0, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    texturedSquare(16);

    const auto pixels = readImage(0, 0, 16, 16);
    const double borderGreen = 127;  // 0.5 truncated to 8 bits
    const struct {
        int x, y;
        double edgeWeight;  // of the texel; the border colour has the rest
    } cases[] = {{0, 0, 81 / 256.0}, {0, 8, 9 / 16.0}, {8, 0, 9 / 16.0}, {15, 15, 81 / 256.0}, {8, 8, 1}};
    for (const auto& [x, y, weight] : cases) {
        const Rgba& pixel = pixels[y * 16 + x];
        EXPECT_NEAR(pixel.r, 200 * weight, 1) << x << "," << y;
        EXPECT_NEAR(pixel.g, 200 * weight + borderGreen * (1 - weight), 1) << x << "," << y;
    }
}

}  // namespace
}  // namespace sarne::test
