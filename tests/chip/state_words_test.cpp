// The register words that validation derives from the state, and the states that the chip leaves to software.
#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

Packets drawSquare() {
    return record([] { glRecti(0, 0, 8, 8); });
}

struct WordCase {
    const char* name;
    void (*set)();
    std::vector<std::pair<uint32_t, uint32_t>> words;  // register and value
};

void expectWords(const WindowConfig& config, std::initializer_list<WordCase> cases) {
    for (const WordCase& c : cases) {
        GlWindow window(config);
        window.usePixelCoordinates();
        c.set();
        EXPECT_FALSE(drawSquare().empty()) << c.name;
        // Each listed register must have been written exactly once with this value, because the
        // trace is compared with a list of one word. Registers that a case does not list go
        // unchecked.
        for (const auto& [offset, value] : c.words)
            EXPECT_EQ(host::engine().traced(offset), Words{value}) << c.name << ", register " << offset;
    }
}

// The reference 0.5 shows as the byte 0x7F in the 32-bit word 0x847F01, and as 0x78, the same byte
// with its low three bits clear, in the 16-bit word 0x847801.
void alphaAboveAHalf() { glAlphaFunc(GL_GREATER, 0.5f), glEnable(GL_ALPHA_TEST); }
// The expected words have the bits of red set, the ones that must not be written: 0x00FF0000 at 32
// bits, and 0xF800 in both halves at 16 bits.
void maskRed() { glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE); }

void orangeFog() {
    // In 5-6-5 this is red 31, green 0.4 * 63 = 25 and blue 0, so 0xFB20, sent in both halves of
    // the word. At 32 bits the alpha goes along: 51, 255, 102 and 0 make 0x33FF6600.
    const float color[] = {1, 0.4f, 0, 0.2f};
    glFogfv(GL_FOG_COLOR, color);
    glHint(GL_FOG_HINT, GL_NICEST);
    glEnable(GL_FOG);
}

void mipmaps(GLenum format, int width, int height) {
    const std::vector<uint8_t> texels(4 * width * height);
    // Runs until both sides have been shifted to 0, with the shorter side held at 1: 8 x 16 gives
    // 8 x 16, 4 x 8, 2 x 4, 1 x 2 and 1 x 1. The texels of level 0 are enough for every smaller
    // level.
    for (int level = 0; (width | height) >> level; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, format, std::max(width >> level, 1), std::max(height >> level, 1), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glEnable(GL_TEXTURE_2D);
}

TEST(StateWords, For16BitColour) {
    expectWords(
        {.displayBits = 16},
        {{"blend",
          [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), glEnable(GL_BLEND); },
          {{0x80, 0x800054}, {0x44, 0x508D0301}}},
         {"alpha test", alphaAboveAHalf, {{0x80, 0x847801}, {0x44, 0x528D0301}}},
         {"mask", maskRed, {{0x84, 0xF800F800}, {0x44, 0x500D0321}}},
         {"logic op", [] { glLogicOp(GL_XOR), glEnable(GL_COLOR_LOGIC_OP); }, {{0x48, 0x66}, {0x44, 0x500D0311}}},
         {"fog", orangeFog, {{0x64, 0xFB20FB20}, {0x44, 0x502D0301}, {0x30, 0x14000008}}},
         {"depth, read only",
          [] { glEnable(GL_DEPTH_TEST), glDepthFunc(GL_GEQUAL), glDepthMask(GL_FALSE); },
          {{0x4c, 0x26}, {0x44, 0x540D0301}, {0x30, 0x90000008}}},
         {"depth after alpha", [] { glEnable(GL_DEPTH_TEST), alphaAboveAHalf(); }, {{0x4c, 0x41}}}});
}

TEST(StateWords, For32BitColour) {
    // The same alpha test puts 0x528D0201 into register 0x44 here and 0x528D0301 at 16 bits, so
    // that word depends on the colour depth too.
    expectWords({.displayBits = 32}, {{"alpha test", alphaAboveAHalf, {{0x80, 0x847F01}, {0x44, 0x528D0201}}},
                                      {"mask", maskRed, {{0x84, 0x00FF0000}}},
                                      {"fog", orangeFog, {{0x64, 0x33FF6600}}}});
}

