// Waiting for the engine, which only the linked-in driver can be seen to do, and what a context learns at creation and
// at its first binding.
#include "chip/blit.h"
#include "chip/engine.h"
#include "chip/pixel_formats.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

using host::engine;

TEST(Budget, RunningOutWaitsTwiceAndRefills) {
    // The size is set before the window exists, because a context learns it when it is bound.
    host::displayDriver().commandBufferSize = 10000;
    const GlWindow window;
    glClear(GL_COLOR_BUFFER_BIT);
    GlContext* ctx = currentContext();
    // 100 is less than the 2216 that an access charges, so the first pass waits and refills to
    // 10000. The second finds 10000 - 2216 = 7784 and leaves 5568 without another wait, which is
    // why the status reads stay at 4.
    ctx->hw.freeCount = 100;
    for (const int left : {10000 - 2216, 10000 - 2 * 2216}) {
        __hwBeginDirect(ctx);
        EXPECT_EQ(host::displayDriver().busyByte, 255);
        EXPECT_TRUE(host::holdsWin16Lock());
        __hwEndDirect(ctx);
        EXPECT_EQ(ctx->hw.freeCount, left);
        EXPECT_EQ(engine().counts().statusReads, 2 + 2);  // the first binding's, and these
    }
}

TEST(Budget, AHungEngineCostsFramesAndOneLogLine) {
    const GlWindow window;
    const auto showsWhite = [&] {
        // With next to nothing free, the next access has to wait for the engine.
        currentContext()->hw.freeCount = 1;
        glRectf(-1, -1, 1, 1);
        window.swap();
        return window.shownPixel(0, 0) == 0xFFFF;
    };
    engine().setHung(true);
    EXPECT_FALSE(showsWhite());
    // The second lost frame adds no line of its own to the debugger's output.
    EXPECT_FALSE(showsWhite());
    EXPECT_EQ(host::takeDebuggerOutput(), "OGL ERR:The engine does not go idle\n");
    engine().setHung(false);
    EXPECT_TRUE(showsWhite());
}

TEST(Waiting, TheWindowsFrameIsNotPaintedUnderPendingWork) {
    const GlWindow window;
    engine().setDeferred(true);
    for (const UINT message : {WM_NCPAINT, WM_NCACTIVATE}) {
        glClear(GL_COLOR_BUFFER_BIT);
        // A deferred engine keeps the clear pending, so it would still be busy after the message
        // if handling that did not wait.
        EXPECT_TRUE(engine().busy());
        SendMessageA(window.window, message, 0, 0);
        EXPECT_FALSE(engine().busy());
    }
}

TEST(Fill, TwoAtOnceReplicateTheirValuesAndChargeNothing) {
    const GlWindow window;
    GlBuffer bytes{}, words{};
    // Both buffers are laid over the 16-bit screen: bytes on its row 0 and words, 1600 bytes
    // further on, on its row 1.
    bytes.video = {.offset = 0, .pitch = 1600, .bytesPerPixel = 1};
    words.video = {.offset = 1600, .pitch = 400, .bytesPerPixel = 4};
    engine().setTracing(true);
    __hwFill2(&bytes, {2, 0, 4, 1}, 0x5A, &words, {0, 0, 1, 1}, 0x12345678);
    // The byte is repeated over all four bytes of the word, while the 32-bit value goes as it is.
    EXPECT_EQ(engine().traced(0x60), (std::vector<uint32_t>{0x5A5A5A5A, 0x12345678}));
    // Columns 2 and 3 of the byte buffer are the two bytes of screen pixel 1.
    EXPECT_EQ(host::screenPixel(1, 0), 0x5A5Au);
    // The 32-bit pixel spans screen pixels 0 and 1, and its upper half lies in the second.
    EXPECT_EQ(host::screenPixel(1, 1), 0x1234u);
    EXPECT_EQ(currentContext()->hw.freeCount, 0x40000);
}

