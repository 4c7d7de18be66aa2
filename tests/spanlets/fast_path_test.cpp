// The fast path through the GL interface: when it draws, and that its chains agree with the generic rasteriser.
#include <algorithm>
#include <cstdlib>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

// Draws the same scenes once with the generic rasteriser and again with the fast path's chains,
// and compares the pictures within a tolerance that each scene carries. A scene only sets GL
// state; drawScenes does the clearing, drawing and reading around it, in a child process so that
// environment switches do not leak into other tests. One more run with blanked spanlets shows that
// the chains, and not something else, drew the pictures. The other tests work out expected pixels,
// depths or stencil values directly, mostly on a window that the Chains fixture has sent down the
// same road.
constexpr WindowConfig kWindow{.width = 56, .height = 20};
// What clearAll leaves in a 16-bit buffer: level 16 of green's six bits and of blue's five,
// widened to bytes by repeating the top bits. That gives 64 + 1 and 128 + 4, so the two have to
// change together.
constexpr Rgba kBackground{0, 65, 132, 255};

void clearAll() {
    glClearColor(0, 16 / 63.0f, 16 / 31.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

int drawnPixels(const Image& image) {
    // Counts what differs from the background, so a primitive drawn in the background's own colour
    // would not be noticed.
    return std::ranges::count_if(image.pixels, [](Rgba pixel) { return colorDistance(pixel, kBackground) > 1; });
}

// Two triangles that pierce each other, wider than a chunk, one walked each way. No pixel centre lies on an edge,
// and the nudge puts the corners just past the sixteenths that the fast path snaps them to.
void drawTriangles() {
    const struct {
        float position[3], color[4], texCoord[2];
    } corners[] = {
        {{1.25, 0.75, -0.2}, {1, 0, 0, 1}, {0, 0}},
        {{54.125, 8.25, -0.9}, {0, 1, 0.2, 0.1}, {1, 0.1}},
        {{4.0625, 19.25, -0.3}, {0.3, 0.3, 1, 0.7}, {0.1, 1}},
        {{53.25, 1.25, -0.1}, {1, 1, 0, 0.2}, {0, 0}},
        {{2.125, 11.75, -0.8}, {1, 1, 1, 1}, {0.9, 0.3}},
        {{50.0625, 18.75, -0.4}, {0, 0, 0, 0.6}, {0.2, 0.9}},
    };
    glBegin(GL_TRIANGLES);
    for (const auto& corner : corners) {
        glColor4fv(corner.color);
        glTexCoord2fv(corner.texCoord);
        glVertex3f(corner.position[0] + 0.001, corner.position[1] - 0.001, corner.position[2]);
    }
    glEnd();
}

void setFilters(GLenum min, GLenum mag) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glEnable(GL_TEXTURE_2D);
}

void blend(GLenum source = GL_SRC_ALPHA, GLenum destination = GL_ONE_MINUS_SRC_ALPHA) {
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
}

void fog(GLenum mode, GLenum hint) {
    const float color[] = {0.9, 0.5, 0.1, 1};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, mode);
    glFogfv(GL_FOG_COLOR, color);
    glHint(GL_FOG_HINT, hint);
}

void texture(GLenum format, GLenum mode, bool paletted = false) {
    const GLubyte texels[] = {255, 51, 0, 255, 68, 255, 119, 34, 170, 0, 255, 153, 238, 221, 17, 0},
                  indexes[] = {0, 1, 2, 3};
    const float color[] = {1, 0.2, 0.6, 0.4};
    // The index rows are two bytes long. With the default alignment of four, the second row would
    // be read from beyond the array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (paletted) {
        // The palette is the same four texels, and the indexes name them in order, so the paletted
        // image equals the direct one.
        glColorTableEXT(GL_TEXTURE_2D, format, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 2, 2, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indexes);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, format, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    // Only level 0 is loaded. The default minifying filter wants mipmaps and would leave the
    // texture incomplete, and so without effect.
    setFilters(GL_LINEAR, GL_LINEAR);
}

void stipple() {
    GLubyte pattern[128];
    // The product wraps at a byte, and 89 is odd, so all 128 bytes differ: 57, 146, 235, 68 and so
    // on. No two rows of the stipple can be mistaken for each other.
    for (int i = 0; i < 128; ++i) pattern[i] = i * 89 + 57;
    glPolygonStipple(pattern);
    glEnable(GL_POLYGON_STIPPLE);
}