// Registers 0x50 and 0xac carry the width and height less one from bit 22 up. The low three digits
// of 0xa0 are the last level and the base-2 logarithms of height and width: 8 x 16 with five
// levels ends in 443, and 512 x 2, halved across to 256 x 2, in 018.
TEST(StateWords, ForTextures) {
    expectWords(
        {},
        {{"one level",
          [] { useWhiteTexture(64, 32); },
          {{0x50, 63 << 22 | 6}, {0xa0, 0x00104056}, {0xac, 31 << 22 | 0x20}, {0x30, 0x70000008}, {0x44, 0x510D0301}}},
         {"clamped decal with mipmaps",
          [] {
              mipmaps(GL_RGBA, 8, 16);
              glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
              glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
              glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
          },
          {{0x50, 7 << 22 | 7}, {0xa0, 0x28B06443}}},
         {"halved", [] { useWhiteTexture(512, 2); }, {{0x50, 255u << 22 | 6}, {0xa0, 0x00104018}}},
         {"palette",
          [] {
              // Each entry is cut to four bits a component with alpha first: entry 0 becomes
              // 0x4123 and entry 1 becomes 0x8567. Register 0xa8 takes both, entry 1 in the upper
              // half.
              const uint8_t entries[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}, index = 1;
              glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 2, GL_RGBA, GL_UNSIGNED_BYTE, entries);
              glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 1, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &index);
              glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
              glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
              glEnable(GL_TEXTURE_2D);
          },
          // GL_REPLACE of an RGBA texel: its colour and its alpha (0).
          {{0x50, 0}, {0xa0, 0x00513000}, {0xac, 0xa0}, {0xa8, 0x85674123}}}});
}

// A mipmapped 512 x 256 gives the chip its levels from level 1 on, 256 x 128, and without mipmaps its level 0 halved
// to 256 x 256. A change of filter between the two uploads it anew, with the words and level addresses of the other.
// The chain from level 1 is past OpenGL's change-over from linear magnification to nearest-texel mipmaps, so the engine
// is not told to magnify linearly there.
TEST(StateWords, ForATextureOf512ThatChangesFilter) {
    GlWindow window;
    window.usePixelCoordinates();
    mipmaps(GL_RGB, 512, 256);
    const struct {
        GLenum minFilter;
        uint32_t format, height;
        size_t levels;
        // The distance between the first two level addresses: 256 x 128 texels of two bytes are
        // 65536 bytes. With a single level there is no second address, and the 0 is not compared.
        uint32_t firstLevelBytes;
    } steps[] = {
        {GL_NEAREST_MIPMAP_LINEAR, 0x00A04878, 127 << 22 | 0x20, 9, 256 * 128 * 2},
        {GL_LINEAR, 0x00504088, 255u << 22 | 0x20, 1, 0},
        {GL_LINEAR_MIPMAP_NEAREST, 0x00D04878, 127 << 22 | 0x20, 9, 256 * 128 * 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << step.minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, step.minFilter);
        EXPECT_FALSE(drawSquare().empty());
        EXPECT_EQ(host::engine().traced(0x50), Words{255u << 22 | 6});
        EXPECT_EQ(host::engine().traced(0xa0), Words{step.format});
        EXPECT_EQ(host::engine().traced(0xac), Words{step.height});
        // The level addresses go to consecutive registers from 0xdc, and the first one not written
        // ends the count. The limit of 10 is one more than the nine levels expected, so a surplus
        // level would still show.
        size_t levels = 0;
        while (levels < 10 && !host::engine().traced(0xdc + 4 * levels).empty()) ++levels;
        EXPECT_EQ(levels, step.levels);
        if (levels > 1) {
            EXPECT_EQ(host::engine().state(0xe0) - host::engine().state(0xdc), step.firstLevelBytes);
        }
    }
}

