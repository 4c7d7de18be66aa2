// The colour that GL_BLEND mixes in, as the fast path's spanlets take it.
#include "context.h"
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Each channel is rounded to a byte. Dithering adds up to one step of a channel, so each byte then loses itself
// shifted right by the channel's bits: 5, 6 and 5 here. There are no alpha bits, and alpha keeps its byte.
TEST(BlendColour, IsRoundedToBytesThatLeaveRoomForDither) {
    GlWindow window(Road::Chain);
    window.usePixelCoordinates();
    const uint8_t white[4 * 2 * 2] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    const float color[] = {0.32f, 0.25f, 1, 0.6f};  // 81.6, 63.75, 255 and 153 of 255
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    glEnable(GL_TEXTURE_2D);

    const struct {
        bool dither;
        uint8_t bytes[4];
    } cases[] = {{false, {82, 64, 255, 153}}, {true, {80, 63, 248, 153}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dither);
        (c.dither ? glEnable : glDisable)(GL_DITHER);
        glRecti(0, 0, 8, 8);
        glFinish();
        const uint8_t* bytes = currentContext()->texEnvColorBytes;
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(c.bytes, c.bytes + 4));
    }
}

}  // namespace
}  // namespace sarne::test
