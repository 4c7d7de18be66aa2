// Dithering depends on nothing but a pixel's value and its window x and y: not on the road that draws it, nor on the
// direction in which a span is walked.
#include <array>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

constexpr int kSide = 32;
constexpr WindowConfig kWindow{.width = kSide, .height = kSide};

// The 4 x 4 ordered-dither matrix, by y mod 4 and then x mod 4.
constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A colour in steps of each 5-6-5 channel. Mirrored columns swap matrix entries that differ by 2, so the fractions
// round up between such entries: red at D >= 10, green at D >= 6, blue at D >= 5. No sum with a dither offset is whole.
constexpr double kLevels[] = {10 + 23 / 64.0, 40 + 39 / 64.0, 20 + 43 / 64.0};
constexpr int kMaxima[] = {31, 63, 31};

// A dithered channel is truncate(c + (2 D + 1) / 32).
int ditheredChannel(int channel, int x, int y) {
    return static_cast<int>(kLevels[channel] + (2 * kMatrix[y & 3][x & 3] + 1) / 32.0);
}

using Corners = std::array<std::array<float, 2>, 3>;

struct Figure {
    const char* name;
    std::vector<Corners> triangles;
};

// A triangle whose middle corner lies right of its long edge is walked rightward; its mirror image leftward. The
// small ones, tiled, have less than 25 pixels of area: on a processor with MMX the integer loop draws those.
std::vector<Figure> figures() {
    const Corners rightward{{{2.3f, 1.2f}, {29.6f, 12.1f}, {4.2f, 30.7f}}};
    const auto mirrored = [](Corners corners) {
        for (auto& corner : corners) corner[0] = kSide - corner[0];
        return corners;
    };
    std::vector<Corners> smallRightward, smallLeftward;
    for (float y = 0.4f; y + 8 < kSide; y += 8) {
        for (float x = 0.3f; x + 6 < kSide; x += 6) {
            smallRightward.push_back({{{x, y}, {x + 5, y + 3}, {x + 1, y + 7}}});
            smallLeftward.push_back({{{x + 5, y}, {x, y + 3}, {x + 4, y + 7}}});
        }
    }
    return {{"rightward", {rightward}},
            {"leftward", {mirrored(rightward)}},
            {"small rightward", smallRightward},
            {"small leftward", smallLeftward}};
}

// The stored channels of each pixel, with alpha 255 where something was drawn.
Image storedChannels(const GlWindow& window) {
    Image image(kSide, kSide);
    for (int row = 0; row < kSide; ++row) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t pixel = window.shownPixel(x, row);
            image.at(x, row) = {static_cast<uint8_t>(pixel >> 11), static_cast<uint8_t>(pixel >> 5 & 63),
                                static_cast<uint8_t>(pixel & 31), static_cast<uint8_t>(pixel ? 255 : 0)};
        }
    }
    return image;
}

// Inline code has a loop of its own for each: the general pixel loop, the flat fill, and rows that keep the depth in
// registers, smooth or flat.
struct Drawing {
    const char* name;
    GLenum shading;
    bool depth;
};
constexpr Drawing kDrawings[] = {
    {"smooth", GL_SMOOTH, false},
    {"flat", GL_FLAT, false},
    {"smooth with depth", GL_SMOOTH, true},
    {"flat with depth", GL_FLAT, true},
};

std::vector<Image> drawFigures(Road road, const char* option) {
    if (option) setenv(option, "1", true);
    const GlWindow window(road, kWindow);
    window.usePixelCoordinates();
    EXPECT_EQ(getInteger(GL_RED_BITS), 5);
    EXPECT_EQ(getInteger(GL_GREEN_BITS), 6);
    std::vector<Image> pictures;
    for (const Drawing& drawing : kDrawings) {
        glShadeModel(drawing.shading);
        (drawing.depth ? glEnable : glDisable)(GL_DEPTH_TEST);
        for (const Figure& figure : figures()) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3d(kLevels[0] / kMaxima[0], kLevels[1] / kMaxima[1], kLevels[2] / kMaxima[2]);
            glBegin(GL_TRIANGLES);
            for (const Corners& corners : figure.triangles)
                for (const auto& corner : corners) glVertex2fv(corner.data());
            glEnd();
            window.swap();
            pictures.push_back(storedChannels(window));
        }
    }
    return pictures;
}

// The picture with nothing where the other drew nothing.
Image where(Image picture, const Image& other) {
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (!other.pixels[i].a) picture.pixels[i] = {};
    return picture;
}

std::string caseName(int index) { return std::string(kDrawings[index / 4].name) + ", " + figures()[index % 4].name; }

TEST(Dither, EveryRoadGivesEachPixelTheMatrixEntryOfItsWindowPosition) {
    const std::vector<Image> generic = drawAllInChild([] { return drawFigures(Road::Generic, nullptr); });
    ASSERT_EQ(generic.size(), 4 * std::size(kDrawings));
    for (Road road : {Road::Generic, Road::Chain, Road::Integer, Road::Mmx}) {
        const std::vector<Image> pictures = drawAllInChild([road] { return drawFigures(road, nullptr); });
        ASSERT_EQ(pictures.size(), generic.size()) << roadName(road);
        for (size_t i = 0; i < pictures.size(); ++i) {
            int drawn = 0, wrong = 0;
            for (int row = 0; row < kSide; ++row) {
                for (int x = 0; x < kSide; ++x) {
                    const Rgba pixel = pictures[i].at(x, row);
                    if (!pixel.a) continue;
                    ++drawn;
                    const int wanted[] = {ditheredChannel(0, x, row), ditheredChannel(1, x, row),
                                          ditheredChannel(2, x, row)};
                    wrong += pixel.r != wanted[0] || pixel.g != wanted[1] || pixel.b != wanted[2];
                }
            }
            EXPECT_GT(drawn, kSide * kSide / 5) << roadName(road) << ", " << caseName(i);
            EXPECT_EQ(wrong, 0) << roadName(road) << ", " << caseName(i) << ": of " << drawn << " pixels";
            // Where both drew, the roads agree exactly.
            EXPECT_TRUE(picturesMatch(where(pictures[i], generic[i]), where(generic[i], pictures[i])))
                << roadName(road) << ", " << caseName(i);
        }
    }
}

// The pictures above come from generated code: it draws nothing once it is blanked, and the same without chains.
TEST(Dither, TheFastPathsPicturesComeFromInlineCode) {
    for (Road road : {Road::Integer, Road::Mmx}) {
        const std::vector<Image> blanked =
            drawAllInChild([road] { return drawFigures(road, "__GL_NULL_TRIANGLE_FILL"); });
        for (const Image& picture : blanked)
            for (const Rgba& pixel : picture.pixels) ASSERT_EQ(pixel.a, 0) << roadName(road);
        const std::vector<Image> withoutChains =
            drawAllInChild([road] { return drawFigures(road, "__GL_NULL_SPANLETS"); });
        const std::vector<Image> pictures = drawAllInChild([road] { return drawFigures(road, nullptr); });
        ASSERT_EQ(withoutChains.size(), pictures.size());
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_TRUE(picturesMatch(withoutChains[i], pictures[i])) << roadName(road) << ", " << caseName(i);
    }
}

}  // namespace
}  // namespace sarne::test