// A full-screen program's texture registers are sent only when they change, as the address does with a new upload.
TEST(StateWords, AFullScreenWindowFollowsATextureThatMoves) {
    // The window has the size of the display and lies at its origin, so it covers the screen.
    host::setDisplayMode({64, 48, 16});
    GlWindow window({.width = 64, .height = 48, .x = 0, .y = 0});
    window.usePixelCoordinates();
    useWhiteTexture(4, 4);
    drawSquare();
    drawSquare();
    EXPECT_TRUE(host::engine().traced(0xdc).empty());
    // Size and contents are as before, so only the new upload can cause the address to be sent
    // again.
    useWhiteTexture(4, 4);
    drawSquare();
    EXPECT_EQ(host::engine().traced(0xdc).size(), 1u);
}

TEST(StateWords, AFullScreenWindowSendsATextureThatWasValidatedButNotDrawn) {
    host::setDisplayMode({64, 48, 16});
    GlWindow window({.width = 64, .height = 48, .x = 0, .y = 0});
    window.usePixelCoordinates();
    useWhiteTexture(4, 4);
    // The stencil test sends this square to software, and the next one is drawn without a texture.
    // The third is therefore the first that needs the address on the chip, although the texture
    // was validated before.
    glEnable(GL_STENCIL_TEST), drawSquare();
    glDisable(GL_STENCIL_TEST), glDisable(GL_TEXTURE_2D), drawSquare();
    glEnable(GL_TEXTURE_2D), drawSquare();
    EXPECT_EQ(host::engine().traced(0xdc).size(), 1u);
}

TEST(StateWords, WhatTheChipCannotDrawGoesToSoftwareAndComesBack) {
    const struct {
        const char* name;
        void (*set)();
    } cases[] = {
        {"stencil", [] { glEnable(GL_STENCIL_TEST); }},
        {"polygon stipple", [] { glEnable(GL_POLYGON_STIPPLE); }},
        {"line offset", [] { glEnable(GL_POLYGON_OFFSET_LINE); }},
        {"both buffers", [] { glDrawBuffer(GL_FRONT_AND_BACK); }},
        {"stored alpha", [] { glBlendFunc(GL_DST_ALPHA, GL_ZERO), glEnable(GL_BLEND); }},
        {"blend environment",
         [] {
             // With the default environment colour of 0, white texels would turn the squares black
             // like the cleared background, and the footprint would miss them.
             const float white[] = {1, 1, 1, 1};
             useWhiteTexture(2, 2);
             glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
             glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
         }},
        {"huge texture", [] { useWhiteTexture(1024, 1); }},
        {"no video memory", [] { host::limitVideoMemory(0), useWhiteTexture(4, 4); }},
    };
    GlWindow window;
    window.usePixelCoordinates();
    const auto drawEveryKind = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        const Packets packets = record([] {
            drawPoints(GL_POINTS, {{20.5f, 20.5f}});
            drawPoints(GL_LINES, {{10.5f, 12.5f}, {15.5f, 12.5f}});
            glRecti(0, 0, 8, 8);
        });
        // One pixel for the point, five for the line, whose last pixel is not drawn, and 8 x 8 for
        // the square. None overlap, so the sum holds whether the chip or software draws.
        EXPECT_EQ(footprint(window.read()).pixels, 1 + 5 + 64);
        return packets.size();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first drawing of a round also shows that the chip has taken over again after the
        // case before. The limit on video memory is not GL state and outlasts glPopAttrib, so its
        // case stands last.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        EXPECT_EQ(drawEveryKind(), 5u);
        c.set();
        EXPECT_EQ(drawEveryKind(), 0u);
        glPopAttrib();
    }
}

TEST(StateWords, WithoutADrawBufferTheChipWritesDepthAlone) {
    GlWindow window;
    window.usePixelCoordinates();
    // The clear has to come before GL_NONE, which would keep it from the colour buffer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDrawBuffer(GL_NONE);
    EXPECT_FALSE(drawSquare().empty());
    EXPECT_EQ(footprint(window.read()).pixels, 0);
    EXPECT_EQ(footprint(window.shown()).pixels, 0);
    float depth = 0;
    glReadPixels(2, 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The square lies at z = 0, halfway through the depth range, while the clear left 1. A reading
    // of 0.5 thus proves that depth was written.
    EXPECT_NEAR(depth, 0.5f, 0.001f);
}

}  // namespace
}  // namespace sarne::test
