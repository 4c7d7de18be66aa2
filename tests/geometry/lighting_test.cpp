// Lit colours against OpenGL's equation.
#include <random>

#include "tests/geometry/stage.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// Sets the current normal, then lets pointAt draw the point at w = 1 and report its lit colour.
// The normal stays current afterwards, which the projective test relies on when it calls pointAt
// by itself.
Vec4 colorAt(const Vec3& position, const Vec3& normal) {
    glNormal3fv(normal.data());
    return pointAt({position[0], position[1], position[2], 1}).color;
}

Vec4 grey(float level) { return {level, level, level, 1}; }

// Everything is black until a test says otherwise.
class Lighting : public testing::Test {
protected:
    // The stage member is constructed before this body sets any state. By default GL_LIGHT0 sends
    // white diffuse and specular light from (0, 0, 1); with the material black, a test sees just
    // the terms it raises.
    Lighting() {
        useViewOfRadius10();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        material(GL_AMBIENT_AND_DIFFUSE, grey(0));
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, grey(0).data());
    }

    static void material(GLenum name, const Vec4& value) { glMaterialfv(GL_FRONT_AND_BACK, name, value.data()); }
    static void light(GLenum name, const Vec4& value) { glLightfv(GL_LIGHT0, name, value.data()); }

    Stage stage;
};

// Here operator* is the dot product. The templated constructor converts implicitly from anything
// indexable and keeps three elements, so a Vec4 light position loses its w. unit() divides by the
// length and needs a vector that is not zero.
struct Vector {
    double x, y, z;
    Vector(double x, double y, double z) : x(x), y(y), z(z) {}
    Vector(const auto& v) : x(v[0]), y(v[1]), z(v[2]) {}
    Vector operator+(const Vector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector operator-() const { return {-x, -y, -z}; }
    double operator*(const Vector& v) const { return x * v.x + y * v.y + z * v.z; }
    double length() const { return std::sqrt(*this * *this); }
    Vector unit() const { return {x / length(), y / length(), z / length()}; }
};

Vec4 frontMaterial(GLenum name) {
    // Zeroed first because GL_SHININESS fills a single element.
    Vec4 value{};
    glGetMaterialfv(GL_FRONT, name, value.data());
    return value;
}

// OpenGL's equation in double precision, for the state that is set and an eye-space vertex.
Vec4 colorByDefinition(const Vector& position, const Vector& normal) {
    Vec4 color = frontMaterial(GL_EMISSION), modelAmbient;
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, modelAmbient.data());
    for (int c = 0; c < 3; ++c) color[c] += modelAmbient[c] * frontMaterial(GL_AMBIENT)[c];

    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light) {
        if (!glIsEnabled(light)) continue;
        const auto get = [light](GLenum name) { return lightParameter(light, name); };
        const bool positional = get(GL_POSITION)[3] != 0;
        // OpenGL keeps light positions and spot directions in eye space, so they combine directly
        // with position. A directional light's position is itself the direction to it. A
        // positional one is used without dividing by w, so it must have w = 1.
        const Vector offset = positional ? Vector(get(GL_POSITION)) + -position : get(GL_POSITION),
                     toLight = offset.unit();
        const double d = offset.length();
        double strength = !positional ? 1
                                      : 1 / (get(GL_CONSTANT_ATTENUATION)[0] + get(GL_LINEAR_ATTENUATION)[0] * d +
                                             get(GL_QUADRATIC_ATTENUATION)[0] * d * d);
        // A cutoff of 180 means no cone. Other cutoffs are at most 90, so the cosine inside the
        // cone is not negative and the power is defined. Directional lights get the cone as well,
        // as in scene 5 below.
        if (const double cutoff = get(GL_SPOT_CUTOFF)[0]; cutoff != 180) {
            const double cosine = -toLight * Vector(get(GL_SPOT_DIRECTION)).unit();
            strength *= cosine >= std::cos(cutoff * M_PI / 180) ? std::pow(cosine, get(GL_SPOT_EXPONENT)[0]) : 0;
        }
        const Vector toViewer = getInteger(GL_LIGHT_MODEL_LOCAL_VIEWER) ? -position.unit() : Vector(0, 0, 1);
        const double diffuse = std::max(normal * toLight, 0.0);
        const double highlight = std::max(normal * (toLight + toViewer).unit(), 0.0);
        // A surface turned away from the light gets no highlight, even if the half vector is in
        // front of it: normal (0.6, 0, 0.8) and light (-1, 0, 0) give a diffuse product of -0.6
        // but a highlight of 0.14.
        const double specular = diffuse > 0 ? std::pow(highlight, frontMaterial(GL_SHININESS)[0]) : 0;
        // Each enumerant names both the light's and the material's colour. Attenuation and the
        // cone dim the ambient term too.
        for (auto [term, factor] : {std::pair{GL_AMBIENT, 1.0}, {GL_DIFFUSE, diffuse}, {GL_SPECULAR, specular}}) {
            for (int c = 0; c < 3; ++c) color[c] += strength * factor * get(term)[c] * frontMaterial(term)[c];
        }
    }
    // Lights do not touch alpha. Clamping waits until all lights are added, because a negative
    // light colour may bring the sum back into range.
    color[3] = frontMaterial(GL_DIFFUSE)[3];
    for (float& channel : color) channel = std::clamp(channel, 0.0f, 1.0f);
    return color;
}

