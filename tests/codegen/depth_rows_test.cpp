// Depth tests on rows that are longer than a chunk of the spanlet chain, walked either way: every road keeps the same
// surfaces and stores the same depths as the generic rasteriser.
#include <cstdlib>
#include <utility>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

constexpr int kWidth = 96, kHeight = 40;  // three chunks of 32 pixels to a row
constexpr WindowConfig kWindow{.width = kWidth, .height = kHeight};
constexpr int kDepthTolerance = 2;  // of 65535

enum Case { kPlain, kTextured, kOffset, kCaseCount };
constexpr const char* kCaseNames[] = {"plain", "textured", "offset"};

float mirrored(float x, bool mirror) { return mirror ? kWidth - x : x; }

// Near red strips at a depth of 0.5, then a blue sheet over the whole window whose depth runs from 0.1 to 0.9 across
// it: it passes over the first strip, fails over the last and changes halfway along the middle one, between two pixel
// centres. Mirrored, each triangle of the sheet is walked the other way.
void drawScene(Case drawn, bool mirror) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    for (const auto& [left, right] : {std::pair{10, 20}, {40, 56}, {70, 90}}) {
        glBegin(GL_QUADS);
        for (const auto& [x, y] : {std::pair{left, 0}, {right, 0}, {right, kHeight}, {left, kHeight}}) {
            glColor3f(1, 0.1f * (y > 0), 0.2f);
            glVertex3f(mirrored(x, mirror), y, 0);
        }
        glEnd();
    }
    if (drawn == kTextured) glEnable(GL_TEXTURE_2D);
    if (drawn == kOffset) glEnable(GL_POLYGON_OFFSET_FILL), glPolygonOffset(0, -40);
    glBegin(GL_TRIANGLES);
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, 0}, {kWidth, kHeight}, {0, kHeight}}) {
        const float depth = 0.1f + 0.8f * x / kWidth;
        glColor3f(0.2f * y / kHeight, 0, 1 - 0.1f * x / kWidth);
        glTexCoord2f(x / 8.0f, y / 8.0f);
        glVertex3f(mirrored(x, mirror), y, 1 - 2 * depth);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// For each case and mirroring: the colours, then the depths as 16-bit values in red and green.
std::vector<Image> drawAll(Road road) {
    const GlWindow window(road, kWindow);
    window.usePixelCoordinates();
    const GLubyte white[4 * 4 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    std::vector<Image> pictures;
    for (int drawn = 0; drawn < kCaseCount; ++drawn) {
        for (bool mirror : {false, true}) {
            drawScene(static_cast<Case>(drawn), mirror);
            pictures.push_back(window.read());
            std::vector<GLushort> depths(kWidth * kHeight);
            glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
            Image depthImage(kWidth, kHeight);
            for (int i = 0; i < kWidth * kHeight; ++i)
                depthImage.pixels[i] = {static_cast<uint8_t>(depths[i]), static_cast<uint8_t>(depths[i] >> 8), 0, 0};
            pictures.push_back(depthImage);
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return pictures;
}

bool isNear(const Rgba& pixel) { return pixel.r > pixel.b; }
int depthOf(const Rgba& pixel) { return pixel.r | pixel.g << 8; }

TEST(DepthRows, LongRowsEitherWayKeepTheGenericRasterisersSurfacesAndDepths) {
    const std::vector<Image> expected = drawAllInChild([] { return drawAll(Road::Generic); });
    ASSERT_EQ(expected.size(), 4u * kCaseCount);
    // The scene shows what it should: the sheet over the first strip and under the last.
    for (bool mirror : {false, true}) {
        const Image& colors = expected[2 * mirror];
        const int row = kHeight / 2;
        EXPECT_FALSE(isNear(colors.at(mirrored(15, mirror) - mirror, row)));
        EXPECT_TRUE(isNear(colors.at(mirrored(80, mirror) - mirror, row)));
        EXPECT_FALSE(isNear(colors.at(mirrored(44, mirror) - mirror, row)));
        EXPECT_TRUE(isNear(colors.at(mirrored(52, mirror) - mirror, row)));
    }

    for (Road road : {Road::Chain, Road::Integer, Road::Mmx}) {
        const std::vector<Image> actual = drawAllInChild([road] { return drawAll(road); });
        ASSERT_EQ(actual.size(), expected.size()) << roadName(road);
        for (size_t i = 0; i < actual.size(); i += 2) {
            int surfaces = 0, depths = 0;
            for (int p = 0; p < kWidth * kHeight; ++p) {
                surfaces += isNear(actual[i].pixels[p]) != isNear(expected[i].pixels[p]);
                depths +=
                    std::abs(depthOf(actual[i + 1].pixels[p]) - depthOf(expected[i + 1].pixels[p])) > kDepthTolerance;
            }
            const std::string name = roadName(road) + ", " + kCaseNames[i / 4] + (i % 4 ? ", mirrored" : "");
            EXPECT_EQ(surfaces, 0) << name;
            EXPECT_EQ(depths, 0) << name;
            if (surfaces) {
                EXPECT_TRUE(picturesMatch(actual[i], expected[i])) << name;
            }
        }
    }
}

}  // namespace
}  // namespace sarne::test
