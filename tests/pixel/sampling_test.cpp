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
    // u in texels. The nearest texel is floor(u), which repeating takes modulo 4.
    const struct {
        GLenum filter, wrap;
        int border;
        float u;
        int expected;
    } cases[] = {
        {GL_NEAREST, GL_REPEAT, 0, 6.5f, 120},   {GL_NEAREST, GL_REPEAT, 0, -0.5f, 200},
        {GL_NEAREST, GL_REPEAT, 0, -1.5f, 120},  {GL_NEAREST, GL_REPEAT, 0, -3.2f, 40},
        {GL_NEAREST, GL_REPEAT, 0, -1e-5f, 200}, {GL_NEAREST, GL_REPEAT, 0, -1048575.5f, 40},
        {GL_NEAREST, GL_REPEAT, 1, -2.7f, 80},   {GL_NEAREST, GL_REPEAT, 0, -1e20f, 40},
        {GL_NEAREST, GL_CLAMP, 0, 1e20f, 200},   {GL_NEAREST, GL_CLAMP, 1, -7, 40},
        {GL_NEAREST, GL_CLAMP, 1, NAN, 40},      {GL_LINEAR, GL_REPEAT, 0, 0.25f, 80},
        {GL_LINEAR, GL_REPEAT, 1, -6.25f, 90},   {GL_LINEAR, GL_CLAMP, 0, -3, 83},
        {GL_LINEAR, GL_CLAMP, 1, 0, 30},         {GL_LINEAR, GL_CLAMP, 1, 99, 220},
        {GL_LINEAR, GL_CLAMP, 1, 2.75f, 140},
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

        // A line's rho is its texels for each pixel along its length.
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

// ---- Nearest texels on both sides of zero, on every road

// Which texel a pixel shows: a level's number, and the texel's column and row in it.
struct Texel {
    int level, column, row;
    bool operator==(const Texel&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Texel& texel) {
    return stream << "level " << texel.level << ", texel (" << texel.column << ", " << texel.row << ")";
}

// Every texel has its own colour: red counts the columns, green the rows and blue the levels, in steps that survive
// five bits.
Rgba texelColor(Texel texel) {
    return {uint8_t(36 * texel.column), uint8_t(36 * texel.row), uint8_t(40 + 60 * texel.level), 255};
}

Texel texelOf(Rgba color) {
    return {int(std::lround((color.b - 40) / 60.0)), int(std::lround(color.r / 36.0)),
            int(std::lround(color.g / 36.0))};
}

// The texel that OpenGL names for a coordinate in texels: floor(u), modulo the size.
int repeated(double u, int size) { return int(((int64_t(std::floor(u)) % size) + size) % size); }

constexpr int kTextureSide = 8, kLevels = 4;

void loadTexture(GLenum target) {
    for (int level = 0, side = kTextureSide; level < kLevels; ++level, side /= 2) {
        std::vector<Rgba> texels;
        for (int row = 0; row < (target == GL_TEXTURE_2D ? side : 1); ++row) {
            for (int column = 0; column < side; ++column) texels.push_back(texelColor({level, column, row}));
        }
        if (target == GL_TEXTURE_2D) {
            glTexImage2D(target, level, GL_RGB, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        } else {
            glTexImage1D(target, level, GL_RGB, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        }
    }
}

// A point, an axis-aligned line between pixel centres, or a rectangle, with s running along x and t along y. The lines'
// and rectangles' pixel centres lie at least a sixth of a texel from an edge between texels, on every level that a
// filter may read.
struct Patch {
    GLenum mode;
    float x0, y0, x1, y1;
    double s0, t0, s1, t1;
    int level;  // that a mipmap filter reads; the points and lines are magnified, the rectangles minified

    void draw() const {
        glBegin(mode);
        if (mode == GL_POINTS) glTexCoord2d(s0, t0), glVertex2f(x0, y0);
        if (mode == GL_LINES) glTexCoord2d(s0, t0), glVertex2f(x0, y0), glTexCoord2d(s1, t1), glVertex2f(x1, y1);
        if (mode == GL_QUADS) {
            glTexCoord2d(s0, t0), glVertex2f(x0, y0), glTexCoord2d(s1, t0), glVertex2f(x1, y0);
            glTexCoord2d(s1, t1), glVertex2f(x1, y1), glTexCoord2d(s0, t1), glVertex2f(x0, y1);
        }
        glEnd();
    }

    // The pixels, and the texture coordinates at their centres.
    template <class Visit>
    void forEachPixel(Visit visit) const {
        const int right = mode == GL_POINTS || x1 == x0 ? int(x0) + 1 : int(x1);
        const int top = mode == GL_POINTS || y1 == y0 ? int(y0) + 1 : int(y1);
        for (int y = int(y0); y < top; ++y) {
            for (int x = int(x0); x < right; ++x) {
                const double alongX = x1 == x0 ? 0 : (x + 0.5 - x0) / (x1 - x0);
                const double alongY = y1 == y0 ? 0 : (y + 0.5 - y0) / (y1 - y0);
                visit(x, y, s0 + alongX * (s1 - s0), t0 + alongY * (t1 - t0));
            }
        }
    }
};

std::vector<Patch> patches() {
    std::vector<Patch> all;
    const std::pair<double, double> points[] = {
        {0.3, -0.1},  {-0.126, 0.55}, {-0.001, -0.001}, {-0.4, -0.9},
        {-1.01, 1.3}, {-2.3, -5.05},  {-0.5, -0.5},     {0.2, 0.7},
    };
    for (size_t i = 0; i < std::size(points); ++i) {
        all.push_back({GL_POINTS, 0.5f + 3 * i, 60.5f, 0, 0, points[i].first, points[i].second, 0, 0, 0});
    }
    // Half a texel for each pixel, starting a sixth of a texel past an edge, eight texels below zero.
    const double lineStart = (-kTextureSide + 1 / 6.0) / kTextureSide;
    all.push_back({GL_LINES, 0.5f, 50.5f, 32.5f, 50.5f, lineStart, -0.3, lineStart + 2, -0.3, 0});
    all.push_back({GL_LINES, 60.5f, 0.5f, 60.5f, 32.5f, -0.7, lineStart, -0.7, lineStart + 2, 0});
    // Half a texel for each pixel, then one texel of level 1 and one of level 2.
    const double magnifiedStart = (-4 - 1 / 12.0) / kTextureSide;
    all.push_back({GL_QUADS, 0, 20, 16, 36, magnifiedStart, magnifiedStart, magnifiedStart + 1, magnifiedStart + 1, 0});
    for (int level = 1; level <= 2; ++level) {
        const double start = (-4 - 1 / 6.0) / (kTextureSide >> level), span = 1 << level;
        const float left = 8 + 12 * level;
        all.push_back({GL_QUADS, left, 0, left + 8, 8, start, start, start + span, start + span, level});
    }
    return all;
}

// A window of the course's road in pixel coordinates, where each texel shows as it is stored.
class OnCourse : public testing::TestWithParam<Course> {
protected:
    void SetUp() override {
        window.usePixelCoordinates();
        glDisable(GL_DITHER);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }

    GlWindow window{GetParam().road, {.displayBits = GetParam().displayBits}};
};

class NearestTexels : public OnCourse {};

TEST_P(NearestTexels, AreFoundByRoundingDownOnEveryRoadFilterAndLevel) {
    const Course& course = GetParam();
    const float border[] = {0.2f, 0.4f, 0.6f, 1};
    for (const GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_1D}) {
        loadTexture(target);
        if (course.borderColor) glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
        glEnable(target);
        for (const GLenum minFilter : {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR}) {
            SCOPED_TRACE(testing::Message() << std::hex << "target " << target << ", minification " << minFilter);
            useFilters(minFilter, GL_NEAREST, target);
            glClear(GL_COLOR_BUFFER_BIT);
            host::engine().clearCounts();
            const std::vector<Patch> drawn = patches();
            for (const Patch& patch : drawn) patch.draw();
            const std::vector<Rgba> picture = readImage(0, 0, window.width(), window.height());
            EXPECT_EQ(host::engine().counts().primitives() > 0, course.road == Road::Chip && !course.borderColor);

            for (size_t i = 0; i < drawn.size(); ++i) {
                const int level = minFilter == GL_NEAREST ? 0 : drawn[i].level, side = kTextureSide >> level;
                int wrong = 0;
                testing::Message first;
                drawn[i].forEachPixel([&](int x, int y, double s, double t) {
                    const Texel expected{level, repeated(s * side, side),
                                         target == GL_TEXTURE_2D ? repeated(t * side, side) : 0};
                    const Texel shown = texelOf(picture.at(y * window.width() + x));
                    if (shown != expected && wrong++ == 0) {
                        first << "pixel (" << x << ", " << y << ") at s = " << s << ", t = " << t << " shows " << shown
                              << " for " << expected;
                    }
                });
                EXPECT_EQ(wrong, 0) << "patch " << i << ", mode " << drawn[i].mode << "; the first is " << first;
            }
        }
        glDisable(target);
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The fast path draws the rectangles on a 16-bit display, and the generic rasteriser the points and lines.
INSTANTIATE_TEST_SUITE_P(, NearestTexels,
                         testing::Values(Course{"Generic", Road::Generic, 32, false},
                                         Course{"Chain", Road::Chain, 16, false},
                                         Course{"Integer", Road::Integer, 16, false},
                                         Course{"Mmx", Road::Mmx, 16, false}, Course{"Chip", Road::Chip, 16, false},
                                         Course{"ChipInSoftware16", Road::Chip, 16, true},
                                         Course{"ChipInSoftware32", Road::Chip, 32, true}),
                         courseName);

// ---- Clamping far outside the texture

class FarClamped : public OnCourse {};

// However far outside, a clamped coordinate takes the texel at the edge on its side; fixed point must not wrap it.
TEST_P(FarClamped, CoordinatesTakeTheEdgeTheyLieBeyond) {
    const Course& course = GetParam();
    loadTexture(GL_TEXTURE_2D);
    useFilters(GL_NEAREST, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glEnable(GL_TEXTURE_2D);
    const int last = kTextureSide - 1;
    const struct {
        double s, t, ds, dt;  // at the lower left corner, and across the square
        Texel expected;
    } squares[] = {
        {40000.25, -40000.75, 0.5, 0.5, {0, last, 0}}, {-40000.75, 40000.25, 0.5, 0.5, {0, 0, last}},
        {1e6, 1e6, 0.5, 0.5, {0, last, last}},         {-3e5, 0.3, 0.5, 0, {0, 0, 2}},
        {0.3, 32767.6, 0, 0.5, {0, 2, last}},
    };
    host::engine().clearCounts();
    for (size_t i = 0; i < std::size(squares); ++i) {
        const float x = 12.0f * i;
        glBegin(GL_QUADS);
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            glTexCoord2d(squares[i].s + squares[i].ds * dx, squares[i].t + squares[i].dt * dy);
            glVertex2f(x + 10 * dx, 10.0f * dy);
        }
        glEnd();
    }
    const std::vector<Rgba> picture = readImage(0, 0, window.width(), window.height());
    EXPECT_EQ(host::engine().counts().primitives() > 0, course.road == Road::Chip);
    for (size_t i = 0; i < std::size(squares); ++i) {
        const Texel expected = squares[i].expected;
        for (const auto& [x, y] : {std::pair{1, 1}, {8, 1}, {1, 8}, {8, 8}}) {
            EXPECT_EQ(texelOf(picture.at(y * window.width() + 12 * i + x)), expected)
                << "square " << i << ", pixel (" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FarClamped,
                         testing::Values(Course{"Generic", Road::Generic, 32, false},
                                         Course{"Chain", Road::Chain, 16, false},
                                         Course{"Integer", Road::Integer, 16, false},
                                         Course{"Mmx", Road::Mmx, 16, false}, Course{"Chip", Road::Chip, 16, false}),
                         courseName);

// ---- The level of detail of a mipmapped line

// Level n of a 64-texel texture has blue 40 + 50n.
void loadSolidLevels() {
    for (int level = 0, side = 64; side > 0; ++level, side /= 2) {
        const std::vector<Rgba> texels(side * side, Rgba{0, 0, uint8_t(40 + 50 * level), 255});
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
}

int solidLevelOf(Rgba color) { return int(std::lround((color.b - 40) / 50.0)); }

class MipmappedLines : public OnCourse {};

// OpenGL takes lambda from how far the coordinates move for each pixel along the line, wherever they start, and with
// s and q linear on the screen that is d(s/q)/dx = (ds/dx - (s/q) dq/dx) / q.
TEST_P(MipmappedLines, TakeTheirLevelFromTheTexelsForEachPixel) {
    const Course& course = GetParam();
    loadSolidLevels();
    const float border[] = {0.2f, 0.4f, 0.6f, 1};
    if (course.borderColor) glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    useFilters(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);

    // 16 pixels long; s, t and q at both ends. Four texels of level 0 for each pixel is level 2.
    const struct {
        float x0, y0, x1, y1;
        double s0, t0, q0, s1, t1, q1;
        int first, last;  // the levels at the first and the last pixel
    } lines[] = {
        {0.5f, 2.5f, 16.5f, 2.5f, 0, 0.3, 1, 1, 0.3, 1, 2, 2},
        {0.5f, 4.5f, 16.5f, 4.5f, 0.5, 0.3, 1, 1.5, 0.3, 1, 2, 2},
        {0.5f, 6.5f, 16.5f, 6.5f, 3, 0.3, 1, 4, 0.3, 1, 2, 2},
        {16.5f, 8.5f, 0.5f, 8.5f, -2, 0.3, 1, -1, 0.3, 1, 2, 2},
        {30.5f, 0.5f, 30.5f, 16.5f, 0.1, 5, 1, 0.1, 3, 1, 3, 3},
        {0.5f, 40.5f, 16.5f, 40.5f, 6, 0.3, 2, 8, 0.3, 2, 2, 2},
        // lambda = 3 - 2 log2(q): about 2.9 at the first pixel and 1.0 at the last
        {0.5f, 44.5f, 16.5f, 44.5f, 0, 0.3, 1, 2, 0.6, 2, 3, 1},
    };
    host::engine().clearCounts();
    for (const auto& l : lines) {
        glBegin(GL_LINES);
        glTexCoord4d(l.s0, l.t0, 0, l.q0), glVertex2f(l.x0, l.y0);
        glTexCoord4d(l.s1, l.t1, 0, l.q1), glVertex2f(l.x1, l.y1);
        glEnd();
    }
    const std::vector<Rgba> picture = readImage(0, 0, window.width(), window.height());
    EXPECT_EQ(host::engine().counts().primitives(), 0) << "the chip's level of detail suits no diagonal line";
    for (size_t i = 0; i < std::size(lines); ++i) {
        const auto& l = lines[i];
        const int dx = l.x1 > l.x0 ? 1 : l.x1 < l.x0 ? -1 : 0, dy = l.y1 > l.y0 ? 1 : l.y1 < l.y0 ? -1 : 0;
        const auto levelAt = [&](int step) {
            const int x = int(l.x0) + dx * step, y = int(l.y0) + dy * step;
            return solidLevelOf(picture.at(y * window.width() + x));
        };
        std::string levels;
        for (int step = 0; step < 16; ++step) levels += char('0' + levelAt(step));
        EXPECT_EQ(levels.front() - '0', l.first) << "line " << i << " shows levels " << levels;
        EXPECT_EQ(levels.back() - '0', l.last) << "line " << i << " shows levels " << levels;
        if (l.first == l.last) {
            EXPECT_EQ(levels, std::string(16, char('0' + l.first))) << "line " << i;
        }
    }
}

// Lines whose level of detail matters go to the generic rasteriser on every road.
INSTANTIATE_TEST_SUITE_P(, MipmappedLines,
                         testing::Values(Course{"Generic16", Road::Generic, 16, false},
                                         Course{"Generic32", Road::Generic, 32, false},
                                         Course{"Chip", Road::Chip, 16, false},
                                         Course{"ChipInSoftware", Road::Chip, 32, true}),
                         courseName);

}  // namespace
}  // namespace sarne::test
