// A texture that two contexts share through wglShareLists is one object: what one context loads into it or sets on it
// while both have it bound, the other draws with at its next primitive, on every road.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

constexpr int kSquare = 8;  // pixels a side
constexpr Rgba kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};

using Level = std::vector<Rgba>;  // square, rows upward

Level solid(int side, Rgba color) { return Level(side * side, color); }
const Level kFour{kRed, kGreen, kBlue, kWhite};

int sideOf(const Level& level) { return int(std::lround(std::sqrt(level.size()))); }

// Each level half the side of the one before; the magnification filter is GL_NEAREST.
struct Texture {
    GLint internalFormat;
    std::vector<Level> levels;
    GLenum minFilter = GL_NEAREST, wrap = GL_REPEAT;
};

// What OpenGL shows at a pixel of a square that repeats the texture `repeats` times each way, in GL_REPLACE. A mipmap
// filter reads level ceil(lambda + 1/2) - 1 once lambda exceeds 1/2; the nearest texel is floor(u), repeated or
// clamped.
Rgba expectedPixel(const Texture& texture, float repeats, int x, int y) {
    const double lambda = std::log2(sideOf(texture.levels[0]) * repeats / kSquare);
    int level = 0;
    if (texture.minFilter == GL_NEAREST_MIPMAP_NEAREST && lambda > 0.5) {
        level = std::min(int(std::ceil(lambda + 0.5)) - 1, int(texture.levels.size()) - 1);
    }
    const Level& image = texture.levels[level];
    const int side = sideOf(image);
    const auto texelAt = [&](int pixel) {
        const int u = int(std::floor((pixel + 0.5) / kSquare * repeats * side));
        return texture.wrap == GL_CLAMP ? std::clamp(u, 0, side - 1) : u % side;
    };
    Rgba color = image[texelAt(y) * side + texelAt(x)];
    if (texture.internalFormat == GL_LUMINANCE) color.g = color.b = color.r;  // luminance is taken from red
    color.a = 255;
    return color;
}

GLenum textureParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

void setParameters(const Texture& texture) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture.wrap);
}

void load(const Texture& texture) {
    for (size_t level = 0; level < texture.levels.size(); ++level) {
        const int side = sideOf(texture.levels[level]);
        glTexImage2D(GL_TEXTURE_2D, level, texture.internalFormat, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.levels[level].data());
    }
}

// Level 0 of `texture` into the one that is there, of the same size.
void loadPart(const Texture& texture) {
    const int side = sideOf(texture.levels[0]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, texture.levels[0].data());
}

// The solid level 0 of `texture`, from the read buffer.
void copy(const Texture& texture) {
    const Rgba color = texture.levels[0][0];
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const int side = sideOf(texture.levels[0]);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, texture.internalFormat, 0, 0, side, side, 0);
}

enum class How { Load, LoadPart, Copy, SetParameters };

struct Change {
    const char* name;
    float repeats;
    Texture before;
    How how;
    Texture after;
};

const Change kChanges[] = {
    {"larger", 1, {GL_RGB, {solid(1, kYellow)}}, How::Load, {GL_RGB, {kFour}}},
    {"smaller", 1, {GL_RGB, {solid(4, kCyan)}}, How::Load, {GL_RGB, {solid(1, kMagenta)}}},
    {"another format", 1, {GL_RGB, {kFour}}, How::Load, {GL_LUMINANCE, {kFour}}},
    {"fewer levels",
     8,
     {GL_RGB, {solid(8, kRed), solid(4, kGreen), solid(2, kBlue), solid(1, kYellow)}, GL_NEAREST_MIPMAP_NEAREST},
     How::Load,
     {GL_RGB, {solid(2, kCyan), solid(1, kMagenta)}, GL_NEAREST_MIPMAP_NEAREST}},
    {"copied from the read buffer", 1, {GL_RGB, {kFour}}, How::Copy, {GL_RGB, {solid(4, kGreen)}}},
    {"a part loaded", 1, {GL_RGB, {kFour}}, How::LoadPart, {GL_RGB, {{kBlue, kWhite, kRed, kGreen}}}},
    {"a mipmap filter",
     8,
     {GL_RGB, {solid(2, kRed), solid(1, kBlue)}},
     How::SetParameters,
     {GL_RGB, {solid(2, kRed), solid(1, kBlue)}, GL_NEAREST_MIPMAP_NEAREST}},
    {"clamped", 2, {GL_RGB, {kFour}}, How::SetParameters, {GL_RGB, {kFour}, GL_NEAREST, GL_CLAMP}},
};

// Where the other context runs: on this thread, made current in turn, or on a thread of its own, where it stays
// current while this one draws.
enum class Turns { OneThread, TwoThreads };

class SharedTextureChanges : public testing::TestWithParam<Course> {
protected:
    SharedTextureChanges() { selectRoad(GetParam().road); }
    ~SharedTextureChanges() override {
        inOther([&] { theirs_.reset(); });
    }