// One step of a 5-bit channel; two where a pixel is blended twice.
constexpr Tolerance kOneStep{9}, kTwoSteps{17};

// What setUp changes is undone by popping the attribute stack. Texture images and pixel storage
// modes are not on that stack and outlive the scene, so each textured scene loads its own image.
struct Scene {
    std::string name;
    std::function<void()> setUp;
    Tolerance tolerance = kOneStep;
};

// Each entry bends one stage of the pipeline away from the plain smooth triangle. The viewport of
// 112 by 40 is twice the window's size and starts outside it, so all sides need clipping. The
// colour mask passes 2 for blue because any value but zero has to count as true.
std::vector<Scene> fragmentScenes() {
    return {
        {"smooth", [] {}},
        {"undithered", [] { glDisable(GL_DITHER); }},
        {"flat", [] { glShadeModel(GL_FLAT); }},
        {"flat undithered", [] { glShadeModel(GL_FLAT), glDisable(GL_DITHER); }},
        {"depth", [] { glEnable(GL_DEPTH_TEST); }},
        {"scissor and stipple", [] { glScissor(7, 3, 41, 13), glEnable(GL_SCISSOR_TEST), stipple(); }},
        {"viewport over the edges", [] { glViewport(-20, -7, 112, 40), stipple(); }},
        {"alpha test", [] { glAlphaFunc(GL_GREATER, 0.6), glEnable(GL_ALPHA_TEST), glEnable(GL_DEPTH_TEST); }, {9, 4}},
        {"blend", [] { blend(); }},
        {"additive blend", [] { blend(GL_SRC_ALPHA, GL_ONE); }, kTwoSteps},
        {"uncommon blend", [] { blend(GL_ONE_MINUS_DST_COLOR, GL_SRC_COLOR); }},
        {"logic operation", [] { glLogicOp(GL_COPY_INVERTED), glEnable(GL_COLOR_LOGIC_OP), blend(); }},
        {"colour mask", [] { glColorMask(GL_TRUE, GL_FALSE, 2, GL_TRUE); }},
        {"vertex fog", [] { fog(GL_EXP, GL_FASTEST), glShadeModel(GL_FLAT); }},
        {"exact fog", [] { fog(GL_EXP2, GL_NICEST); }},
        {"textured fog", [] { fog(GL_LINEAR, GL_FASTEST), texture(GL_RGB, GL_MODULATE); }},
        {"decal", [] { texture(GL_RGBA, GL_DECAL); }},
        {"decal without alpha", [] { texture(GL_RGB, GL_DECAL); }},
    };
}

// Six formats, each with three modes plain and blended and one paletted version, make 42 scenes.
std::vector<Scene> textureScenes() {
    std::vector<Scene> scenes;
    for (GLenum format : {GL_ALPHA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_RGB, GL_RGBA}) {
        for (GLenum mode : {GL_REPLACE, GL_MODULATE, GL_BLEND}) {
            const std::string name =
                (testing::Message() << std::hex << "format " << format << ", mode " << mode).GetString();
            // The lambda copies format and mode, since it runs long after these loop variables are
            // gone.
            scenes.push_back({name, [=] { texture(format, mode); }});
            scenes.push_back({name + ", blended", [=] { texture(format, mode), blend(); }, kTwoSteps});
        }
        scenes.push_back(
            {"palette " + std::to_string(format), [=] { texture(format, GL_MODULATE, true), blend(); }, kTwoSteps});
    }
    return scenes;
}

std::vector<Image> drawScenes(const std::vector<Scene>& scenes, Road road, const char* option = nullptr) {
    return drawAllInChild([&] {
        // The switch has to be in the environment before the window, and with it the context, is
        // created.
        if (option) setenv(option, "1", true);
        GlWindow window(road, kWindow);
        window.usePixelCoordinates();
        std::vector<Image> images;
        for (const Scene& scene : scenes) {
            // Clearing comes before setUp, so a scene's scissor box or colour mask cannot restrict
            // it. Popping before the read gives every scene the same state for reading back.
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            clearAll();
            scene.setUp();
            drawTriangles();
            glPopAttrib();
            images.push_back(window.read());
        }
        // GL holds on to an error until it is asked for, so one check covers all the scenes.
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        return images;
    });
}