TEST_F(Lighting, FollowsTheEquationForEveryKindOfLight) {
    std::mt19937 random = seededEngine(3);
    const auto between = [&](float low, float high) { return std::uniform_real_distribution(low, high)(random); };
    // A braced list is evaluated left to right, which keeps the random draws in a fixed order.
    const auto anyColor = [&](float high) {
        return Vec4{between(0, high), between(0, high), between(0, high), between(0, 1)};
    };
    glEnable(GL_NORMALIZE);

    for (int scene = 0; scene < 60; ++scene) {
        // The periods 3, 4 and 5 share no factor, so 60 scenes meet each combination of positional
        // lights, spot cones and local viewer once. Scene 37 has all three.
        const bool positional = scene % 3 == 1, spots = scene % 4 == 1;
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, scene % 5 == 2);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, anyColor(0.2f).data());
        for (GLenum term : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) material(term, anyColor(1));
        material(GL_EMISSION, anyColor(0.1f));
        material(GL_SHININESS, {between(2, 40)});

        // Lights are transformed by the modelview matrix current when they are set. Identity keeps
        // them in eye space as written, so the object's transform has to come after them.
        glLoadIdentity();
        for (GLenum light : {GL_LIGHT0, GL_LIGHT3, GL_LIGHT7}) {
            (between(0, 1) < 0.8f ? glEnable : glDisable)(light);
            glLightfv(light, GL_AMBIENT, anyColor(0.2f).data());
            glLightfv(light, GL_DIFFUSE, anyColor(0.8f).data());
            glLightfv(light, GL_SPECULAR, anyColor(0.5f).data());
            const float w = positional && light != GL_LIGHT3;
            glLightfv(light, GL_POSITION, Vec4{between(-4, 4), between(-4, 4), between(-2, 5), w}.data());
            glLightf(light, GL_CONSTANT_ATTENUATION, between(0.8f, 2));
            glLightf(light, GL_LINEAR_ATTENUATION, scene % 2 * between(0, 0.1f));
            glLightf(light, GL_QUADRATIC_ATTENUATION, scene % 2 * between(0, 0.02f));
            glLightf(light, GL_SPOT_CUTOFF, spots ? between(40, 90) : 180);
            glLightf(light, GL_SPOT_EXPONENT, between(2, 6));
            glLightfv(light, GL_SPOT_DIRECTION, Vec3{between(-1, 1), between(-1, 1), -2}.data());
        }

        // Eye space is (-2 y, x, z - 3) of object space, so a normal becomes (-y / 2, x, z).
        glTranslatef(0, 0, -3);
        // The last call acts on the vertex first: (1, 0.5, 0) is scaled to (1, 1, 0), turned to
        // (-1, 1, 0) and moved to (-1, 1, -3).
        glRotatef(90, 0, 0, 1);
        glScalef(1, 2, 1);
        const Vec3 p = {between(-2, 2), between(-1, 1), between(-1, 1)}, n = {between(-1, 1), between(-1, 1), 1.5f};
        const Vec4 expected = colorByDefinition({-2 * p[1], p[0], p[2] - 3}, Vector(-n[1] / 2, n[0], n[2]).unit());
        EXPECT_TRUE(near(colorAt(p, n), expected, 0.012f)) << "scene " << scene;
    }
}

