// Pixel commands as a program written against OpenGL alone uses them, compared across the roads and buffer depths.
#include <cmath>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

// A bitmap's lower left corner is (floor(xr - xo), floor(yr - yo)). With dithering off, bitmaps are stored straight
// into a 16-bit buffer and go through the fragment operations in a 32-bit one: both must agree.
TEST(OutsideBitmaps, CornersAreTheFloorOfTheRasterPositionInEveryBuffer) {
    // Runs the same cases at both depths against one computed corner, so the two buffers are held
    // to each other as well as to the rule.
    for (const int displayBits : {16, 32}) {
        GlWindow window({.width = 16, .height = 16, .displayBits = displayBits});
        window.usePixelCoordinates();
        glDisable(GL_DITHER);
        // One set bit, the leftmost, in a row padded to the default unpack alignment of four
        // bytes.
        const uint8_t bits[] = {0x80, 0, 0, 0};
        const struct {
            float x, y, xorig, yorig;
        } cases[] = {
            {3, 3, 0, 0}, {3.7f, 2.2f, 0, 0}, {3.2f, 2.8f, 0, 0}, {3.7f, 2.2f, -0.5f, 1.5f}, {5, 5, 0.25f, 0.75f}};
        // The origin is subtracted before the floor: 3.7 + 0.5 gives column 4, where flooring 3.7
        // first would give 3, and 2.2 - 1.5 gives row 0.
        for (const auto& c : cases) {
            glClear(GL_COLOR_BUFFER_BIT);
            // The bitmap takes the colour current at this call, the initial white, which is why
            // red is expected to be 255.
            glRasterPos2f(c.x, c.y);
            glBitmap(1, 1, c.xorig, c.yorig, 0, 0, bits);
            const int x = int(std::floor(double(c.x) - c.xorig)), y = int(std::floor(double(c.y) - c.yorig));
            const auto pixels = readImage(0, 0, 16, 16);
            // Checks the whole window, so a stray pixel fails as surely as a missing one. Rows
            // count from the bottom: corner (4, 4) is element 68.
            for (int at = 0; at < 256; ++at) {
                EXPECT_EQ(pixels[at].r, at == y * 16 + x ? 255 : 0)
                    << displayBits << " bits, " << c.x << "," << c.y << " at " << at % 16 << "," << at / 16;
            }
        }
    }
}

// Each refusal records its error once and changes nothing.
TEST(OutsideErrors, EveryPixelAndTextureCommandIsRefusedBetweenBeginAndEnd) {
    GlWindow window(trueColor());
    // Gives the texture commands a level to spoil; it is compared again after the loop.
    solidLevel(0, 1, 1, kGreen);
    // These are static because the lambdas below capture nothing, and only such lambdas convert to
    // plain function pointers. Static storage also starts at zero, so px differs from the green
    // level and names[1] is 0 until a name is generated.
    static float f[16];
    static GLuint names[4] = {1};
    static GLboolean res[4];
    static GLint value;
    static Rgba px[4];
    // Pairs the name shown on failure with the call. Where state is checked at the end, the
    // arguments differ from the state in force, so a call that took effect would leave a trace.
    const std::pair<const char*, void (*)()> calls[] = {
        {"ReadPixels", [] { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"DrawPixels", [] { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"CopyPixels", [] { glCopyPixels(0, 0, 1, 1, GL_COLOR); }},
        {"Bitmap", [] { glBitmap(0, 0, 0, 0, 1, 1, nullptr); }},
        {"PixelStorei", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }},
        {"PixelTransferf", [] { glPixelTransferf(GL_RED_SCALE, 2); }},
        {"PixelMapfv", [] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, f); }},
        {"GetPixelMapfv", [] { glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, f); }},
        {"PixelZoom", [] { glPixelZoom(2, 2); }},
        {"ReadBuffer", [] { glReadBuffer(GL_FRONT); }},
        {"RasterPos2i", [] { glRasterPos2i(5, 5); }},
        {"TexImage2D", [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"TexSubImage2D", [] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"CopyTexImage2D", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 1, 1, 0); }},
        {"CopyTexSubImage2D", [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1); }},
        {"GetTexImage", [] { glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"GetTexLevelParameterfv", [] { glGetTexLevelParameterfv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, f); }},
        {"GetTexParameterfv", [] { glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f); }},
        {"TexParameteri", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR); }},
        {"TexEnvi", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); }},
        {"GetTexEnvfv", [] { glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, f); }},
        {"BindTexture", [] { glBindTexture(GL_TEXTURE_2D, 3); }},
        {"GenTextures", [] { glGenTextures(1, names + 1); }},
        {"DeleteTextures", [] { glDeleteTextures(1, names); }},
        {"IsTexture", [] { glIsTexture(0); }},
        {"AreTexturesResident", [] { glAreTexturesResident(1, names, res); }},
        {"PrioritizeTextures", [] { glPrioritizeTextures(1, names, f); }},
        {"ColorTableEXT", [] { glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"ColorSubTableEXT", [] { glColorSubTableEXT(GL_TEXTURE_2D, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"GetColorTableEXT", [] { glGetColorTableEXT(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, px); }},
        {"GetColorTableParameterivEXT",
         [] { glGetColorTableParameterivEXT(GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, &value); }},
        {"GetColorTableParameterfvEXT",
         [] { glGetColorTableParameterfvEXT(GL_TEXTURE_2D, GL_COLOR_TABLE_WIDTH_EXT, f); }},
        {"CopyColorTableEXT", [] { glCopyColorTableEXT(GL_TEXTURE_2D, GL_RGB, 0, 0, 1); }},
        {"TexGeni", [] { glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR); }},
    };
    for (const auto& [name, call] : calls) {
        // No vertex is given, so the primitive itself draws nothing.
        glBegin(GL_POINTS);
        call();
        glEnd();
        // The error is read after glEnd because glGetError is itself not allowed between glBegin
        // and glEnd.
        EXPECT_EQ(glGetError(), GL_INVALID_OPERATION) << name;
        // The first query cleared the flag, so a second error here would mean the refusal was
        // recorded more than once. It also leaves the next command a clean start.
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << name;
    }
    // From here on, each value is the one from before the loop: the refused calls asked for an
    // alignment of 1, a red scale and zoom of 2, and texture 3.
    EXPECT_EQ(getInteger(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(getFloat(GL_RED_SCALE), 1);
    EXPECT_EQ(getFloat(GL_ZOOM_X), 1);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
    // An upload from px or a copy from the window would have replaced the green texel.
    EXPECT_EQ(levelImage(), std::vector{kGreen});
    // GL_BACK is the initial read buffer of a double-buffered window; the refused call asked for
    // GL_FRONT.
    EXPECT_EQ(getInteger(GL_READ_BUFFER), GL_BACK);
    // The empty bitmap would have moved the raster position by 1, even though it has no pixels to
    // draw.
    EXPECT_EQ(getFloat(GL_CURRENT_RASTER_POSITION), 0);
    // glGenTextures was pointed at this element, and a generated name is never 0.
    EXPECT_EQ(names[1], 0u);
}
}  // namespace
}  // namespace sarne::test
