// Packed batches and merged materials against the commands that they were made from.
#include "tests/dlist/list_helpers.h"

namespace sarne::test {
namespace {

// Compiles vertices, attributes and materials into lists and compares the result with the same
// commands issued directly. The Batches tests vary layout, mode and length through a comparison
// helper, with the vertex cache off and on. The BatchPictures tests compare or sample pixels on
// two roads, where a list has to fit in with waiting geometry and current attributes. The last
// test replays vertices that were compiled without a glBegin.
constexpr GLfloat kRed[] = {1, 0, 0, 1}, kAmber[] = {0.9f, 0.5f, 0.1f, 0.5f};

void enableLighting() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

// With the vertex cache on and off.
class Batches : public testing::TestWithParam<bool> {
protected:
    // Set in the fixture's constructor, before the test body creates its window.
    Batches() { setenv("__GL_VCACHE", GetParam() ? "1" : "0", true); }
};

TEST_P(Batches, EveryLayoutMatchesLitAndUnlit) {
    const GlWindow window;
    // Unlit has to come first, as nothing turns lighting off again within the window.
    for (const bool lit : {false, true}) {
        if (lit) enableLighting(), glEnable(GL_COLOR_MATERIAL);
        for (const int coordinates : {2, 3, 4}) {
            for (unsigned attribs = 0; attribs < 16; ++attribs) {
                EXPECT_TRUE(listMatchesImmediateMode([&] {
                    issuePrimitive(GL_TRIANGLE_FAN, 26, coordinates, attribs);
                })) << coordinates
                    << " coordinates, attributes " << attribs << ", lit " << lit;
            }
        }
    }
}

TEST_P(Batches, EveryModeMatchesAroundThePieceLength) {
    const GlWindow window;
    // Outlines expose the seams: an edge drawn where a polygon was split would differ from
    // immediate mode.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    for (GLenum mode = GL_POINTS; mode <= GL_POLYGON; ++mode) {
        // 96 is a multiple of 2, 3 and 4, so 95 and 97 also leave incomplete lines, triangles and
        // quads. 200 goes past 96 twice.
        for (const int count : {95, 96, 97, 200}) {
            EXPECT_TRUE(listMatchesImmediateMode([&] { issuePrimitive(mode, count, 3, kWithColor); }))
                << "mode " << mode << ", " << count << " vertices";
        }
    }
}

TEST_P(Batches, SeveralBatchesAndOtherCommandsFeedOnePrimitive) {
    const GlWindow window;
    enableLighting();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    EXPECT_TRUE(listMatchesImmediateMode([] {
        glMaterialfv(GL_FRONT, GL_EMISSION, kAmber);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kRed);
        glMaterialf(GL_FRONT, GL_SHININESS, 3);
        glBegin(GL_POLYGON);
        // The vertex layout keeps changing within one polygon: the coordinate count every 9
        // vertices, the attribute mask every 4. Vertex 20, for example, has 2 + 20 / 9 % 3 = 4
        // coordinates and mask 20 / 4 % 8 = 5.
        for (int i = 0; i < 120; ++i) {
            // Clears the edge flag at vertex 7 and sets it again at 57, which the outline mode
            // makes visible.
            if (i % 50 == 7) glEdgeFlag(i > 50);
            // Materials change inside the primitive at vertices 11, 56 and 101: red first, then
            // amber twice.
            if (i % 45 == 11) glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, i < 50 ? kRed : kAmber);
            issueVertex(i, 120, 2 + i / 9 % 3, i / 4 % 8);
        }
        // No vertex follows this colour, so it belongs to none and must still be replayed before
        // the glEnd.
        glColor3f(0, 1, 0);
        glEnd();
    }));
}

INSTANTIATE_TEST_SUITE_P(Lists, Batches, testing::Bool());

class BatchPictures : public testing::TestWithParam<Road> {};