TEST_F(Lighting, HighlightsComeFromATableWithAThreshold) {
    // Light and viewer both lie along (0, 0, 1), so the half vector does too. Without GL_NORMALIZE
    // the normal's z is the base of the power, whatever its size.
    material(GL_SPECULAR, grey(1));
    material(GL_SHININESS, {128});
    // 0.9447 to the power 128 is about 0.0007, yet exactly 0 is expected: the base lies below the
    // threshold.
    EXPECT_TRUE(near(colorAt({}, {0, 0, 0.9447f}), grey(0), 0));
    EXPECT_TRUE(near(colorAt({}, {0, 0, 0.99f}), grey(0.2779f), 4e-4f));  // entry 209; the true power is 0.2763
    EXPECT_TRUE(near(colorAt({}, {0, 0, 1e30f}), grey(1), 1e-6f));
    EXPECT_TRUE(near(colorAt({}, {0, 0, NAN}), grey(0), 0));
    // Any base to the power 0 is 1. The small z keeps the diffuse product above 0, without which
    // there would be no highlight.
    material(GL_SHININESS, {0});
    EXPECT_TRUE(near(colorAt({}, {1, 0, 0.01f}), grey(1), 1e-6f));
}

TEST_F(Lighting, AttenuationAndTheSpotConeActOnAmbientLightToo) {
    material(GL_AMBIENT, grey(1));
    light(GL_AMBIENT, grey(1));
    light(GL_POSITION, {0, 0, 2, 1});
    // Constant attenuation is still 1 by default, so at distance 2 the strength is 1 / (1 + 2 x 2)
    // = 0.2.
    light(GL_QUADRATIC_ATTENUATION, {1});
    EXPECT_TRUE(near(colorAt({}, {0, 0, 1}), grey(0.2f), 1e-4f));
    // The light points down -z by default. The origin lies on that axis, but (2, 0, 0) is 45
    // degrees off it, outside the cone.
    light(GL_SPOT_CUTOFF, {40});
    EXPECT_TRUE(near(colorAt({}, {0, 0, 1}), grey(0.2f), 1e-4f));
    EXPECT_TRUE(near(colorAt({2, 0, 0}, {0, 0, 1}), grey(0), 0));

    // No attenuation at all gives nothing, rather than what an earlier constant left behind.
    light(GL_QUADRATIC_ATTENUATION, {0});
    light(GL_CONSTANT_ATTENUATION, {0});
    EXPECT_TRUE(near(colorAt({}, {0, 0, 1}), grey(0), 0));
}

TEST_F(Lighting, BackFacesUseTheirOwnMaterialAndTheOppositeNormal) {
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, Vec4{1, 0, 0, 1}.data());
    glMaterialfv(GL_BACK, GL_DIFFUSE, Vec4{0, 1, 0, 0.5f}.data());
    // Clockwise, with one corner outside the view. Clipping leaves four corners, reported as two
    // triangles, hence six vertices; the new corners must have the right side's colour too.
    std::vector<Vertex> clipped = {{{0, 0, 0}}, {{0, 5, 0}}, {{20, 0, 0}}};
    for (Vertex& v : clipped) v.normal = {0, 0.6f, -0.8f};
    // With GL_CCW in front this is a back face: the normal flips to (0, -0.6, 0.8) and gives green
    // 0.8 with the back alpha. With GL_CW the normal points away from the light, which leaves
    // black and the front alpha.
    for (auto [front, color] : {std::pair{GL_CCW, Vec4{0, 0.8f, 0, 0.5f}}, {GL_CW, grey(0)}}) {
        glFrontFace(front);
        const auto vertices = feedbackVerticesOf([&] { draw(Way::Cache, GL_TRIANGLES, clipped); });
        ASSERT_EQ(vertices.size(), 6u);
        for (const FeedbackVertex& v : vertices) EXPECT_TRUE(near(v.color, color, 1e-4f));
    }
}

TEST_F(Lighting, NormalsArePlanesUnderAProjectiveModelview) {
    // (x, y, z) goes to (x, y, z) / (1 + x), so the plane z = 1 becomes x + z = 1.
    const GLfloat projective[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    material(GL_DIFFUSE, grey(1));
    // Set before the matrix is loaded, so the direction stays (1, 0, 0) in eye space.
    light(GL_POSITION, {1, 0, 0, 0});
    glEnable(GL_NORMALIZE);
    glLoadMatrixf(projective);
    // Normal and vertex make the plane (0, 0, 1, -1), which the matrix takes to (1, 0, 1, -1), a
    // unit normal with x = 0.7071. Without the fourth component the normal would stay (0, 0, 1)
    // and catch no light.
    EXPECT_TRUE(near(colorAt({0, 0, 1}, {0, 0, 1}), grey(std::sqrt(0.5f)), 1e-4f));
    // The same point with w = 2. The plane's fourth component is -2 / 2 = -1 again, provided w is
    // divided out.
    EXPECT_TRUE(near(pointAt({0, 0, 2, 2}).color, grey(std::sqrt(0.5f)), 1e-4f));
}

TEST_F(Lighting, ColorMaterialActsAsTheMaterialCommandDoes) {
    light(GL_AMBIENT, grey(0.25f));
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, grey(0.125f).data());
    const Vec4 color = {0.5f, 0.25f, 0.125f, 0.75f};
    for (GLenum mode : {GL_EMISSION, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_AMBIENT_AND_DIFFUSE}) {
        for (GLenum face : {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}) {
            // Chosen before enabling, because enabling copies the current colour into the tracked
            // parameters at once.
            glColorMaterial(face, mode);
            glEnable(GL_COLOR_MATERIAL);
            glColor4fv(color.data());
            const Vec4 tracked = colorAt({}, {0, 0, 1});
            // While tracking is on, material commands for the tracked parameters have no effect,
            // so it goes off first. Points are lit with the front material, so tracking GL_BACK
            // must leave them as they were.
            glDisable(GL_COLOR_MATERIAL);
            material(mode, face == GL_BACK ? grey(0) : color);
            EXPECT_TRUE(near(tracked, colorByDefinition({0, 0, 0}, {0, 0, 1}), 1e-4f)) << mode << ' ' << face;
            material(mode, grey(0));
        }
    }
}