void expectChainsAgree(const std::vector<Scene>& scenes, std::initializer_list<const char*> options) {
    // The reference is drawn once and without any switch, and serves every option that follows.
    const auto expected = drawScenes(scenes, Road::Generic);
    // A null option stands for a run with no switch set.
    for (const char* option : options) {
        const auto actual = drawScenes(scenes, Road::Chain, option);
        for (size_t i = 0; i < scenes.size(); ++i) {
            EXPECT_TRUE(picturesMatch(actual.at(i), expected.at(i), scenes[i].tolerance))
                << scenes[i].name << " with " << (option ? option : "no option");
        }
    }
    const auto blank = drawScenes(scenes, Road::Chain, "__GL_NULL_SPANLETS");
    for (size_t i = 0; i < scenes.size(); ++i) {
        // Two empty pictures would agree as well, so the reference must show a fair number of
        // pixels.
        EXPECT_GT(drawnPixels(expected.at(i)), 100) << scenes[i].name;
        // With the spanlets blanked, any pixel that still appears was drawn by something other
        // than a chain, and the agreement above would say nothing about the chains.
        EXPECT_EQ(drawnPixels(blank.at(i)), 0) << scenes[i].name << " was not drawn by a chain";
    }
}

TEST(FastPath, FragmentOperationsAgreeWithTheGenericRasteriser) {
    expectChainsAgree(fragmentScenes(), {nullptr, "__GL_GENERIC_SETUP", "__GL_GENERIC_STORE"});
}

TEST(FastPath, TextureFunctionsAgreeWithTheGenericRasteriser) { expectChainsAgree(textureScenes(), {nullptr}); }

