// One texture in two contexts that are current at the same time. What either does must not show in the other's picture.
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Draws one shared texture from two threads, each with its own window and current context, and
// compares a shown pixel with the 16-bit colour expected. The fixture defines the textures in one
// context, shares them with the other and has both draw once. A test then disturbs one side and
// draws again in the first window without binding anything anew.
constexpr uint32_t kYellow = 0xFFE0, kRed = 0xF800;

class SharedTexture : public testing::Test {
protected:
    // The other context draws first, so it is the one that uploads the texture.
    void open(const WindowConfig& config) {
        host::setDisplayMode({64, 16, 16});
        mine_.emplace(config);
        defineTexture(1, {255, 255, 0, 255});
        defineTexture(2, {0, 0, 255, 255});
        other_.run([&] {
            theirs_.emplace(WindowConfig{.width = 8, .height = 8, .x = 40, .y = 0});
            wglShareLists(mine_->context, theirs_->context);
            useTexture(1);
            EXPECT_EQ(draw(*theirs_), kYellow);
        });
        // Bindings and enables belong to a context, so what the other thread has set does not
        // count here.
        useTexture(1);
        EXPECT_EQ(draw(*mine_), kYellow);
    }

    // The other context is current on its own thread, so it has to be taken down there, while that
    // thread still exists.
    ~SharedTexture() override {
        other_.run([&] { theirs_.reset(); });
    }

    static void defineTexture(GLuint name, Rgba color) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &color);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    static void useTexture(GLuint name) {
        glBindTexture(GL_TEXTURE_2D, name);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DITHER);
    }

    // Changes no state that would have the context validated.
    static uint32_t draw(const GlWindow& window) {
        // Without the clear, a rectangle that failed to appear could leave the last picture's
        // yellow to be read.
        glClear(GL_COLOR_BUFFER_BIT);
        glRectf(-1, -1, 1, 1);
        window.swap();
        return window.shownPixel(1, 1);
    }

    static constexpr WindowConfig kSmall{.width = 8, .height = 8, .x = 0, .y = 0};
    host::Thread other_;
    std::optional<GlWindow> mine_, theirs_;
};

TEST_F(SharedTexture, IsLoadedAgainByWhoeverFindsTheSurfacesLost) {
    open(kSmall);
    host::loseSurfaces();
    EXPECT_EQ(draw(*mine_), kYellow);
}

TEST_F(SharedTexture, IsDrawnInSoftwareOnceTheOtherHasGivenItsMemoryAway) {
    open(kSmall);
    other_.run([] { wglMakeCurrent(nullptr, nullptr); });
    host::limitVideoMemory(0);
    EXPECT_EQ(draw(*mine_), kYellow);
}

TEST_F(SharedTexture, IsSentToTheEngineAgainForAFullScreenWindow) {
    open({.width = 64, .height = 16, .x = 0, .y = 0});
    other_.run([&] {
        useTexture(2);
        draw(*theirs_);
    });
    // Texture 1 is still bound here; the other's blue would show as 0x001F.
    EXPECT_EQ(draw(*mine_), kYellow);
}

TEST_F(SharedTexture, IsCombinedByEachContextsOwnEnvironment) {
    selectRoad(Road::Generic);
    open(kSmall);
    other_.run([&] {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        draw(*theirs_);
    });
    // This context still modulates: yellow times red is red. With the other's GL_REPLACE the pixel
    // would stay yellow.
    glColor3f(1, 0, 0);
    EXPECT_EQ(draw(*mine_), kRed);
}

}  // namespace
}  // namespace sarne::test