TEST_F(Lighting, GoesWithoutHighlightsWhileATableCannotBeAllocated) {
    material(GL_SPECULAR, grey(1));
    colorAt({}, {0, 0, 1});
    host::failAllocation(0, host::kAlways);
    // Exponent 2 needs a table that cannot be made now. The command reports it, and lighting goes
    // on with no highlight where 0.25 would be due.
    material(GL_SHININESS, {2});
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    EXPECT_TRUE(near(colorAt({}, {0, 0, 0.5f}), grey(0), 0));
    host::clearFaults();
    material(GL_SHININESS, {2});
    EXPECT_TRUE(near(colorAt({}, {0, 0, 0.5f}), grey(0.25f), 0.003f));
}

// Light colours may be negative. Only the sum is clamped, on processors with and without 3DNow! alike: the generated
// per-vertex code must not clamp the emission and ambient terms before it adds the diffuse ones.
TEST_F(Lighting, OnlyTheWholeSumIsClamped) {
    glDisable(GL_DITHER);
    light(GL_POSITION, {0, 0, 1, 0});
    material(GL_AMBIENT_AND_DIFFUSE, grey(1));
    const struct {
        Vec4 emission, ambient, diffuse;
    } kCases[] = {
        {grey(0.8f), grey(0.5f), grey(-0.5f)},  // 0.8, where clamping 1.3 first would leave 0.5
        {grey(0), grey(-0.5f), grey(0.8f)},     // 0.3, where clamping -0.5 first would give 0.8
    };
    for (const auto& [emission, ambient, diffuse] : kCases) {
        material(GL_EMISSION, emission);
        light(GL_AMBIENT, ambient);
        light(GL_DIFFUSE, diffuse);
        glClear(GL_COLOR_BUFFER_BIT);
        glNormal3f(0, 0, 1);
        glBegin(GL_POINTS);
        // Drawn and read back rather than taken from feedback, so that the code that draws pixels
        // is what gets tested.
        glVertex2f(1.1f, 1.1f);
        glEnd();
        const Vec4 expected = colorByDefinition({1.1f, 1.1f, 0}, {0, 0, 1});
        const Rgba drawn = stage.read().window(55, 55);
        EXPECT_NEAR(drawn.r / 255.0, expected[0], 0.03) << "emission " << emission[0];
    }
}

TEST_F(Lighting, FogIsFoldedIntoLitAndUnlitColorsOnce) {
    glDisable(GL_DITHER);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Fog starts at the default 0, so at distance 2 a colour keeps (8 - 2) / 8 = 0.75 of itself:
    // red 191, with fog blue 64. Folding fog in twice would keep 0.5625: red 143, blue 112.
    glFogf(GL_FOG_END, 8);
    glFogfv(GL_FOG_COLOR, Vec4{0, 0, 1, 1}.data());
    material(GL_EMISSION, {1, 0, 0, 1});
    std::vector<Vertex> strip = {{{-20, -20, -2}}, {{20, -20, -2}}, {{-20, 20, -2}}, {{20, 20, -2}}};
    for (Vertex& v : strip) v.color = {1, 0, 0, 1};
    for (auto lighting : {glEnable, glDisable}) {
        lighting(GL_LIGHTING);
        glClear(GL_COLOR_BUFFER_BIT);
        draw(Way::Cache, GL_TRIANGLE_STRIP, strip);
        EXPECT_LE(colorDistance(stage.read().window(70, 70), {191, 0, 64, 255}), 9);
    }
}

}  // namespace
}  // namespace sarne::test
