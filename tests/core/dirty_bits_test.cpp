// A validation that reruns only some choosers must leave the driver as one that reruns them all.
#include <random>

#include "tests/core/state_table.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Makes up to 150 random state changes and checks after each that a partial validation draws the
// same picture as a full one. A step validates everything, applies one Change, draws and reads the
// picture, then validates everything again and redraws the same scene. The changes add up from
// step to step, so later ones meet mixed state. The random choices all come from this one engine,
// so adding a draw shifts the ones after it.
std::mt19937 gRandom = seededEngine(7);

template <class T>
T pick(std::initializer_list<T> choices) {
    // Indexes by a remainder, so the list must not be empty. A value written twice is twice as
    // likely, as GL_FILL is in the polygon mode.
    return choices.begin()[gRandom() % choices.size()];
}

// Mostly off, or the features would hide each other and keep the chip out.
void toggle(std::initializer_list<int> caps) { (gRandom() % 3 ? glDisable : glEnable)(pick(caps)); }

struct Change {
    const char* text;
    void (*make)();
};
// The text is the call as written, before a value is picked; the lambda picks afresh on each
// make().
#define CHANGE(call)        \
    Change {                \
#call, [] { call; } \
    }

// Above all the commands that leave the general dirty bit alone.
const Change kChanges[] = {
    CHANGE(toggle({GL_CULL_FACE, GL_LINE_STIPPLE, GL_POLYGON_STIPPLE})),
    CHANGE(toggle({GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT0})),
    CHANGE(toggle({GL_TEXTURE_2D, GL_FOG, GL_BLEND, GL_POLYGON_OFFSET_FILL})),
    CHANGE(toggle({GL_DEPTH_TEST})),
    CHANGE(glShadeModel(pick({GL_FLAT, GL_SMOOTH}))),
    CHANGE(glCullFace(pick({GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}))),
    CHANGE(glFrontFace(pick({GL_CW, GL_CCW}))),
    CHANGE(glPolygonMode(pick({GL_FRONT, GL_BACK}), pick({GL_FILL, GL_FILL, GL_LINE}))),
    CHANGE(glPolygonOffset(0, pick({0.f, -3000.f}))),
    CHANGE(glDepthFunc(pick({GL_NEVER, GL_LESS, GL_LESS, GL_ALWAYS}))),
    CHANGE(glDepthMask(pick({0, 1}))),
    CHANGE(glLineWidth(pick({1, 3}))),
    CHANGE(glLineStipple(pick({1, 2}), 0x0F3F)),
    CHANGE(glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, pick({0, 1}))),
    CHANGE(glLightfv(GL_LIGHT0, GL_POSITION, FLOATS(1, 1, 1, pick({0, 1})))),
    CHANGE(glColorMaterial(GL_FRONT_AND_BACK, pick({GL_EMISSION, GL_DIFFUSE}))),
    CHANGE(glRotatef(pick({-20, 20}), 0, 1, 1)),
};

void drawScene() {
    for (GLenum mode : {GL_TRIANGLE_STRIP, GL_LINE_LOOP}) {
        glBegin(mode);
        for (int i = 0; i < 6; ++i) {
            glColor4f(i % 2, i % 3 * 0.5f, 1 - i * 0.2f, 0.6f);
            glTexCoord2f(i * 0.3f, i % 2);
            // Vertex 0 has x = 1.1, so under an identity matrix it lies outside the volume and
            // brings clipping into the picture.
            glVertex3f(1.1f * std::cos(i * 2.3f), 0.9f * std::sin(i * 2.3f), i * 0.1f - 0.3f);
        }
        glEnd();
    }
}

// Popping every group makes the next validation a full one.
void clearAndValidateFully() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // glClear obeys the depth mask, which an earlier change may have turned off; the pop puts the
    // mask back.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
    // The empty primitive validates here, so that what the next change marks is all that is left
    // for the following glBegin.
    glBegin(GL_POINTS);
    glEnd();
}

class DirtyBits : public testing::TestWithParam<Road> {};

TEST_P(DirtyBits, PartialValidationDrawsAsFullValidationDoes) {
    GlWindow window(GetParam(), {.width = 24, .height = 24});
    const GLubyte texels[] = {255, 90, 200, 140};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 4, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonStipple(std::vector<GLubyte>(128, 0xDB).data());
    glFogfv(GL_FOG_COLOR, FLOATS(0, 1, 0, 1));

    for (int step = 0; step < 150; ++step) {
        const Change& change = kChanges[gRandom() % std::size(kChanges)];
        clearAndValidateFully();
        change.make();
        drawScene();
        const Image partial = window.read();
        clearAndValidateFully();
        drawScene();
        ASSERT_TRUE(picturesMatch(partial, window.read())) << "step " << step << ": " << change.text;
    }
    // Guards the comparison itself: the chip must have drawn on its own road and on no other.
    EXPECT_EQ(host::engine().counts().primitives() > 0, GetParam() == Road::Chip);
}

INSTANTIATE_TEST_SUITE_P(Roads, DirtyBits, testing::Values(Road::Chip, Road::Generic, Road::Mmx),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
