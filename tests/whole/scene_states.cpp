// The states of a story: a random walk that changes one thing at a time, mostly among the things that are in use.
#include <cmath>
#include <set>
#include <sstream>

#include "tests/whole/scene.h"

namespace sarne::test::scenes {
namespace {

// Writes a random sequence of OpenGL calls, kept as text and as closures to be run later; nothing
// here calls OpenGL itself. One Director serves a whole story, so a scene goes on from the state
// in which the one before it ended. nextScene points calls_ at one list of the scene after
// another, and the setters append to that list through CALL. A table of features says how often a
// capability is on and which setter belongs to it: open goes through the whole table, change picks
// from it. The state that later choices depend on is tracked beside the calls.
constexpr int kTextureCount = 4;

using Vector = std::array<float, 4>;
using Bytes = std::vector<GLubyte>;

// Numbers pass through as they are; arrays and vectors become a pointer to their first element.
// That pointer leads into the tuple that the closure owns, so it holds for as long as the call
// runs.
template <class T>
auto argument(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else {
        return value.data();
    }
}

template <class T>
void print(std::ostream& text, const T& value) {
    if constexpr (std::is_same_v<T, Bytes>) {
        text << " ...";
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Integers above 255 appear in hexadecimal, which makes enumerants easy to look up: GL_FOG
        // prints as b60, a width of 32 as 32.
        text << ' ' << (double(value) > 255 ? std::hex : std::dec) << +value;
    } else {
        for (const auto& element : value) print(text, element);
    }
}

// The arguments are a braced list, so they are evaluated from left to right and a seed means the same everywhere.
#define CALL(command, ...) record(#command, command, std::tuple{__VA_ARGS__})

// Everything random comes from random_, in the order in which the code asks for it. One draw more
// or less, or two steps swapped, gives another story for the same seed.
class Director {
public:
    Director(Random& random, Bias bias, Repertoire repertoire)
        : random_(random), bias_(bias), anything_(repertoire == Repertoire::kEverything) {}

    Scene nextScene(bool opensStory);

private:
    // A capability, its share of the time in percent under each bias, and what sets one of its parameters.
    struct Feature {
        // Zero if there is nothing to switch on or off; such a feature has only its setter.
        GLenum capability;
        std::array<int, 4> share;
        void (Director::*adjust)() = nullptr;
        // How many times open calls the setter, and in how many of eight cases change accepts the
        // feature once it is picked. A weight of 8 is thus never turned down, and a larger one
        // would make no difference to change.
        int weight = 1;
        // A capability without which this feature has no effect, or zero. While it is off, change
        // mostly passes the feature over.
        GLenum needs = 0;
    };
    static const Feature kFeatures[];

    // What the recorded calls will have made of the context by now. It starts as OpenGL does, with
    // dithering as the one capability enabled and texture 0 bound. Only what glPopAttrib brings
    // back belongs here, because nextScene restores it as a whole.
    struct Knowledge {
        std::set<GLenum> enabled{GL_DITHER};
        GLuint texture = 0;
    };

    template <class Command, class Arguments>
    void record(const char* name, Command command, const Arguments& arguments) {
        // Without ate the arguments would be written over the name instead of after it.
        std::ostringstream text(name, std::ios::ate);
        std::apply([&](const auto&... each) { (print(text, each), ...); }, arguments);
        const auto call = [command](const auto&... each) { command(argument(each)...); };
        // The closure copies the command and the arguments, texel vectors included, since both are
        // gone from the stack by the time it runs.
        calls_->push_back({text.str(), [=] { std::apply(call, arguments); }});
    }

    float real(float least, float greatest) { return random_.real(least, greatest); }
    int choice(int count) { return random_.between(0, count - 1); }
    GLenum pick(std::initializer_list<GLenum> choices) { return random_.pick(choices); }
    Vector color(float most = 1) { return {real(0, most), real(0, most), real(0, most), real(0.2f, 1)}; }
    bool wants(const Feature& feature) { return choice(100) < feature.share[static_cast<int>(bias_)]; }
    // Zero counts as on, so a feature without a need or without a capability passes the same tests
    // as one that has them.
    bool on(GLenum capability) const { return !capability || known_.enabled.contains(capability); }
    // Whether to make a setting that needs a chain of spanlets.
    bool leavesInlineCode() { return random_.oneIn(bias_ >= Bias::kIntegerCode ? 15 : 3); }

