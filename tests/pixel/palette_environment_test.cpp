// Index textures under each texture environment: a palette entry counts as a texel of its palette's base format, on
// the chip as in software.
#include <array>
#include <cmath>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

using Color = std::array<double, 4>;  // red, green, blue and alpha from 0 to 1

constexpr Color kFragment{0.5, 0.25, 0.5, 0.6};
constexpr Color kBackground{0, 1, 1, 0};  // exact in every colour buffer

// Multiples of 17, which the chip's 4-4-4-4 palettes hold exactly.
const std::vector<Rgba> kEntries = {
    {0x00, 0xFF, 0x33, 0xCC}, {0xEE, 0x22, 0x99, 0x44}, {0x55, 0xAA, 0xFF, 0x88}, {0xFF, 0x66, 0x11, 0xFF}};

// OpenGL 1.1, Table 3.19, for the texel that an entry given as RGBA becomes in a palette of base format `base`:
// luminance and intensity come from red.
Color textureFunction(GLenum mode, GLenum base, const Color& f, Rgba entry) {
    const Color t{entry.r / 255.0, entry.g / 255.0, entry.b / 255.0, entry.a / 255.0};
    const bool oneValue = base == GL_LUMINANCE || base == GL_LUMINANCE_ALPHA || base == GL_INTENSITY;
    const Color ct = oneValue ? Color{t[0], t[0], t[0]} : t;
    const bool hasColor = base != GL_ALPHA;
    const bool hasAlpha = base == GL_ALPHA || base == GL_LUMINANCE_ALPHA || base == GL_RGBA || base == GL_INTENSITY;
    const double at = base == GL_INTENSITY ? t[0] : t[3];

    Color result = f;
    for (int c = 0; c < 3; ++c) {
        if (!hasColor) break;
        if (mode == GL_REPLACE) result[c] = ct[c];
        if (mode == GL_MODULATE) result[c] = f[c] * ct[c];
        if (mode == GL_DECAL) result[c] = base == GL_RGBA ? f[c] * (1 - at) + ct[c] * at : ct[c];
    }
    if (hasAlpha && mode == GL_REPLACE) result[3] = at;
    if (hasAlpha && mode == GL_MODULATE) result[3] = f[3] * at;
    return result;
}

struct Case {
    GLenum base, mode;
};

const Case kCases[] = {
    {GL_RGB, GL_MODULATE},
    {GL_RGB, GL_REPLACE},
    {GL_RGB, GL_DECAL},
    {GL_RGBA, GL_MODULATE},
    {GL_RGBA, GL_REPLACE},
    {GL_RGBA, GL_DECAL},
    {GL_ALPHA, GL_MODULATE},
    {GL_ALPHA, GL_REPLACE},
    {GL_ALPHA, GL_DECAL},
    {GL_LUMINANCE, GL_MODULATE},
    {GL_LUMINANCE, GL_REPLACE},
    {GL_LUMINANCE, GL_DECAL},
    {GL_LUMINANCE_ALPHA, GL_MODULATE},
    {GL_LUMINANCE_ALPHA, GL_REPLACE},
    {GL_INTENSITY, GL_MODULATE},
    {GL_INTENSITY, GL_REPLACE},
};

// GL_DECAL is defined for RGB and RGBA texels only; with other palettes, as with other textures, texturing is off.
Color expected(const Case& c, Rgba entry) {
    const bool undefined = c.mode == GL_DECAL && c.base != GL_RGB && c.base != GL_RGBA;
    return undefined ? kFragment : textureFunction(c.mode, c.base, kFragment, entry);
}

// Each case draws two tiles of 8 x 8 pixels, the first opaque and the second blended over the background, from a
// 2 x 2 texture whose texels are the four entries: 4 x 4 pixels for each.
constexpr int kTile = 8, kTilesAcross = 8;
constexpr int kWidth = kTile * kTilesAcross, kHeight = kTile * 4;

struct Tile {
    int x, y;
    bool blended;
};

Tile tile(int index) { return {kTile * (index % kTilesAcross), kTile * (index / kTilesAcross), index % 2 == 1}; }

void useIndexTexture() {
    const uint8_t indexes[] = {0, 1, 0, 0, 2, 3};  // rows padded to four bytes
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 2, 2, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indexes);
    useFilters(GL_NEAREST, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
}

void usePalette(GLenum base, const std::vector<Rgba>& entries = kEntries) {
    glColorTableEXT(GL_TEXTURE_2D, base, entries.size(), GL_RGBA, GL_UNSIGNED_BYTE, entries.data());
}

void useFragmentColor() { glColor4d(kFragment[0], kFragment[1], kFragment[2], kFragment[3]); }

void texturedTile(const Tile& t) {
    glBegin(GL_QUADS);
    for (const auto& [s, u] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        glTexCoord2i(s, u);
        glVertex2i(t.x + s * kTile, t.y + u * kTile);
    }
    glEnd();
}

void drawCases() {
    glDisable(GL_DITHER);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    useIndexTexture();
    useFragmentColor();
    for (size_t i = 0; i < std::size(kCases); ++i) {
        usePalette(kCases[i].base);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kCases[i].mode);
        for (const int blended : {0, 1}) {
            const Tile t = tile(2 * i + blended);
            if (t.blended) glEnable(GL_BLEND);
            texturedTile(t);
            glDisable(GL_BLEND);
        }
    }
}

// The cases' picture in `window`, drawn by the chip exactly when the road is the chip's.
Image drawCasesOn(const GlWindow& window, Road road) {
    window.usePixelCoordinates();
    host::engine().clearCounts();
    drawCases();
    const Image picture = window.read();
    EXPECT_EQ(host::engine().counts().primitives() > 0, road == Road::Chip);
    return picture;
}