TEST(Creation, ScalesEachChannelToAByte) {
    const GlWindow window;
    const GlHwContext& hw = currentContext()->hw;
    const float maxima[] = {31, 63, 31, 255};
    const uint32_t shifts[] = {11, 5, 0, 0};
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(hw.channelMax[channel], maxima[channel]);
        EXPECT_FLOAT_EQ(hw.channelScale[channel], 255 / maxima[channel]);
        EXPECT_EQ(hw.channelShift[channel], shifts[channel]);
    }
}

TEST(Applications, AreKnownByClassAndTitleInAnyCase) {
    // Class and title count together: "Conform Test" loses deviceSetup under ctkLibWClass but not
    // under tkLibWClass, and "Fog" loses noSplit under tkLibWClass but not under Application.
    const struct {
        const char *className, *title;
        bool deviceSetup, noSplit, demoMode;
    } cases[] = {
        {"CTKLIBWCLASS", "CONFORM TEST", false, true, false},
        {"tkLibWClass", "Fog", true, false, false},
        {"tkLibWClass", "Logo Test", true, false, false},
        {"tkLibWClass", "Conform Test", true, true, false},
        {"Application", "Fog", true, true, false},
        {"GLWIN", "glwin", true, true, true},
    };
    for (const auto& c : cases) {
        const GlWindow window({.className = c.className, .title = c.title});
        const GlHwContext& hw = currentContext()->hw;
        EXPECT_EQ((std::array{hw.deviceSetup, hw.noSplit, hw.demoMode}),
                  (std::array{c.deviceSetup, c.noSplit, c.demoMode}))
            << c.className << ", " << c.title;
    }
}

TEST(Applications, AFullScreenWindowKeepsItsTextureRegistersUnlessInDemoMode) {
    host::setDisplayMode({64, 48, 16});
    for (const auto& [name, sends] : {std::pair{"Application", 1u}, {"GLWIN", 2u}}) {
        const GlWindow window({.width = 64, .height = 48, .x = 0, .y = 0, .className = name, .title = name});
        const uint32_t texels[16] = {};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // The default minification filter needs mipmaps; with level 0 alone the texture would be
        // incomplete and not applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
        engine().setTracing(true);
        engine().clearTrace();
        for (int i = 0; i < 2; ++i) {
            glRectf(0, 0, 0.1f, 0.1f);
            // The flush makes two separate batches, so a register that is sent again with the
            // second shows as a second write.
            glFlush();
        }
        EXPECT_EQ(engine().traced(0xA0).size(), sends) << name;
    }
}

TEST(FormatFlags, PalettesAndColourIndexesDependOnTheDisplay) {
    const struct {
        BYTE type, bits;
        DWORD flags;
        int displayBits;
        DWORD fixed;  // 0 when rejected
    } cases[] = {
        {PFD_TYPE_RGBA, 8, 0x20, 8, 0x1B4},        {PFD_TYPE_COLORINDEX, 8, 0x1A8, 8, 0x3C},
        {PFD_TYPE_COLORINDEX, 16, 0x2C, 16, 0x38}, {PFD_TYPE_COLORINDEX, 16, 0x24, 16, 0},
        {PFD_TYPE_RGBA, 16, 0x39, 16, 0x25},       {PFD_TYPE_RGBA, 16, 0x2D, 32, 0},
    };
    for (const auto& c : cases) {
        PIXELFORMATDESCRIPTOR descriptor{.dwFlags = c.flags, .iPixelType = c.type, .cColorBits = c.bits};
        // The function edits dwFlags in place and returns whether the format is accepted, so the
        // flags are read after the call and 0 stands for a rejection.
        EXPECT_EQ(__hwFixPixelFormatFlags(&descriptor, c.displayBits) ? descriptor.dwFlags : 0, c.fixed) << c.flags;
    }
}

}  // namespace
}  // namespace sarne::test