    void enable(GLenum capability, bool enabled);
    void open();
    void change();
    void resetCurrentValues(const Scene& scene);

    void modelview(), projection(), view(), viewport(), shading(), polygonMode(), masks(), sizes(), currentValue();
    void lightModel(), material(), colorMaterial(), fog(), culling(), depth(), offset(), blend(), alphaTest();
    void scissor(), stencil(), stipple(), logicOp(), texture(), textureImage(), textureMatrix();
    void texturePatch(), anythingElse();
    template <GLenum name>
    void light();
    template <GLenum name>
    void clipPlane();
    template <GLenum coordinate>
    void texGen();

    Random& random_;
    const Bias bias_;
    const bool anything_;
    // Chosen once for the story. It is initialised from random_, which therefore has to be
    // declared before it.
    const GLenum buffer_ = random_.oneIn(3) ? GL_FRONT : GL_BACK;
    // The list that CALL appends to. It points into the scene being built, so nextScene sets it
    // before anything is recorded.
    Calls* calls_ = nullptr;
    Knowledge known_;
    // Which of the two worlds the matrices were last made for. It stays outside Knowledge because
    // the attribute stack does not save matrices.
    bool flatWorld_ = false;
    // For each texture, whether its latest image consists of palette indexes. Popping attributes
    // brings back a binding but not an image, so this is not rolled back either.
    bool paletted_[kTextureCount] = {};
};

// Fills the column in rows without a capability, where the share is not read.
constexpr std::array kAlways{100, 100, 100, 100};

// The order matters to open, which works from top to bottom. The matrices come first because
// OpenGL transforms light positions, clip planes and eye planes by the modelview matrix of the
// moment they are set.
const Director::Feature Director::kFeatures[] = {
    {0, kAlways, &Director::view},
    {0, kAlways, &Director::modelview, 3},
    {0, kAlways, &Director::projection, 2},
    {0, kAlways, &Director::viewport},
    {0, kAlways, &Director::shading, 3},
    {0, kAlways, &Director::polygonMode, 2},
    {0, kAlways, &Director::masks, 2},
    {0, kAlways, &Director::sizes},
    {0, kAlways, &Director::currentValue},
    {GL_DITHER, {50, 50, 50, 50}, nullptr, 3},
    {GL_LIGHTING, {50, 50, 50, 50}, &Director::lightModel, 3},
    {0, kAlways, &Director::material, 4, GL_LIGHTING},
    {GL_LIGHT0, {85, 85, 85, 85}, &Director::light<GL_LIGHT0>, 3, GL_LIGHTING},
    {GL_LIGHT1, {40, 40, 40, 40}, &Director::light<GL_LIGHT1>, 2, GL_LIGHTING},
    {GL_LIGHT7, {20, 20, 20, 20}, &Director::light<GL_LIGHT7>, 1, GL_LIGHTING},
    {GL_COLOR_MATERIAL, {40, 40, 40, 40}, &Director::colorMaterial, 3, GL_LIGHTING},
    {GL_NORMALIZE, {40, 40, 40, 40}, nullptr, 1, GL_LIGHTING},
    {GL_FOG, {30, 30, 25, 25}, &Director::fog, 3},
    {GL_CLIP_PLANE0, {15, 15, 15, 15}, &Director::clipPlane<GL_CLIP_PLANE0>},
    {GL_CLIP_PLANE5, {10, 10, 10, 10}, &Director::clipPlane<GL_CLIP_PLANE5>},
    {GL_CULL_FACE, {25, 25, 25, 25}, &Director::culling, 2},
    {GL_DEPTH_TEST, {65, 65, 65, 65}, &Director::depth, 5},
    {GL_POLYGON_OFFSET_FILL, {15, 15, 2, 2}, &Director::offset, 1, GL_DEPTH_TEST},
    {GL_POLYGON_OFFSET_LINE, {5, 8, 5, 5}},
    {GL_BLEND, {35, 35, 4, 40}, &Director::blend, 4},
    {GL_ALPHA_TEST, {20, 20, 2, 2}, &Director::alphaTest, 2},
    {GL_SCISSOR_TEST, {15, 15, 2, 2}, &Director::scissor},
    {GL_STENCIL_TEST, {15, 3, 2, 2}, &Director::stencil, 2},
    {GL_POLYGON_STIPPLE, {10, 3, 2, 2}, &Director::stipple},
    {GL_COLOR_LOGIC_OP, {6, 6, 2, 2}, &Director::logicOp},
    {0, kAlways, &Director::anythingElse, 5},
    {GL_TEXTURE_2D, {50, 50, 5, 5}, &Director::texture, 8},
    {0, kAlways, &Director::textureMatrix, 1, GL_TEXTURE_2D},
    {GL_TEXTURE_GEN_S, {25, 25, 25, 25}, &Director::texGen<GL_S>, 2, GL_TEXTURE_2D},
    {GL_TEXTURE_GEN_T, {25, 25, 25, 25}, &Director::texGen<GL_T>, 2, GL_TEXTURE_2D},
};

// ---- Geometry. A deep world's centre lies 45 units in front of the eye; a flat one is in window coordinates.

constexpr float kCentreX = kWidth / 2.0f, kCentreY = kHeight / 2.0f;

// Both matrices depend on the kind of world, so a change of world has to renew the two together.
void Director::view() {
    flatWorld_ = random_.oneIn(4);
    projection();
    modelview();
}

// Leaves the matrix mode at GL_MODELVIEW, which modelview takes for granted.
void Director::projection() {
    CALL(glMatrixMode, GL_PROJECTION), CALL(glLoadIdentity);
    if (flatWorld_) {
        CALL(glOrtho, 0, kWidth, 0, kHeight, -1, 1);
    } else if (random_.oneIn(2)) {
        CALL(glOrtho, -kCentreX, kCentreX, -kCentreY, kCentreY, real(5, 36), real(54, 90));
    } else {
        // The scale makes the view volume exactly kWidth by kHeight at a distance of 45, whatever
        // the near plane. With nearest at 15 the scale is 1/3, and at three times that distance
        // the half width is kCentreX again.
        const float nearest = real(15, 36), scale = nearest / 45;
        CALL(glFrustum, -kCentreX * scale, kCentreX * scale, -kCentreY * scale, kCentreY * scale, nearest, 90);
    }
    CALL(glMatrixMode, GL_MODELVIEW);
}

// OpenGL applies the last of these calls to a vertex first: the picture's centre moves to the
// origin, is scaled and turned about there, and only then goes to its place in the world.
void Director::modelview() {
    CALL(glLoadIdentity);
    if (flatWorld_ && random_.oneIn(2)) return;
    flatWorld_ ? CALL(glTranslatef, kCentreX, kCentreY, 0) : CALL(glTranslatef, real(-3, 3), real(-3, 3), -45);
    if (random_.oneIn(2)) CALL(glRotatef, real(0, 360), 0, 0, 1);
    // A flat world is not tilted because its depth only reaches from -1 to 1: a point 20 units off
    // the axis would come to a depth of 10 at 30 degrees. The second component is at least 0.1, so
    // the axis is never a null vector.
    if (!flatWorld_ && random_.oneIn(2)) CALL(glRotatef, real(-30, 30), real(-1, 1), real(0.1f, 1), 0);
    if (random_.oneIn(3)) CALL(glScalef, real(0.8f, 1.2f), real(0.8f, 1.2f), 1);
    CALL(glTranslatef, -kCentreX, -kCentreY, 0);
}

void Director::viewport() {
    if (random_.oneIn(3)) return CALL(glDepthRange, real(0, 0.3f), real(0.7f, 1));
    if (random_.oneIn(6)) return CALL(glDepthRange, 1, 0);
    // Reaches beyond the window on the right and at the top even when shifted furthest: -8 +
    // kWidth + 9 is kWidth + 1. The smaller viewport below stays inside, as 4 + kWidth - 4 is just
    // kWidth.
    if (leavesInlineCode()) return CALL(glViewport, -choice(9), -choice(9), kWidth + 9, kHeight + 9);
    if (random_.oneIn(2)) return CALL(glViewport, choice(5), choice(5), kWidth - 4, kHeight - 4);
    CALL(glViewport, 0, 0, kWidth, kHeight);
}

template <GLenum name>
void Director::clipPlane() {
    // The last coefficient is chosen so that the equation gives 2 to 9 at the picture's centre at
    // depth 0. That point is therefore kept, whichever way the plane leans. With x = 1, y = 0, no
    // share of depth and a distance of 5, what remains is everything right of kCentreX - 5.
    const double x = real(-1, 1), y = real(-1, 1);
    CALL(glClipPlane, name, std::array<double, 4>{x, y, real(-1, 1), real(2, 9) - x * kCentreX - y * kCentreY});
}

void Director::culling() {
    if (random_.oneIn(2)) return CALL(glFrontFace, pick({GL_CW, GL_CCW, GL_CCW}));
    CALL(glCullFace, pick({GL_BACK, GL_BACK, GL_BACK, GL_FRONT, GL_FRONT, GL_FRONT_AND_BACK}));
}

void Director::polygonMode() {
    if (!random_.oneIn(4)) return CALL(glPolygonMode, GL_FRONT_AND_BACK, GL_FILL);
    CALL(glPolygonMode, pick({GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}), pick({GL_LINE, GL_LINE, GL_POINT}));
}

void Director::sizes() {
    random_.oneIn(2) ? CALL(glLineWidth, pick({1, 1, 2, 3})) : CALL(glPointSize, pick({1, 2, 3, 4}));
}

// ---- Colour

void Director::shading() { CALL(glShadeModel, pick({GL_SMOOTH, GL_SMOOTH, GL_FLAT})); }

void Director::currentValue() {
    switch (choice(3)) {
    case 0: return CALL(glColor4fv, color());
    // Between 0.8 and about 1.07 long, so GL_NORMALIZE makes a difference.
    case 1: return CALL(glNormal3f, real(-0.5f, 0.5f), real(-0.5f, 0.5f), 0.8f);
    default: return CALL(glTexCoord2f, real(1, 2), real(1, 2));
    }
}

void Director::lightModel() {
    switch (choice(4)) {
    case 0: return CALL(glLightModelfv, GL_LIGHT_MODEL_AMBIENT, color(0.5f));
    // Can be switched on only while the world is deep; in a flat one this call switches it off.
    case 1: return CALL(glLightModeli, GL_LIGHT_MODEL_LOCAL_VIEWER, !flatWorld_ && random_.oneIn(3));
    default: return CALL(glLightModeli, GL_LIGHT_MODEL_TWO_SIDE, choice(2));
    }
}

template <GLenum name>
void Director::light() {
    switch (choice(8)) {
    case 0: return CALL(glLightfv, name, GL_AMBIENT, color(0.3f));
    case 1: return CALL(glLightfv, name, GL_DIFFUSE, color());
    case 2: return CALL(glLightfv, name, GL_SPECULAR, color());
    case 3:
    // The final 0 makes this a direction, while the final 1 in the next case makes a place above
    // the picture.
    case 4: return CALL(glLightfv, name, GL_POSITION, Vector{real(-1, 1), real(-1, 1), real(-0.3f, 1), 0});
    case 5: return CALL(glLightfv, name, GL_POSITION, Vector{real(0, kWidth), real(0, kHeight), real(20, 40), 1});
    case 6: return CALL(glLightf, name, pick({GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION}), choice(2) * 0.002f);
    default:
        // OpenGL accepts a cutoff from 0 to 90, or 180 for a light that shines all around.
        CALL(glLightf, name, GL_SPOT_CUTOFF, random_.oneIn(2) ? 180 : real(25, 80));
        CALL(glLightf, name, GL_SPOT_EXPONENT, choice(8));
    }
}

void Director::material() {
    const GLenum face = pick({GL_FRONT, GL_BACK, GL_FRONT_AND_BACK});
    switch (choice(5)) {
    case 0: return CALL(glMaterialf, face, GL_SHININESS, choice(30));
    case 1: return CALL(glMaterialfv, face, GL_EMISSION, color(0.3f));
    case 2: return CALL(glMaterialfv, face, GL_SPECULAR, color(0.7f));
    default: return CALL(glMaterialfv, face, pick({GL_AMBIENT, GL_DIFFUSE, GL_AMBIENT_AND_DIFFUSE}), color());
    }
}

void Director::colorMaterial() {
    CALL(glColorMaterial, pick({GL_FRONT, GL_BACK, GL_FRONT_AND_BACK, GL_FRONT_AND_BACK}),
         pick({GL_AMBIENT_AND_DIFFUSE, GL_AMBIENT_AND_DIFFUSE, GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR, GL_EMISSION}));
}

// Linear fog is neither absent nor full anywhere in the world.
void Director::fog() {
    switch (choice(6)) {
    case 0: return CALL(glFogfv, GL_FOG_COLOR, color());
    case 1: return CALL(glFogf, GL_FOG_DENSITY, real(0.005f, 0.02f));
    // Start lies behind the eye and end at or beyond the furthest far plane. With the values from
    // open, -10 and 100, the centre of a deep world keeps (100 - 45) / 110, half of its own
    // colour.
    case 2: return CALL(glFogf, GL_FOG_START, real(-30, -5));
    case 3: return CALL(glFogf, GL_FOG_END, real(90, 150));
    case 4: return CALL(glFogi, GL_FOG_MODE, pick({GL_LINEAR, GL_EXP, GL_EXP2}));
    default: return CALL(glHint, GL_FOG_HINT, leavesInlineCode() ? GL_NICEST : GL_FASTEST);
    }
}

// ---- Fragment operations

void Director::masks() {
    // The story's own buffer comes back the next time this line is drawn and stays within inline
    // code; until then NONE or FRONT_AND_BACK remains.
    if (random_.oneIn(3)) return CALL(glDrawBuffer, leavesInlineCode() ? pick({GL_NONE, GL_FRONT_AND_BACK}) : buffer_);
    if (random_.oneIn(12)) return CALL(glColorMask, 0, 0, 0, 0);
    if (leavesInlineCode()) return CALL(glColorMask, choice(2), choice(2), choice(2), choice(2));
    CALL(glColorMask, 1, 1, 1, 1);
}

void Director::depth() {
    if (random_.oneIn(3)) return CALL(glDepthMask, !random_.oneIn(3));
    // The eight comparisons are consecutive values from GL_NEVER on, here as in the stencil and
    // alpha functions.
    CALL(glDepthFunc, random_.oneIn(3) ? GL_NEVER + choice(8) : pick({GL_LESS, GL_LEQUAL, GL_GREATER, GL_ALWAYS}));
}

// The chip takes no account of the factor.
void Director::offset() { CALL(glPolygonOffset, bias_ == Bias::kChip ? 0 : choice(3) - 1, 100 * (choice(5) - 2)); }

void Director::blend() {
    if (!leavesInlineCode() && (bias_ == Bias::kMmxCode || random_.oneIn(2))) {
        const auto [source, target] = random_.pick(kCommonBlends);
        return CALL(glBlendFunc, source, target);
    }
    const GLenum either[] = {GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    // OpenGL 1.1 takes the target's colour only as a source factor and the source's colour only as
    // a target factor, so just the four in the array are shared. The same goes for
    // GL_SRC_ALPHA_SATURATE below, which is for the source alone.
    GLenum source = random_.oneIn(3) ? pick({GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR}) : random_.pick(either);
    GLenum target = random_.oneIn(3) ? pick({GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}) : random_.pick(either);
    if (random_.oneIn(8)) source = pick({GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE});
    if (random_.oneIn(8)) target = pick({GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA});
    CALL(glBlendFunc, source, target);
}

// Equality depends on how many bits of alpha a road keeps.
void Director::alphaTest() {
    CALL(glAlphaFunc, pick({GL_LESS, GL_LEQUAL, GL_GREATER, GL_GREATER, GL_GEQUAL, GL_GEQUAL, GL_ALWAYS, GL_NEVER}),
         real(0.3f, 0.7f));
}

// The box may start up to 3 pixels outside the window, but it is large enough to leave something:
// from -3, 18 columns still reach column 14 and 14 rows reach row 10.
void Director::scissor() { CALL(glScissor, choice(14) - 3, choice(12) - 3, 18 + choice(25), 14 + choice(20)); }

void Director::stencil() {
    const auto operation = [&] { return pick({GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT}); };
    switch (choice(4)) {
    // The references 0 to 3 lie around the 1 that open sets as the clear value, so a comparison
    // can go either way.
    case 0: return CALL(glStencilFunc, random_.oneIn(2) ? GL_ALWAYS : GL_NEVER + choice(8), choice(4), choice(256));
    case 1: return CALL(glStencilMask, random_.oneIn(2) ? 255 : choice(256));
    default: return CALL(glStencilOp, operation(), operation(), operation());
    }
}

void Director::stipple() {
    Bytes pattern(128);
    // Joining two random words sets about three bits in four, so more of a polygon is drawn than
    // left out.
    for (GLubyte& byte : pattern) byte = random_.word() | random_.word();
    CALL(glPolygonStipple, pattern);
}

// The others combine the bits of two colours, which makes anything of a difference in rounding.
void Director::logicOp() { CALL(glLogicOp, pick({GL_COPY, GL_COPY_INVERTED, GL_INVERT, GL_NOOP, GL_CLEAR, GL_SET})); }

// ---- Textures. The odd ones are vivid and have one level. The even ones have mipmaps, which differ by a shade only,
// because each road estimates the level of detail in its own way.

// Waves in multiples of 17, which the chip's four-bit channels hold exactly.
Bytes waves(int width, int height, const Vector& phases, float amplitude, int shade) {
    // The four channels run along s, t and the two diagonals, one full wave across the texture, so
    // it repeats without a seam. The sum has to stay within 0 to 15. With amplitude 6 it reaches
    // at most 6 + 1.8 + 6, rounded to 14, and at least 0. With amplitude 0 it is at most 9 plus
    // the shade.
    Bytes texels;
    for (int i = 0; i < width * height; ++i) {
        const float s = (i % width + 0.5f) / width, t = (i / width + 0.5f) / height;
        const float along[] = {s, t, s + t, s - t};
        for (int c = 0; c < 4; ++c) {
            const float wave = amplitude * std::sin(2 * float(M_PI) * (along[c] + phases[c]));
            texels.push_back(17 * std::lround(amplitude + (15 - 2 * amplitude) * phases[c] * 0.6f + wave + shade));
        }
    }
    return texels;
}

void Director::textureImage() {
    const GLenum format =
        pick({GL_RGB, GL_RGB, GL_RGBA, GL_RGBA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_ALPHA});
    const Vector phases = color();
    // Only odd textures can have a palette. This is set before the image is recorded because the
    // branches below and texturePatch go by it.
    paletted_[known_.texture] = known_.texture % 2 && random_.oneIn(3);
    int width = 8 << choice(2), height = 8 << choice(2);
    if (known_.texture % 2 == 0) {
        (random_.oneIn(2) ? width : height) *= 4;
        // Goes on until both sides have come to 0, with the shorter one held at 1, which gives the
        // complete set that mipmap filters need: 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1. The
        // longest side is 64, so the last level is 6, and 9 + 6 is just the 15 that waves can
        // hold.
        for (int level = 0; width || height; ++level, width /= 2, height /= 2) {
            const int columns = std::max(width, 1), rows = std::max(height, 1);
            CALL(glTexImage2D, GL_TEXTURE_2D, level, format, columns, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 waves(columns, rows, phases, 0, level));
        }
    } else if (paletted_[known_.texture]) {
        // Each texel has a palette entry of its own, so the palette, made as an 8 x 8 image,
        // appears as that image. texturePatch relies on there being 64 entries.
        Bytes indexes(64);
        for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
        CALL(glColorTableEXT, GL_TEXTURE_2D, format, 64, GL_RGBA, GL_UNSIGNED_BYTE, waves(8, 8, phases, 6, 0));
        CALL(glTexImage2D, GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 8, 8, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indexes);
    } else {
        CALL(glTexImage2D, GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
             waves(width, height, phases, 6, 0));
    }
}

// The 8 x 8 patch fits because no odd image is smaller. Even textures are left alone, since one
// vivid level would no longer match the others; nothing is recorded then, and change tries again.
void Director::texturePatch() {
    const Bytes texels = waves(8, 8, color(), 6, 0);
    if (paletted_[known_.texture]) {
        CALL(glColorSubTableEXT, GL_TEXTURE_2D, 0, 64, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    } else if (known_.texture % 2) {
        CALL(glTexSubImage2D, GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
}

void Director::texture() {
    const auto set = [&](GLenum name, GLenum value) { CALL(glTexParameteri, GL_TEXTURE_2D, name, value); };
    // True for four in five of the even textures, but for only one in fifteen of the odd ones.
    // Those have a single level, and OpenGL treats a texture with missing levels as if texturing
    // were off.
    const bool mipmaps = random_.oneIn(known_.texture % 2 ? 12 : 1) && !random_.oneIn(5);
    switch (choice(9)) {
    case 0: return random_.oneIn(2) ? textureImage() : texturePatch();
    case 1: return set(GL_TEXTURE_MAG_FILTER, GL_NEAREST + choice(2));
    case 2: return set(GL_TEXTURE_MIN_FILTER, mipmaps ? GL_NEAREST_MIPMAP_NEAREST + choice(4) : GL_NEAREST + choice(2));
    case 3: return set(pick({GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}), random_.oneIn(4) ? GL_CLAMP : GL_REPEAT);
    case 4: return CALL(glTexEnvfv, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color());
    case 5:
    case 6:
        return CALL(glTexEnvi, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                    random_.oneIn(bias_ == Bias::kChip ? 12 : 3)
                        ? GL_BLEND
                        : pick({GL_MODULATE, GL_MODULATE, GL_REPLACE, GL_REPLACE, GL_DECAL}));
    default: return CALL(glBindTexture, GL_TEXTURE_2D, known_.texture = choice(kTextureCount));
    }
}

void Director::textureMatrix() {
    CALL(glMatrixMode, GL_TEXTURE), CALL(glLoadIdentity);
    if (random_.oneIn(2)) CALL(glScalef, real(0.4f, 1.5f), real(0.4f, 1.5f), 1);
    // The coordinates are turned first and moved by 3 afterwards, which keeps them positive: (1,
    // 2) turned by 40 degrees has s at -0.52, and then at 2.48.
    if (random_.oneIn(3)) CALL(glTranslatef, 3, 3, 0), CALL(glRotatef, real(-40, 40), 0, 0, 1);
    CALL(glMatrixMode, GL_MODELVIEW);
}

template <GLenum coordinate>
void Director::texGen() {
    if (random_.oneIn(2)) {
        return CALL(glTexGeni, coordinate, GL_TEXTURE_GEN_MODE, pick({GL_OBJECT_LINEAR, GL_EYE_LINEAR, GL_SPHERE_MAP}));
    }
    // The constant 7 outweighs the slopes near the origin, so these coordinates too stay clear of
    // zero there.
    CALL(glTexGenfv, coordinate, pick({GL_OBJECT_PLANE, GL_EYE_PLANE}),
         Vector{real(-0.04f, 0.04f), real(-0.04f, 0.04f), real(-0.02f, 0.02f), 7});
}

// ---- States in which the roads and the manners differ by design

void Director::anythingElse() {
    // Returning without a call is allowed: change sees that its list has not grown and picks
    // another feature.
    if (!anything_) return;
    switch (choice(8)) {
    case 0: return CALL(glLogicOp, GL_CLEAR + choice(16));
    case 1: return CALL(glAlphaFunc, GL_NEVER + choice(8), choice(2));
    case 2: return CALL(glLineStipple, 1 + choice(3), random_.word());
    case 3: return CALL(glPolygonOffset, real(-2, 2), real(-300, 300));
    case 4:
        return CALL(glTexParameterfv, GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, random_.oneIn(3) ? color() : Vector{});
    case 5:
        CALL(glTexParameteri, GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST + choice(2));
        return CALL(glTexImage1D, GL_TEXTURE_1D, 0, pick({GL_RGB, GL_RGBA, GL_ALPHA}), 8, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    waves(8, 1, color(), 6, 0));
    default:
        enable(pick({GL_LINE_STIPPLE, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_TEXTURE_1D, GL_TEXTURE_GEN_R,
                     GL_CULL_VERTEX_EXT}),
               random_.oneIn(2));
    }
}

// ---- The walk

void Director::enable(GLenum capability, bool enabled) {
    // Records nothing if the state is already as wanted. change depends on this to tell whether it
    // has toggled anything.
    if (enabled == on(capability)) return;
    enabled ? CALL(glEnable, capability) : CALL(glDisable, capability);
    if (!known_.enabled.erase(capability)) known_.enabled.insert(capability);
}

void Director::open() {
    CALL(glDrawBuffer, buffer_), CALL(glReadBuffer, buffer_);
    CALL(glClearColor, 0.2f, 0.4f, 0.6f, 0.6f), CALL(glClearDepth, 0.6), CALL(glClearStencil, 1);
    CALL(glFogf, GL_FOG_DENSITY, 0.01f), CALL(glFogf, GL_FOG_START, -10), CALL(glFogf, GL_FOG_END, 100);
    for (const GLenum plane : {GL_OBJECT_PLANE, GL_EYE_PLANE}) {
        CALL(glTexGenfv, GL_S, plane, Vector{0.04f, 0, 0, 7}), CALL(glTexGenfv, GL_T, plane, Vector{0, 0.04f, 0, 7});
    }
    for (int name = 0; name < kTextureCount; ++name) {
        CALL(glBindTexture, GL_TEXTURE_2D, known_.texture = name);
        // OpenGL's initial minifying filter uses mipmaps, which odd textures do not have. Even
        // ones may keep it.
        if (name % 2) CALL(glTexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST + choice(2));
        textureImage();
    }
    // The setters run even for features that were left off, so their parameters are no longer the
    // initial ones when the walk switches them on. By now the textures have their images, as
    // texturePatch requires.
    for (const Feature& feature : kFeatures) {
        if (feature.capability) enable(feature.capability, wants(feature));
        for (int i = 0; feature.adjust && i < feature.weight; ++i) (this->*feature.adjust)();
    }
}

// Sometimes a parameter is set while it is of no effect, to take effect scenes later.
void Director::change() {
    for (const size_t before = calls_->size(); calls_->size() == before;) {
        const Feature& feature = random_.pick(kFeatures);
        // Fog, with a weight of 3, passes in three of eight cases. A light passes the second test
        // freely under lighting, and otherwise one time in six.
        if (choice(8) >= feature.weight || (!on(feature.needs) && !random_.oneIn(6))) continue;
        if (feature.capability) enable(feature.capability, wants(feature));
        const bool toggled = calls_->size() > before;
        // A step either toggles the capability or sets a parameter, not both. If neither leaves a
        // call behind, the loop goes round again, so change always records at least one.
        if (!toggled && feature.adjust && (on(feature.capability) || random_.oneIn(6))) (this->*feature.adjust)();
    }
}

// Attributes without a type keep the values that the calls before gave them.
void Director::resetCurrentValues(const Scene& scene) {
    if (scene.attributes[kEdgeFlag].type) CALL(glEdgeFlag, GL_TRUE);
    if (scene.attributes[kColor].type) CALL(glColor4fv, color());
    if (scene.attributes[kNormal].type) CALL(glNormal3f, 0.6f, 0, 0.8f);
    if (scene.attributes[kTexCoord].type) CALL(glTexCoord2f, real(1, 2), real(1, 2));
}

Scene Director::nextScene(bool opensStory) {
    Scene scene;
    auto& [first, second] = scene.halves;
    calls_ = &first.changes;
    if (opensStory) open();
    for (int n = random_.between(1, 8); n > 0; --n) change();

    // Now and then the second half has its state from the attribute stack.
    const bool pops = random_.oneIn(6);
    // Taken before the changes that follow the push, because the pop undoes those in the context.
    const Knowledge pushed = known_;
    if (pops) {
        // The texture bit is always in the mask, so that known_.texture is right again after the
        // pop. texturePatch and the choice of filters depend on it.
        CALL(glPushAttrib, anything_ ? (random_.word() & GL_ALL_ATTRIB_BITS) | GL_TEXTURE_BIT : GL_ALL_ATTRIB_BITS);
        for (int n = random_.between(1, 5); n > 0; --n) change();
    }
    // Has to come before the loop over the figures, and before the second half's changes, which
    // may turn to the other kind of world.
    addFigures(random_, scene, flatWorld_);
    calls_ = &second.changes;
    if (pops) {
        CALL(glPopAttrib);
        known_ = pushed;
    } else {
        for (int n = random_.oneIn(4) ? 2 : 1; n > 0; --n) change();
    }

    for (Half& half : scene.halves) {
        for (Figure& figure : half.figures) {
            calls_ = &figure.midway;
            if (random_.oneIn(10)) on(GL_LIGHTING) ? material() : currentValue();
            // The epilogue repeats the midway calls of its half in the order of the figures, so
            // the last of them is what stands afterwards, followed by the reset values.
            half.epilogue.insert(half.epilogue.end(), figure.midway.begin(), figure.midway.end());
        }
        calls_ = &half.epilogue;
        resetCurrentValues(scene);
    }
    return scene;
}

}  // namespace

// Only the first scene sets up the buffers and textures, so the scenes make sense only in order
// and in one context.
Story makeStory(Random& random, Bias bias, Repertoire repertoire, int sceneCount) {
    Director director(random, bias, repertoire);
    Story story;
    for (int i = 0; i < sceneCount; ++i) story.push_back(director.nextScene(i == 0));
    return story;
}

}  // namespace sarne::test::scenes