// The colour buffer's bytes for `color`, drawn opaque or blended over the background.
Rgba stored(const Color& color, bool blended) {
    Rgba bytes;
    uint8_t* channels[] = {&bytes.r, &bytes.g, &bytes.b, &bytes.a};
    for (int c = 0; c < 4; ++c) {
        const double a = color[3];
        const double value = blended ? color[c] * a + kBackground[c] * (1 - a) : color[c];
        *channels[c] = static_cast<uint8_t>(std::lround(255 * value));
    }
    return bytes;
}

struct RoadCase {
    Road road;
    int displayBits;
};

class PaletteEnvironment : public testing::TestWithParam<RoadCase> {};

INSTANTIATE_TEST_SUITE_P(, PaletteEnvironment,
                         testing::Values(RoadCase{Road::Chip, 16}, RoadCase{Road::Chip, 32},
                                         RoadCase{Road::Generic, 16}, RoadCase{Road::Generic, 32},
                                         RoadCase{Road::Chain, 16}, RoadCase{Road::Integer, 16},
                                         RoadCase{Road::Mmx, 16}),
                         [](const auto& info) {
                             return roadName(info.param.road) + std::to_string(info.param.displayBits);
                         });

// The chip's palettes have four bits for each component, or five and six without alpha, and a 16-bit colour buffer
// five or six bits for each channel.
TEST_P(PaletteEnvironment, EachTexelIsCombinedByItsPalettesBaseFormat) {
    const auto [road, displayBits] = GetParam();
    const GlWindow window(road, {.width = kWidth, .height = kHeight, .displayBits = displayBits});
    const Image picture = drawCasesOn(window, road);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

    const int tolerance = displayBits == 16 ? 10 : 4;
    const bool storesAlpha = getInteger(GL_ALPHA_BITS) > 0;
    for (size_t i = 0; i < 2 * std::size(kCases); ++i) {
        const Case& c = kCases[i / 2];
        const Tile t = tile(i);
        for (int texel = 0; texel < 4; ++texel) {
            const Rgba want = stored(expected(c, kEntries[texel]), t.blended);
            const Rgba got = picture.window(t.x + 2 + 4 * (texel % 2), t.y + 2 + 4 * (texel / 2));
            SCOPED_TRACE(testing::Message() << "palette " << c.base << ", mode " << c.mode << ", texel " << texel
                                            << (t.blended ? ", blended" : ""));
            EXPECT_LE(colorDistance(got, want), tolerance) << got << " for " << want;
            if (storesAlpha && !t.blended) {
                EXPECT_NEAR(got.a, want.a, tolerance) << got << " for " << want;
            }
        }
    }
}

// The chip against the generic rasteriser, pixel by pixel, texel edges included.
TEST(PaletteEnvironmentRoads, TheChipDrawsWhatSoftwareDraws) {
    for (const int displayBits : {16, 32}) {
        const auto render = [&](Road road) {
            const GlWindow window(road, {.width = kWidth, .height = kHeight, .displayBits = displayBits});
            return drawCasesOn(window, road);
        };
        const Image software = render(Road::Generic);
        const Image chip = render(Road::Chip);
        EXPECT_TRUE(picturesMatch(chip, software, {displayBits == 16 ? 10 : 4})) << displayBits << " bits";
    }
}

// A window that fills the screen keeps the engine's texture registers from one drawing to the next, so every change
// of mode or of palette format must reach them. The palettes change while the texture is out of use.
TEST(PaletteEnvironmentRoads, AFullScreenWindowFollowsEachChangeOfModeAndPalette) {
    host::setDisplayMode({32, 32, 32});
    const GlWindow window({.width = 32, .height = 32, .x = 0, .y = 0, .displayBits = 32});
    window.usePixelCoordinates();
    glDisable(GL_DITHER);
    useIndexTexture();
    useFragmentColor();
    const Case steps[] = {
        {GL_RGB, GL_REPLACE},       {GL_RGB, GL_MODULATE},      {GL_RGB, GL_DECAL},
        {GL_RGB, GL_REPLACE},       {GL_RGBA, GL_REPLACE},      {GL_RGBA, GL_DECAL},
        {GL_RGBA, GL_MODULATE},     {GL_ALPHA, GL_MODULATE},    {GL_ALPHA, GL_REPLACE},
        {GL_INTENSITY, GL_REPLACE}, {GL_LUMINANCE, GL_REPLACE}, {GL_LUMINANCE_ALPHA, GL_REPLACE},
        {GL_RGB, GL_REPLACE},
    };
    GLenum base = 0;
    for (const Case& step : steps) {
        SCOPED_TRACE(testing::Message() << "palette " << step.base << ", mode " << step.mode);
        if (step.base != base) {
            glDisable(GL_TEXTURE_2D);
            texturedTile({0, 0});
            usePalette(step.base);
            glEnable(GL_TEXTURE_2D);
            base = step.base;
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, step.mode);
        host::engine().clearCounts();
        texturedTile({0, 0});
        const Image picture = window.read();
        EXPECT_GT(host::engine().counts().primitives(), 0);
        for (int texel = 0; texel < 4; ++texel) {
            const Rgba want = stored(textureFunction(step.mode, step.base, kFragment, kEntries[texel]), false);
            const Rgba got = picture.window(2 + 4 * (texel % 2), 2 + 4 * (texel / 2));
            EXPECT_LE(colorDistance(got, want), 4) << "texel " << texel << ": " << got << " for " << want;
            EXPECT_NEAR(got.a, want.a, 4) << "texel " << texel << ": " << got << " for " << want;
        }
    }
}

}  // namespace
}  // namespace sarne::test