TEST(FastPath, SwitchesAndFormatsDecideWhoDraws) {
    using Environment = std::vector<std::pair<const char*, const char*>>;
    // Each switch silences one part of the fast path. If the picture stays empty, that part was in
    // charge of the triangles; if it does not, something else drew them.
    const std::pair nullFill{"__GL_NULL_TRIANGLE_FILL", "1"}, nullSpanlets{"__GL_NULL_SPANLETS", "1"};
    const struct {
        Environment environment;
        std::vector<GLenum> enables;
        bool drawn;
        int displayBits = 16;
    } cases[] = {
        {{nullFill}, {}, true},  // by the chip
        {{}, {GL_POLYGON_OFFSET_LINE}, true},
        {{nullFill}, {GL_POLYGON_OFFSET_LINE}, false},
        {{{"__GL_NULL_TRIANGLE_RENDER", "-3"}}, {GL_POLYGON_OFFSET_LINE}, false},
        {{nullFill, {"__GL_DISABLE_FASTPATH", "1"}}, {GL_POLYGON_OFFSET_LINE}, true},
        {{nullFill, {"__GL_DISABLE_FASTPATH", "yes"}}, {GL_POLYGON_OFFSET_LINE}, false},
        {{nullFill}, {GL_POLYGON_OFFSET_LINE}, true, 32},
        {{nullFill, {"GLFORCEZBITS", "24"}}, {GL_POLYGON_OFFSET_LINE, GL_DEPTH_TEST}, true},
        {{nullFill, {"GLFORCEZBITS", "32"}}, {GL_POLYGON_OFFSET_LINE, GL_DEPTH_TEST}, false},
        {{nullSpanlets}, {GL_POLYGON_OFFSET_LINE, GL_DEPTH_TEST}, true},
        {{nullSpanlets}, {GL_STENCIL_TEST}, false},
        {{nullSpanlets}, {GL_POLYGON_OFFSET_LINE, GL_BLEND}, true},
        {{nullSpanlets, {"__GL_FORCE_MMX", "0"}}, {GL_POLYGON_OFFSET_LINE, GL_BLEND}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        const Image image = drawInChild([&] {
            // As the cases below show, a switch counts by its number: "-3" turns one on, while
            // "yes" does not.
            for (const auto& [name, value] : test.environment) setenv(name, value, true);
            WindowConfig config = kWindow;
            config.displayBits = test.displayBits;
            GlWindow window(config);
            window.usePixelCoordinates();
            clearAll();
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            for (GLenum capability : test.enables) glEnable(capability);
            drawTriangles();
            const Image image = window.read();
            // Every listed capability keeps the triangles away from the chip. The offset for lines
            // does so without changing filled triangles, which makes it the neutral choice where
            // only the chip is to be ruled out.
            EXPECT_EQ(host::engine().counts().primitives() > 0, test.enables.empty());
            return image;
        });
        EXPECT_EQ(drawnPixels(image) > 0, test.drawn);
    }
}

// A window whose drawing takes the chains, cleared to the background before each test. Its helpers
// draw rectangles over the full height and read from the middle row, so a test only has to think
// in columns.
class Chains : public testing::Test {
protected:
    Chains() {
        window.usePixelCoordinates();
        clearAll();
    }

    static void fillRect(float left, float right, float z = 0) {
        glBegin(GL_QUADS);
        glVertex3f(left, 0, z), glVertex3f(right, 0, z), glVertex3f(right, 20, z), glVertex3f(left, 20, z);
        glEnd();
    }

    static float valueAt(int x, GLenum format) {
        // The start value lies outside what any of these reads can return, so a read that fails
        // shows up.
        float value = -1;
        glReadPixels(x, 10, 1, 1, format, GL_FLOAT, &value);
        return value;
    }

    // Compares exactly, so callers need colours that dithering cannot disturb, or have to turn it
    // off.
    void expectAllPixels(Rgba color) {
        for (Rgba pixel : window.read().pixels) ASSERT_EQ(pixel, color);
    }

    GlWindow window{Road::Chain, kWindow};
};

TEST_F(Chains, EachStencilOutcomeHitsItsOwnPixels) {
    // Stencil 4 from column 8 on, and an obstacle up to column 44, so that whole chunks fail the depth test.
    glEnable(GL_STENCIL_TEST), glEnable(GL_DEPTH_TEST);
    // Writes the 4 whether or not the depth test passes. The rectangles at 0.5 and -0.5 leave
    // depths of 0.25 and 0.75, nearer and farther than the 0.5 of the later ones.
    glStencilFunc(GL_ALWAYS, 4, 0xFF), glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    fillRect(8, 44, 0.5);
    fillRect(44, 56, -0.5);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Gives each outcome its own trace: a failed stencil test turns 0 into 255, a failed depth
    // test 4 into 3, and a pass 4 into 5.
    glStencilFunc(GL_EQUAL, 4, 0xFF), glStencilOp(GL_INVERT, GL_DECR, GL_INCR);
    glAlphaFunc(GL_GREATER, 0.5), glEnable(GL_ALPHA_TEST);
    // In front of everything, but stopped by the alpha test. It must not touch the stencil: if it
    // did, the columns left of 8 would be inverted twice and end at 0.
    glColor4f(1, 0, 0, 0.25), fillRect(0, 56, 0.9);
    glColor4f(1, 1, 1, 0.75), fillRect(0, 8), fillRect(8, 44), fillRect(44, 56);

    const Image image = window.read();
    for (int x = 0; x < 56; ++x) {
        EXPECT_EQ(valueAt(x, GL_STENCIL_INDEX), x < 8 ? 255 : x < 44 ? 3 : 5) << x;
        EXPECT_NEAR(valueAt(x, GL_DEPTH_COMPONENT), x < 8 ? 1 : x < 44 ? 0.25 : 0.5, 0.001) << x;
        EXPECT_EQ(colorDistance(image.window(x, 10), kBackground) > 1, x >= 44) << x;
    }
}

TEST_F(Chains, PolygonOffsetSeparatesCoplanarSurfaces) {
    glDisable(GL_DITHER), glEnable(GL_DEPTH_TEST), glEnable(GL_POLYGON_OFFSET_FILL);
    glColor3f(0, 1, 0), fillRect(0, 56);
    // One unit nearer is enough to pass the default test against green at the same depth. Blue is
    // then pushed one unit back, two behind red, and fails even though equal depths would pass.
    glPolygonOffset(0, -1), glColor3f(1, 0, 0), fillRect(0, 56);
    glPolygonOffset(0, 1), glDepthFunc(GL_LEQUAL), glColor3f(0, 0, 1), fillRect(0, 56);
    expectAllPixels({255, 0, 0, 255});  // no alpha in the blue bits of the flat pixel
}

TEST_F(Chains, BothBuffersGetTheSamePicture) {
    clearAll(), drawTriangles();
    const Image single = window.read();
    glDrawBuffer(GL_FRONT_AND_BACK);
    host::displayDriver().optionByte = 0;  // the vertex cache now expects the chip, and lowers the precision
    // Drawn at the lower precision and into both buffers at once. The picture may therefore differ
    // from the first by a step of a channel, but the two buffers are compared with each other more
    // strictly.
    clearAll(), drawTriangles();
    const Image back = window.read();
    EXPECT_TRUE(picturesMatch(back, single, {9}));
    glReadBuffer(GL_FRONT);
    EXPECT_TRUE(picturesMatch(window.read(), back));
}

TEST(FastPath, WithoutADrawBufferOnlyDepthChanges) {
    GlWindow window(Road::Mmx, kWindow);
    window.usePixelCoordinates();
    clearAll();
    glEnable(GL_DEPTH_TEST);
    glDrawBuffer(GL_NONE);
    glRecti(0, 0, 56, 20);
    float depth;
    glReadPixels(9, 9, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.5, 0.001);
    // The colour buffer keeps the background, although the depth read above shows that the
    // rectangle was rasterised.
    EXPECT_EQ(drawnPixels(window.read()), 0);
    EXPECT_EQ(window.shownPixel(9, 9), 0u);
}

// The stipple sends triangles to a chain, which drops an alpha texture that nothing needs. The chip's lines, whose
// bursts follow the raster flags, must get it back.
TEST(FastPath, ADroppedTextureIsBackForTheNextState) {
    GlWindow window(kWindow);
    window.usePixelCoordinates();
    texture(GL_ALPHA, GL_MODULATE);
    const auto drawFirstAndLater = [&](bool stippledFirst) {
        // The stippled triangles only serve to put the state through a chain. The clear that
        // follows removes their pixels, so both calls should end in the same picture.
        if (stippledFirst) stipple(), drawTriangles(), glDisable(GL_POLYGON_STIPPLE);
        clearAll(), drawTriangles();
        glBegin(GL_LINES), glVertex2i(2, 2), glVertex2i(50, 9), glEnd();
        return window.read();
    };
    const Image expected = drawFirstAndLater(false);
    EXPECT_TRUE(picturesMatch(drawFirstAndLater(true), expected));
}

TEST_F(Chains, DitheredBlendsNeitherDarkenNorSpill) {
    drawTriangles();
    const Image before = window.read();
    // These factors keep the destination, so two full passes have to leave it as it was. A dither
    // added or taken away without its counterpart would show as a shift.
    blend(GL_ZERO, GL_ONE), fillRect(0, 56), fillRect(0, 56);
    EXPECT_TRUE(picturesMatch(window.read(), before));

    const float white[] = {1, 1, 1, 1};
    // The rectangle lies at a distance of 0.5, beyond the fog's end at 0.25, so black turns
    // entirely into white. Every channel is then at its maximum, where adding a dither could carry
    // over into its neighbour.
    fog(GL_LINEAR, GL_NICEST), glFogfv(GL_FOG_COLOR, white), glFogf(GL_FOG_END, 0.25);
    blend(), glColor4f(0, 0, 0, 1), fillRect(0, 56, -0.5);
    expectAllPixels({255, 255, 255, 255});
}

// Linear fog over white, at three quarters of its range.
TEST_F(Chains, ExactFogHoldsForNearAndForHugeDistances) {
    glDisable(GL_DITHER);
    for (float end : {1.0f, 60000.0f, 1e9f}) {
        glMatrixMode(GL_PROJECTION), glLoadIdentity(), glOrtho(0, 56, 0, 20, 0, end);
        glEnable(GL_FOG), glFogi(GL_FOG_MODE, GL_LINEAR), glFogf(GL_FOG_END, end), glHint(GL_FOG_HINT, GL_NICEST);
        // The factor is (end - 0.75 end) / end = 1/4 for every end, and the fog colour is still
        // black, so white always comes down to about 63.
        fillRect(0, 56, -0.75f * end);
        EXPECT_LE(colorDistance(window.read().at(30, 10), {63, 63, 63}), 8) << end;
    }
}

// Three texels to a pixel, and rho squared is 9: nine sixteenths of the way from level 1 to level 2.
TEST_F(Chains, TwoMipmapLevelsAreMixed) {
    for (int level = 0, side = 4; side > 0; ++level, side /= 2) {
        // Sixteen equal texels are enough for every level, padded rows included. Only the 1 by 1
        // level is white, so the brightness tells how much of level 2 went into the mix.
        const std::vector<GLubyte> texels(16, level == 2 ? 255 : 0);
        glTexImage2D(GL_TEXTURE_2D, level, GL_LUMINANCE, side, side, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    }
    setFilters(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
    // With the default plane s equals x, and the texture matrix makes that 0.75 of the texture per
    // pixel, which is three of its four texels.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR), glEnable(GL_TEXTURE_GEN_S);
    glMatrixMode(GL_TEXTURE), glScalef(0.75f, 1, 1);
    fillRect(0, 56);
    // Taking the logarithm as linear between powers of two, 9 gives 3 + 1/8. Half of that is
    // 1.5625, so level 2 has a share of 9/16, or 143.
    EXPECT_NEAR(window.read().at(30, 10).g, 255 * 9 / 16, 8);
}

TEST_F(Chains, ARecedingFloorShowsItsMipmapsInOrder) {
    for (int level = 0, side = 64; side > 0; ++level, side /= 2) {
        // Level n has the grey 32n + 32, from 32 for the largest to 224 for the single texel, so a
        // pixel's brightness names its level.
        const std::vector<GLubyte> texels(side * side, 32 * level + 32);
        // The arrays hold exactly side times side bytes, so the padded rows of the two smallest
        // levels would reach beyond them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, level, GL_LUMINANCE, side, side, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    }
    setFilters(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
    glDisable(GL_DITHER);
    glMatrixMode(GL_PROJECTION), glLoadIdentity();

    for (GLenum offsetFill : {GL_FALSE, GL_TRUE}) {
        for (float direction : {1, -1}) {
            // The depth test and the offset are switched on for the second half only and stay on
            // until its end.
            if (offsetFill) glEnable(GL_DEPTH_TEST), glEnable(GL_POLYGON_OFFSET_FILL), glPolygonOffset(0, 1);
            clearAll();
            // From w = 1 at one side of the window to w = 5 at the other.
            glBegin(GL_QUADS);
            for (const auto& [s, y] : {std::pair{0.0f, -1}, {1, -1}, {1, 1}, {0, 1}}) {
                const float w = 1 + 4 * s;
                // The position is multiplied by w, so after the division the corners sit on the
                // window's sides while s is compressed towards the far end. A negative direction
                // mirrors the floor.
                glTexCoord2f(s * 2, 0), glVertex4f(direction * (2 * s - 1) * w, y * w, 0, w);
            }
            glEnd();

            const Image image = window.read();
            std::vector<int> levels;
            for (int i = 0; i < 56; ++i) {
                // Adding half a step before dividing rounds to the nearest level, which absorbs
                // the rounding of a 16-bit pixel. The scan starts at the near side, so a mirrored
                // floor is read from the right.
                const int level = (image.at(direction > 0 ? i : 55 - i, 10).g + 16) / 32 - 1;
                // Keeps one entry for each run of equal levels. A level that came back later would
                // appear twice and break the expected sequence.
                if (levels.empty() || levels.back() != level) levels.push_back(level);
            }
            // A pixel spans from 0.46 to 11.4 texels.
            EXPECT_EQ(levels, (std::vector{0, 1, 2, 3})) << offsetFill << ", " << direction;
        }
    }
}

TEST_F(Chains, TheGenericSetUpDrawsAgainAfterItsSurfacesWereOutOfReach) {
    glDrawBuffer(GL_FRONT_AND_BACK), glEnable(GL_DEPTH_TEST), glDepthFunc(GL_ALWAYS), glDisable(GL_DITHER);
    // Every attempt to lock a surface now reports it as busy, so the first rectangle cannot be
    // drawn.
    host::failCall("Lock", {.times = host::kAlways, .result = DDERR_SURFACEBUSY});
    glColor3f(0, 1, 0), fillRect(0, 56), glFinish();
    host::clearFaults();
    EXPECT_NE(window.shownPixel(9, 9), 0x07E0u);
    // No GL state is touched between the two rectangles, so the set-up has to recover by itself
    // and not because a change made it start afresh.
    fillRect(0, 56), glFinish();
    EXPECT_EQ(window.shownPixel(9, 9), 0x07E0u);
}

}  // namespace
}  // namespace sarne::test
