// Generated texture coordinates, and the texture matrix.
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

class TexGen : public testing::Test {
protected:
    TexGen() {
        useViewOfRadius10();
        enableWhiteTexture();
        // Four distinct values, so any coordinate that is not generated can be recognised in the
        // results.
        glTexCoord4f(0.1f, 0.2f, 0.3f, 0.4f);
    }

    static void generate(GLenum coord, GLenum mode, const Vec4& plane = {}) {
        glTexGeni(coord, GL_TEXTURE_GEN_MODE, mode);
        // An eye plane is transformed by the inverse of the modelview matrix current at this call,
        // so callers must set that matrix first. A sphere map uses no plane.
        glTexGenfv(coord, mode == GL_EYE_LINEAR ? GL_EYE_PLANE : GL_OBJECT_PLANE, plane.data());
        glEnable(GL_TEXTURE_GEN_S + (coord - GL_S));
    }

    Stage stage;
};

TEST_F(TexGen, LinearModesUseTheirOwnSpaceAndKeepOtherCoordinates) {
    constexpr GLenum kOff = 0, kEye = GL_EYE_LINEAR, kObject = GL_OBJECT_LINEAR;
    const Vec4 planes[] = {{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}, {1, 1, 0, 0}};
    // The vertex is (1, 2, 3, 1) in object space and (3, 6, 2, 1) in eye space.
    const std::pair<std::array<GLenum, 4>, Vec4> kCases[] = {
        {{kOff, kOff, kOff, kOff}, {0.1f, 0.2f, 0.3f, 0.4f}}, {{kObject, kObject, kOff, kOff}, {1, 3, 0.3f, 0.4f}},
        {{kOff, kOff, kEye, kEye}, {0.1f, 0.2f, 2, 9}},       {{kEye, kEye, kOff, kOff}, {3, 7, 0.3f, 0.4f}},
        {{kEye, kObject, kObject, kObject}, {3, 3, 3, 3}},
    };
    for (const auto& [modes, expected] : kCases) {
        // Eye planes are given under the identity and so stay as written; the translation comes
        // only afterwards. The second plane then yields y + w, which is 2 + 1 = 3 in object space
        // and 6 + 1 = 7 in eye space.
        glLoadIdentity();
        for (int c = 0; c < 4; ++c)
            modes[c] ? generate(GL_S + c, modes[c], planes[c]) : glDisable(GL_TEXTURE_GEN_S + c);
        glTranslatef(2, 4, -1);
        EXPECT_TRUE(near(pointAt({1, 2, 3, 1}).texCoord, expected, 1e-5f));
    }
}

TEST_F(TexGen, TextureMatrixFollowsGeneration) {
    glMatrixMode(GL_TEXTURE);
    // The scale applies first, and the translation is weighted by q: s becomes 2 * 0.1 + 10 * 0.4
    // = 4.2. In the second check, t is generated from the object's y and then doubled, 2 * 4 = 8.
    glTranslatef(10, 0, 0);
    glScalef(2, 2, 2);
    EXPECT_TRUE(near(pointAt({2, 4, 0, 2}).texCoord, {4.2f, 0.4f, 0.6f, 0.4f}, 1e-5f));
    generate(GL_T, GL_OBJECT_LINEAR, {0, 1, 0, 0});
    EXPECT_TRUE(near(pointAt({2, 4, 0, 2}).texCoord, {4.2f, 8, 0.6f, 0.4f}, 1e-5f));
}

TEST_F(TexGen, SphereMapSeesAModelviewSetBeforeItWasEnabled) {
    glTranslatef(0, 0, -5);
    glRotatef(90, 0, 0, 1);
    // Draws once with this matrix while generation is still off, so enabling the sphere map later
    // must pick up a modelview matrix that has not changed since.
    pointAt({0, 0, 0, 1});

    // Seen head-on, a unit normal n maps to n / 2 + 1 / 2; here n is (0, 0.6, 0.8) in eye space.
    glNormal3f(0.6f, 0, 0.8f);
    generate(GL_T, GL_SPHERE_MAP);
    EXPECT_TRUE(near(pointAt({0, 0, 0, 1}).texCoord, {0.1f, 0.8f, 0.3f, 0.4f}, 1e-4f));
    generate(GL_S, GL_SPHERE_MAP);
    EXPECT_TRUE(near(pointAt({0, 0, 0, 1}).texCoord, {0.5f, 0.8f, 0.3f, 0.4f}, 1e-4f));
    // With a zero normal the reflection points straight away from the viewer, and the sphere map
    // formula would divide 0 by 0. The result must be the centre, 0.5, and not NaN.
    glNormal3f(0, 0, 0);
    EXPECT_TRUE(near(pointAt({0, 0, 0, 1}).texCoord, {0.5f, 0.5f, 0.3f, 0.4f}, 1e-4f));
}

}  // namespace
}  // namespace sarne::test