    // The other context defines the texture and this one draws it; then the other changes it and this one draws again.
    void changeEach(Turns turns) {
        turns_ = turns;
        mine_.emplace(WindowConfig{.width = 16, .height = 16, .x = 0, .y = 0});
        inOther([&] { theirs_.emplace(WindowConfig{.width = 16, .height = 16, .x = 32, .y = 0}); });
        ASSERT_TRUE(wglShareLists(mine_->context, theirs_->context));
        mine_->usePixelCoordinates();
        glDisable(GL_DITHER);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

        GLuint name = 0;
        for (const Change& change : kChanges) {
            SCOPED_TRACE(change.name);
            ++name;
            inOther([&] {
                glBindTexture(GL_TEXTURE_2D, name);
                setParameters(change.before);
                const float border[] = {0.2f, 0.4f, 0.6f, 1};
                if (GetParam().borderColor) glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
                load(change.before);
            });
            glBindTexture(GL_TEXTURE_2D, name);
            expectSquare(change.before, change.repeats);

            inOther([&] {
                setParameters(change.after);
                if (change.how == How::Load) load(change.after);
                if (change.how == How::LoadPart) loadPart(change.after);
                if (change.how == How::Copy) copy(change.after);
                EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
            });
            expectSquare(change.after, change.repeats);
            EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), change.after.minFilter);
            EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), change.after.wrap);
        }
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }

    void inOther(const std::function<void()>& job) {
        if (turns_ == Turns::TwoThreads) return other_.run(job);
        if (theirs_) theirs_->makeCurrent();
        job();
        if (mine_) mine_->makeCurrent();
    }

    void expectSquare(const Texture& texture, float repeats) const {
        host::engine().clearCounts();
        texturedSquare(kSquare, repeats);
        const std::vector<Rgba> picture = readImage(0, 0, kSquare, kSquare);
        EXPECT_EQ(host::engine().counts().primitives() > 0, GetParam().road == Road::Chip && !GetParam().borderColor);
        int wrong = 0;
        testing::Message first;
        for (int y = 0; y < kSquare; ++y) {
            for (int x = 0; x < kSquare; ++x) {
                const Rgba expected = expectedPixel(texture, repeats, x, y), shown = picture[y * kSquare + x];
                if (shown != expected && wrong++ == 0) {
                    first << "pixel (" << x << ", " << y << ") shows " << shown << " for " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "the first is " << first;
    }

    Turns turns_ = Turns::OneThread;
    host::Thread other_;
    std::optional<GlWindow> mine_, theirs_;
};

TEST_P(SharedTextureChanges, ShowInTheOtherContextThatTakesItsTurnOnTheSameThread) { changeEach(Turns::OneThread); }

TEST_P(SharedTextureChanges, ShowInTheOtherContextThatStaysCurrentOnItsThread) { changeEach(Turns::TwoThreads); }

INSTANTIATE_TEST_SUITE_P(, SharedTextureChanges,
                         testing::Values(Course{"Chip", Road::Chip, 16, false},
                                         Course{"ChipInSoftware", Road::Chip, 16, true},
                                         Course{"Generic", Road::Generic, 16, false},
                                         Course{"Chain", Road::Chain, 16, false},
                                         Course{"Integer", Road::Integer, 16, false}),
                         courseName);

// A window that fills the screen has the engine to itself, so its texture registers are sent again only after a change,
// and one to the palette made by another context counts.
TEST(SharedTextureChangesOnTheChip, APaletteReachesTheEngineOfAFullScreenWindow) {
    selectRoad(Road::Chip);
    host::setDisplayMode({64, 16, 16});
    GlWindow mine({.width = 64, .height = 16, .x = 0, .y = 0});
    host::Thread other;
    std::optional<GlWindow> theirs;
    other.run([&] {
        theirs.emplace(WindowConfig{.width = 8, .height = 8, .x = 40, .y = 0});
        ASSERT_TRUE(wglShareLists(mine.context, theirs->context));
        glBindTexture(GL_TEXTURE_2D, 1);
        useFilters(GL_NEAREST, GL_NEAREST);
        const Rgba palette[] = {kRed, kGreen};
        glColorTableEXT(GL_TEXTURE_2D, GL_RGB, 2, GL_RGBA, GL_UNSIGNED_BYTE, palette);
        const uint8_t index = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 1, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &index);
    });
    mine.usePixelCoordinates();
    glBindTexture(GL_TEXTURE_2D, 1);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (const Rgba color : {kRed, kBlue}) {
        other.run([&] {
            glColorSubTableEXT(GL_TEXTURE_2D, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, &color);
            EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
        });
        host::engine().clearCounts();
        texturedSquare(8);
        EXPECT_EQ(readPixel(4, 4), color);
        EXPECT_GT(host::engine().counts().primitives(), 0);
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    other.run([&] { theirs.reset(); });
}

}  // namespace
}  // namespace sarne::test