// The first triangle still waits in the cache when the list starts, and has to keep its place and its material.
TEST_P(BatchPictures, MatchImmediateModeBehindAWaitingPrimitive) {
    const GlWindow window(GetParam(), {.width = 32, .height = 32});
    enableLighting();
    const auto pictureWith = [&](const auto& commands) {
        // Together with the pop, this undoes the commands' material and colour changes, so that
        // each picture starts from the same state.
        glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0, 1, 0);
        // The two triangles differ in their matrix: the first is drawn at twice the size, the
        // second after the reset to identity.
        glScalef(2, 2, 1);
        issuePrimitive(GL_TRIANGLES, 3, 2, 0);
        glLoadIdentity();
        issuePrimitive(GL_TRIANGLES, 3, 2, 0);
        commands();
        glPopAttrib();
        return window.read();
    };
    const auto withMaterial = [] {
        glMaterialfv(GL_FRONT, GL_DIFFUSE, kRed), issuePrimitive(GL_QUADS, 4, 3, kWithNormal);
    };
    const auto withColors = [] { issuePrimitive(GL_TRIANGLE_STRIP, 110, 3, kWithColor | kWithNormal); };

    // The order matters. Lighting ignores the strip's colours until GL_COLOR_MATERIAL is enabled
    // at the end of the first pass, whereas the quad's red material is tried without it.
    for (const std::function<void()>& commands : {std::function<void()>(withMaterial), {withColors}}) {
        compile(1, commands);
        const Image listed = pictureWith([] { glCallList(1); });
        EXPECT_TRUE(picturesMatch(listed, pictureWith(commands)));
        // Guards against a list that draws nothing matching commands that draw nothing.
        EXPECT_NE(listed.pixels, pictureWith([] {}).pixels);
        glEnable(GL_COLOR_MATERIAL);
    }
    EXPECT_EQ(host::engine().counts().triangles > 0, GetParam() == Road::Chip);
}

// Feedback has every vertex take every attribute. When drawing, it takes just the current ones that the state needs.
TEST_P(BatchPictures, BareVerticesTakeTheCurrentAttributes) {
    const GlWindow window(GetParam(), {.width = 16, .height = 16});
    const GLubyte texels[] = {255, 255, 0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    // The default minification filter would need mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    // Compiled before the attributes below are set, so the vertices have to pick them up when the
    // list is called.
    compile(1, [] { issuePrimitive(GL_QUADS, 4, 2, 0); });
    const auto centreOfList = [&] { return glCallList(1), window.read().at(8, 8); };

    glColor3f(1, 0.5f, 1);
    // 0.75 is the centre of the second texel, cyan, so filtering mixes in no yellow. Modulated by
    // (1, 0.5, 1) it gives (0, 128, 255).
    glTexCoord1f(0.75f);
    EXPECT_LE(colorDistance(centreOfList(), {0, 128, 255}), 9);
    enableLighting();
    // Half length and not normalised, so the diffuse term is halved: 0.04 + 0.4 = 0.44, times the
    // yellow texel's 255 is 112.
    glNormal3f(0, 0, 0.5f);
    glTexCoord1f(0.25f);
    EXPECT_LE(colorDistance(centreOfList(), {112, 112, 0}), 9);  // 0.2 x 0.2 + 0.5 x 0.8
}

INSTANTIATE_TEST_SUITE_P(Lists, BatchPictures, testing::Values(Road::Chip, Road::Mmx),
                         [](const auto& info) { return roadName(info.param); });

TEST(BatchWithoutBegin, OutsideAPrimitiveOnlyTheAttributesCount) {
    const GlWindow window;
    compile(1, [] {
        for (int i = 0; i < 200; ++i) issueVertex(i, 200, 3, kWithTexCoord);
    });
    glCallList(1);
    glFinish();
    GLfloat texCoord[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord);
    // The last vertex, number 199, leaves its texture coordinate current although no primitive is
    // open.
    EXPECT_EQ(texCoord[2], 199);
    EXPECT_EQ(host::engine().counts().primitives(), 0);

    // Inside the caller's own primitive the same list gives vertices.
    glBegin(GL_TRIANGLE_FAN);
    glCallList(1);
    glEnd();
    glFinish();
    // A fan of 200 vertices has 200 - 2 = 198 triangles; clipping could add more.
    EXPECT_GE(host::engine().counts().triangles, 198);
}

}  // namespace
}  // namespace sarne::test
