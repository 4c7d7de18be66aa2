// Software sampling and the environment functions, against OpenGL's formulas.
#include <algorithm>
#include <cmath>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

class Sampling : public testing::Test {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        glEnable(GL_TEXTURE_2D);
    }

    GlWindow window{Road::Generic, exactTextures()};
};

TEST_F(Sampling, EveryEnvironmentFunction) {
    constexpr Rgba kFragment{200, 100, 50, 150}, kTexel{64, 128, 250, 90};
    const float constant[] = {0.1f, 0.9f, 0.3f, 0.8f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);

    for (const GLenum base : {GL_ALPHA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_RGB, GL_RGBA}) {
        solidLevel(0, 1, 1, kTexel, base);
        const bool colored = base == GL_RGB || base == GL_RGBA;
        for (const GLenum mode : {GL_MODULATE, GL_REPLACE, GL_BLEND, GL_DECAL}) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
            const Rgba result = texturedFragment(0, 0, kFragment);
            for (int c = 0; c < 4; ++c) {
                const bool alpha = c == 3, present = alpha ? base != GL_LUMINANCE && base != GL_RGB : base != GL_ALPHA;
                const double f = (&kFragment.r)[c];
                const double t = (colored || (alpha && base != GL_INTENSITY) ? (&kTexel.r)[c] : kTexel.r) / 255.0;
                const double coverage = base == GL_RGBA ? kTexel.a / 255.0 : 1;
                double expected = f * t;
                if (mode == GL_REPLACE) expected = 255 * t;
                if (mode == GL_BLEND && (!alpha || base == GL_INTENSITY)) {
                    expected = f * (1 - t) + 255 * constant[c] * t;
                }
                if (mode == GL_DECAL) expected = colored && !alpha ? f * (1 - coverage) + 255 * t * coverage : f;
                EXPECT_NEAR((&result.r)[c], present ? expected : f, 0.51)
                    << std::hex << mode << " on " << base << ", channel " << c;
            }
        }
    }
}

// Here the channels have different maxima, so a scale taken from the wrong one shows.
TEST(SamplingOn565, TexelsAndTheEnvironmentColourAreScaledToEachChannel) {
    GlWindow window(Road::Generic, exactTextures({}));
    window.usePixelCoordinates();
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    const float constant[] = {0.2f, 1, 0.6f, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    const struct {
        GLenum mode;
        Rgba texel;
        uint32_t expected;
    } cases[] = {
        {GL_REPLACE, kRed, 0xF800}, {GL_DECAL, {0, 255, 255, 255}, 0x07FF}, {GL_BLEND, kWhite, 6 << 11 | 63 << 5 | 19}};
    glDrawBuffer(GL_FRONT);
    for (const auto& [mode, texel, expected] : cases) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
        solidLevel(0, 1, 1, texel, GL_RGBA);
        texturedFragment(0, 0, kBlack);
        EXPECT_EQ(window.shownPixel(0, window.height() - 1), expected) << std::hex << mode;
    }
}

TEST_F(Sampling, WrappingFilteringAndBorders) {
    const float grey[] = {0.5f, 0, 0, 0};
    const struct {
        GLenum filter, wrap;
        int border;
        float u;
        int expected;
    } cases[] = {
        {GL_NEAREST, GL_REPEAT, 0, 6.5f, 120},  {GL_NEAREST, GL_REPEAT, 0, -0.5f, 40},
        {GL_NEAREST, GL_REPEAT, 0, -1.5f, 200}, {GL_NEAREST, GL_CLAMP, 0, 1e20f, 200},
        {GL_NEAREST, GL_CLAMP, 1, -7, 40},      {GL_NEAREST, GL_CLAMP, 1, NAN, 40},
        {GL_LINEAR, GL_REPEAT, 0, 0.25f, 80},   {GL_LINEAR, GL_REPEAT, 1, -6.25f, 90},
        {GL_LINEAR, GL_CLAMP, 0, -3, 83},       {GL_LINEAR, GL_CLAMP, 1, 0, 30},
        {GL_LINEAR, GL_CLAMP, 1, 99, 220},      {GL_LINEAR, GL_CLAMP, 1, 2.75f, 140},
    };
    const Bytes row{20, 40, 80, 120, 200, 240};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const auto& [filter, wrap, border, u, expected] : cases) {
        // The same texels along s of a 1-D texture and along t of a 2-D one.
        Bytes column;
        for (int i = 1 - border; i < 5 + border; ++i) column.insert(column.end(), 1 + 2 * border, row[i]);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_LUMINANCE, 4 + 2 * border, border, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     &row[1 - border]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 1 + 2 * border, 4 + 2 * border, border, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, column.data());
        for (const GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_1D}) {
            const bool alongS = target == GL_TEXTURE_1D;
            useFilters(filter, filter, target);
            glTexParameteri(target, alongS ? GL_TEXTURE_WRAP_S : GL_TEXTURE_WRAP_T, wrap);
            glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, grey);
            glEnable(target);
            EXPECT_EQ(alongS ? texturedFragment(u / 4, 0.9f).g : texturedFragment(0.5f, u / 4).g, expected)
                << "u = " << u << ", target " << target;
            glDisable(target);
        }
    }
}

TEST_F(Sampling, TheScaleOfAPrimitivePicksTheLevels) {
    for (int level = 0; level < 4; ++level) solidLevel(level, 8 >> level, 8 >> level, {uint8_t(80 * level), 0, 0, 255});
    const struct {
        GLenum min, mag;
        float rho;  // squared
        int expected;
    } cases[] = {
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 1.9f, 0},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 2.1f, 80},
        {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, 9, 160},
        {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, 5000, 240},
        {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, 1.5f, 20},
        {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, 1.5f, 0},
        {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 12, 140},
        {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 100, 240},
        {GL_LINEAR, GL_NEAREST, 100, 0},
    };
    for (const auto& [min, mag, rho, expected] : cases) {
        useFilters(min, mag);
        texturedSquare(8, std::sqrt(rho));
        EXPECT_NEAR(readPixel(2, 5).r, expected, 1) << rho;

        // A line's rho counts what is left of it, which at its first pixel is nearly all.
        glBegin(GL_LINES);
        glTexCoord2f(0, 0);
        glVertex2f(0.5f, 10.5f);
        glTexCoord2f(0, std::sqrt(rho));
        glVertex2f(8.5f, 10.5f);
        glEnd();
        EXPECT_NEAR(readPixel(0, 10).r, expected, 1) << rho;
    }
}

TEST_F(Sampling, TheTwoFiltersChangeOverAtOneTexelForEachPixel) {
    const Rgba texels[] = {kBlack, kWhite};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    useFilters(GL_LINEAR, GL_NEAREST);
    texturedSquare(8, 3);  // u = 1.125 at the second pixel
    EXPECT_EQ(readPixel(1, 4).r, 255);
    texturedSquare(8, 5);  // u = 1.875
    EXPECT_EQ(readPixel(1, 4).r, 159);
}

}  // namespace
}  // namespace sarne::test
