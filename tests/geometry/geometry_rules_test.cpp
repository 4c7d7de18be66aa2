// The geometry pipeline as a program written elsewhere sees it: drawn pictures and reported values on each road, with
// the cache on and off and through the arrays, against OpenGL's own formulas worked out here in double precision.
#include <cstring>
#include <random>

#include "tests/geometry/stage.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// The tests set OpenGL state, draw or ask for feedback, and hold the outcome against a reference.
// For lighting the reference is litColor, for clipping it is clipPolygon and clipSegment, and
// elsewhere it is a formula inside the test or a second drawing that passes the same values
// through other commands. The parameterised tests call selectRoad first, then build their stage,
// and hand vertices to draw or issue them directly. Loops reuse one stage for many cases, so a
// case has to set again, or undo, the state that an earlier one changed.
struct D3 {
    double x = 0, y = 0, z = 0;
    D3 operator+(const D3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3 operator-(const D3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const D3& v) const { return x * v.x + y * v.y + z * v.z; }
    double length() const { return std::sqrt(dot(*this)); }
    // The vector must not be zero: 1 / length() would be infinite and the product not a number.
    D3 unit() const { return *this * (1 / length()); }
};

struct Material {
    Vec4 ambient, diffuse, specular, emission;
    float shininess;
};

// setScene sends these fields to glLight and litColor reads the same ones, so a change of meaning
// has to be made in both.
struct Light {
    bool on;
    Vec4 ambient, diffuse, specular, position;  // position in eye space, as the modelview is the identity when set
    Vec3 spotDirection;
    // A cutoff of 180 means no cone, otherwise it is the angle in degrees from the axis. The three
    // attenuation terms count for lights with a non-zero w.
    float spotExponent, spotCutoff, constant, linear, quadratic;
};

// litColor does not look at front, back or twoSided; the caller picks the material and turns the
// normal for a back face.
struct LightScene {
    Light lights[3];
    Vec4 sceneAmbient;
    bool localViewer, twoSided;
    Material front, back;
};

// OpenGL 1.1's lighting equation for one vertex, in double precision. Highlights come from a table of the power
// function, so `nudge` moves n . h by that table's step to find the range a drawn colour may take.
Vec4 litColor(const LightScene& scene, const Material& m, D3 p, D3 n, double nudge = 0) {
    double color[3];
    // Emission and the scene's ambient light are added once, before the lights. With no light on,
    // this sum is the colour.
    for (int c = 0; c < 3; ++c) color[c] = m.emission[c] + m.ambient[c] * scene.sceneAmbient[c];
    for (const Light& light : scene.lights) {
        if (!light.on) continue;
        const D3 position{light.position[0], light.position[1], light.position[2]};
        const bool local = light.position[3] != 0;
        // Dividing by w gives the point itself: (40, 140, 100, 2) and (-20, -70, -50, -1) are both
        // (20, 70, 50). With w zero the first three values are a direction and the vertex plays no
        // part.
        const D3 offset = local ? position * (1 / light.position[3]) - p : position;
        const D3 toLight = offset.unit();
        double strength = 1;
        if (local) {
            const double d = offset.length();
            // A light at (20, 70, 50) is 55 from a vertex at (30, 40, 5). With factors 0.5, 0.01
            // and 0.0002 the sum is 0.5 + 0.55 + 0.605, so the strength is about 0.604.
            strength = 1 / (light.constant + light.linear * d + light.quadratic * d * d);
        }
        if (light.spotCutoff != 180) {
            const D3 direction{light.spotDirection[0], light.spotDirection[1], light.spotDirection[2]};
            // The cone is measured from the light outwards, so the direction to the light is
            // turned round before it is compared with the axis.
            const double cosine = (toLight * -1).dot(direction.unit());
            // An exponent of 0 gives 1 throughout the cone. For cutoffs up to 90 degrees the
            // cosine that reaches std::pow is not negative.
            strength *= cosine >= std::cos(light.spotCutoff * M_PI / 180) ? std::pow(cosine, light.spotExponent) : 0;
        }
        // A viewer at infinity looks along z for every vertex; a local one sits at the eye, which
        // is the origin.
        const D3 toViewer = scene.localViewer ? (p * -1).unit() : D3{0, 0, 1};
        const double diffuse = std::max(n.dot(toLight), 0.0);
        // The nudge is added before the clamp, so the cosine stays in [0, 1] when a highlight is
        // near its peak or at its edge.
        const double highlight = std::clamp(n.dot((toLight + toViewer).unit()) + nudge, 0.0, 1.0);
        // 0^0 is taken as 0 when the nudge is downward, as the table has no entries below its threshold.
        const double specular = diffuse > 0 && (highlight > 0 || nudge >= 0) ? std::pow(highlight, m.shininess) : 0;
        for (int c = 0; c < 3; ++c) {
            // Strength scales the ambient term too, so outside a cone a light adds nothing at all.
            color[c] += strength * (light.ambient[c] * m.ambient[c] + diffuse * light.diffuse[c] * m.diffuse[c] +
                                    specular * light.specular[c] * m.specular[c]);
        }
    }
    Vec4 result;
    // The clamp comes after the whole sum. Two lights of 0.7 make 1, and clamping per light or per
    // term would give other colours.
    for (int c = 0; c < 3; ++c) result[c] = std::clamp(color[c], 0.0, 1.0);
    // Alpha is that of the diffuse material; the lights and the other material colours do not
    // change it.
    result[3] = std::clamp(m.diffuse[3], 0.0f, 1.0f);
    return result;
}

// All five properties are written on each call, so nothing from an earlier scene stays behind for
// this face.
void setMaterial(GLenum face, const Material& m) {
    glMaterialfv(face, GL_AMBIENT, m.ambient.data());
    glMaterialfv(face, GL_DIFFUSE, m.diffuse.data());
    glMaterialfv(face, GL_SPECULAR, m.specular.data());
    glMaterialfv(face, GL_EMISSION, m.emission.data());
    glMaterialf(face, GL_SHININESS, m.shininess);
}

void setScene(const LightScene& scene) {
    // glLight takes positions and spot directions through the current modelview, so the identity
    // has to be loaded before them. The caller must have the modelview as its matrix mode, and
    // finds the identity there afterwards.
    glLoadIdentity();
    for (int i = 0; i < 3; ++i) {
        // The names are GL_LIGHT0, GL_LIGHT3 and GL_LIGHT6, so the lights in use are not
        // neighbours.
        const GLenum name = GL_LIGHT0 + 3 * i;
        const Light& light = scene.lights[i];
        (light.on ? glEnable : glDisable)(name);
        glLightfv(name, GL_AMBIENT, light.ambient.data());
        glLightfv(name, GL_DIFFUSE, light.diffuse.data());
        glLightfv(name, GL_SPECULAR, light.specular.data());
        glLightfv(name, GL_POSITION, light.position.data());
        glLightfv(name, GL_SPOT_DIRECTION, light.spotDirection.data());
        glLightf(name, GL_SPOT_EXPONENT, light.spotExponent);
        glLightf(name, GL_SPOT_CUTOFF, light.spotCutoff);
        glLightf(name, GL_CONSTANT_ATTENUATION, light.constant);
        glLightf(name, GL_LINEAR_ATTENUATION, light.linear);
        glLightf(name, GL_QUADRATIC_ATTENUATION, light.quadratic);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, scene.sceneAmbient.data());
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, scene.localViewer);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, scene.twoSided);
    setMaterial(GL_FRONT, scene.front);
    setMaterial(GL_BACK, scene.back);
}

Rgba readPixel(int x, int y) {
    Rgba pixel{};
    // The row counts from the bottom of the window, as y does in the projections used here. The
    // four bytes land directly in an Rgba.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

// Whether each channel lies between the two bounds, give or take `tolerance` of 255.
testing::AssertionResult colorBetween(Rgba actual, const Vec4& low, const Vec4& high, int tolerance) {
    // Alpha is left out of the comparison.
    const int got[3] = {actual.r, actual.g, actual.b};
    for (int c = 0; c < 3; ++c) {
        // Either bound may be the larger one. Bounds of 0.5 and 0.52 with a tolerance of 3 accept
        // values from 124.5 to 135.6.
        const double a = std::min(low[c], high[c]) * 255 - tolerance, b = std::max(low[c], high[c]) * 255 + tolerance;
        if (got[c] < a || got[c] > b) {
            return testing::AssertionFailure()
                   << "drawn " << actual << ", expected " << low[0] * 255 << " " << low[1] * 255 << " " << low[2] * 255
                   << " to " << high[0] * 255 << " " << high[1] * 255 << " " << high[2] * 255;
        }
    }
    return testing::AssertionSuccess();
}

// Lit, flat-shaded triangles, one for each random scene, whose colour is that of their last vertex: every kind of
// light, local and infinite viewers, both faces, every colour-material mode and face, shininess at its ends, normals
// under a non-uniform scale with and without normalising.
struct LitRoad {
    // The pair is also the parameter of the later suites, including those that use no lighting.
    Road road;
    Way way;
};

class LitTriangles : public testing::TestWithParam<LitRoad> {};

// Each round makes a random scene, gives it to OpenGL, changes the reference materials as colour
// material would, and draws one triangle. One pixel of it must lie between two results of
// litColor.
TEST_P(LitTriangles, TakeTheColorOfTheEquation) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel of the 100-pixel window, so eye coordinates can be used directly to
    // choose the pixel to read.
    glOrtho(0, 100, 0, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DITHER);
    glEnable(GL_LIGHTING);
    // With smooth shading the pixel would mix three lit vertices, while litColor gives the colour
    // of one.
    glShadeModel(GL_FLAT);

    std::mt19937 random = seededEngine(11);
    const auto between = [&](float low, float high) { return std::uniform_real_distribution(low, high)(random); };
    const auto chance = [&](float p) { return between(0, 1) < p; };
    const auto anyColor = [&](float high) {
        return Vec4{between(0, high), between(0, high), between(0, high), between(0, 1)};
    };
    const auto anyMaterial = [&] {
        // An exponent of 0 puts the highlight at full strength wherever the diffuse term is above
        // zero, and 128 is the largest that OpenGL accepts.
        const float shininess[] = {0, 128, between(1, 60)};
        return Material{anyColor(0.6f), anyColor(0.8f), anyColor(0.8f), anyColor(0.15f), shininess[random() % 3]};
    };
    constexpr GLenum kModes[] = {GL_EMISSION, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_AMBIENT_AND_DIFFUSE};
    constexpr GLenum kFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};

    for (int number = 0; number < 48; ++number) {
        LightScene scene{.sceneAmbient = anyColor(0.2f), .localViewer = chance(0.5f), .twoSided = chance(0.6f)};
        for (Light& light : scene.lights) {
            // A cone needs a light with a place, so directional lights are not made spots.
            const bool local = chance(0.6f), spot = local && chance(0.5f);
            // For local lights w stays between 0.5 and 2, so the division in litColor is defined.
            // Directional lights have z of at least 0.2, so their vector has a length to divide
            // by.
            light = {.on = chance(0.8f),
                     .ambient = anyColor(0.2f),
                     .diffuse = anyColor(0.7f),
                     .specular = anyColor(0.7f),
                     .position = local ? Vec4{between(0, 100), between(0, 100), between(10, 90), between(0.5f, 2)}
                                       : Vec4{between(-1, 1), between(-1, 1), between(0.2f, 1), 0},
                     .spotDirection = {between(-0.5f, 0.5f), between(-0.5f, 0.5f), -1},
                     .spotExponent = chance(0.3f) ? 0 : between(0, 20),
                     .spotCutoff = spot ? (chance(0.3f) ? 90 : between(10, 80)) : 180,
                     .constant = between(0.5f, 1.5f),
                     .linear = chance(0.5f) ? between(0, 0.02f) : 0,
                     .quadratic = chance(0.5f) ? between(0, 0.0005f) : 0};
        }
        scene.front = anyMaterial();
        scene.back = anyMaterial();
        // One-sided lighting uses the front material and the given normal for both faces, so the
        // back material is expected only when two-sided lighting is on.
        const bool backFacing = scene.twoSided && chance(0.5f);
        const bool colorMaterial = chance(0.4f);
        // The divisors 5 and 3 are the lengths of kModes and kFaces and have to follow them.
        const GLenum mode = kModes[random() % 5], face = kFaces[random() % 3];
        const Vec4 vertexColor = anyColor(1);

        // While colour material is on, the current colour rules the tracked properties and would
        // override what setScene writes to them.
        glDisable(GL_COLOR_MATERIAL);
        setScene(scene);
        if (colorMaterial) {
            // The mode is set before enabling, because enabling copies the current colour at once
            // into the tracked properties. The other order would spoil the properties that the
            // previous scene tracked.
            glColorMaterial(face, mode);
            glEnable(GL_COLOR_MATERIAL);
            for (Material* m : {&scene.front, &scene.back}) {
                // This skips the front material when the face is GL_BACK and the back one when it
                // is GL_FRONT. GL_FRONT_AND_BACK equals neither, so both are changed.
                if ((m == &scene.front ? GL_BACK : GL_FRONT) == face) continue;
                if (mode == GL_EMISSION) m->emission = vertexColor;
                if (mode == GL_AMBIENT || mode == GL_AMBIENT_AND_DIFFUSE) m->ambient = vertexColor;
                if (mode == GL_DIFFUSE || mode == GL_AMBIENT_AND_DIFFUSE) m->diffuse = vertexColor;
                if (mode == GL_SPECULAR) m->specular = vertexColor;
            }
        }

        // Eye space is object space scaled by s; normals go by the inverse scale.
        const bool normalize = chance(0.6f);
        // Without normalising the scale stays 1, and the normal keeps its own length, which need
        // not be 1. The reference then uses that same length.
        const D3 s = normalize ? D3{between(0.5f, 2), between(0.5f, 2), between(0.5f, 2)} : D3{1, 1, 1};
        (normalize ? glEnable : glDisable)(GL_NORMALIZE);
        // The scale comes after setScene, so the light positions stay unscaled in eye space.
        glScaled(s.x, s.y, s.z);
        const D3 eye{between(30, 70), between(40, 70), between(-20, 20)};
        const Vec3 normal = {between(-0.6f, 0.6f), between(-0.6f, 0.6f), between(0.3f, 1)};
        // A scale of 2 along x turns a normal x of 0.6 into 0.3. Multiplying instead would tilt
        // the normal away from the surface.
        D3 eyeNormal{normal[0] / s.x, normal[1] / s.y, normal[2] / s.z};
        if (normalize) eyeNormal = eyeNormal.unit();

        const Material& material = backFacing ? scene.back : scene.front;
        // Two-sided lighting lights a back face with the normal reversed.
        const D3 faceNormal = backFacing ? eyeNormal * -1 : eyeNormal;
        constexpr double kTableStep = 1.0 / 256;
        // Two runs of the equation, one table step down and one up, give the ends of the accepted
        // range.
        const Vec4 low = litColor(scene, material, eye, faceNormal, -kTableStep),
                   high = litColor(scene, material, eye, faceNormal, kTableStep);

        // The last vertex gives the flat colour; the triangle around it covers the pixel below it.
        const float x = eye.x / s.x, y = eye.y / s.y, z = eye.z / s.z;
        // In eye units the base is 50 wide and 30 below the last vertex. Dividing by the scale
        // undoes glScaled, so the shape on screen is the same for every scale.
        std::vector<Vertex> triangle = {
            {.position = {x - 25 / float(s.x), y - 30 / float(s.y), z}, .color = vertexColor, .normal = normal},
            {.position = {x + 25 / float(s.x), y - 30 / float(s.y), z}, .color = vertexColor, .normal = normal},
            {.position = {x, y, z}, .color = vertexColor, .normal = normal},
        };
        // Swapping the first two corners reverses the winding and leaves the last vertex, which
        // gives the flat colour, in its place.
        if (backFacing) std::swap(triangle[0], triangle[1]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(way, GL_TRIANGLES, triangle);
        // Eight pixels below the tip the triangle reaches about 6.7 pixels to each side, so
        // rounding the position cannot move the sample outside.
        EXPECT_TRUE(colorBetween(readPixel(std::lround(eye.x), std::lround(eye.y) - 8), low, high, 3))
            << "scene " << number << (backFacing ? ", back" : ", front") << (colorMaterial ? ", colour material" : "")
            << " mode " << mode << " face " << face << ", shininess " << material.shininess
            << (scene.localViewer ? ", local viewer" : "") << (normalize ? ", normalised" : "");
    }
}

// Two roads with five ways each make ten parameters.
std::vector<LitRoad> litRoads() {
    std::vector<LitRoad> roads;
    for (Road road : {Road::Chip, Road::Generic}) {
        for (Way way : {Way::Cache, Way::Assembly, Way::DrawArrays, Way::Elements, Way::LockedElements}) {
            roads.push_back({road, way});
        }
    }
    return roads;
}

INSTANTIATE_TEST_SUITE_P(, LitTriangles, testing::ValuesIn(litRoads()), [](const auto& info) {
    // Googletest needs distinct names within a suite, which road and way together give.
    return roadName(info.param.road) + wayName({info.param.way, 0});
});

// Clip coordinates are object coordinates here: both matrices are the identity, and the window is 100 pixels wide.
struct Clip {
    double x, y, z, w;
    // The two channels let a test see whether a new corner got the right share of its neighbours'
    // colours.
    double r = 0, g = 0;
};

Clip mix(const Clip& a, const Clip& b, double t) {
    // All components, w and the colours included, are interpolated before the division by w. Doing
    // it after the division would put new corners in the wrong place once the two w differ.
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
            a.w + t * (b.w - a.w), a.r + t * (b.r - a.r), a.g + t * (b.g - a.g)};
}

// OpenGL's view volume, -w <= x, y, z <= w, cut plane by plane.
std::vector<Clip> clipPolygon(std::vector<Clip> polygon) {
    // Each plane cuts what the plane before it left. An empty polygon skips the inner loop, so the
    // remainder by its size is not reached.
    for (int plane = 0; plane < 6; ++plane) {
        const auto distance = [plane](const Clip& v) {
            // plane / 2 picks the axis and plane % 2 the side: plane 0 measures w + x and plane 1
            // measures w - x. Zero or more is inside. Being inside both gives w >= 0, so w needs
            // no test of its own.
            const double c = plane / 2 == 0 ? v.x : plane / 2 == 1 ? v.y : v.z;
            return plane % 2 ? v.w - c : v.w + c;
        };
        std::vector<Clip> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Clip &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            const double da = distance(a), db = distance(b);
            if (da >= 0) kept.push_back(a);
            // The crossing is pushed after its start corner, which keeps the corners in order.
            // From (0.5, -0.5, 0, 1) to (0, 1, 0, 0) the distances to y <= w are 1.5 and -1, so t
            // is 0.6 and the new corner is (0.2, 0.4, 0, 0.4).
            if ((da >= 0) != (db >= 0)) kept.push_back(mix(a, b, da / (da - db)));
        }
        polygon = kept;
    }
    return polygon;
}

// A segment keeps the range of t that all six planes allow.
std::vector<Clip> clipSegment(const Clip& a, const Clip& b) {
    double low = 0, high = 1;
    for (int plane = 0; plane < 6; ++plane) {
        const auto distance = [plane](const Clip& v) {
            const double k = plane / 2 == 0 ? v.x : plane / 2 == 1 ? v.y : v.z;
            return plane % 2 ? v.w - k : v.w + k;
        };
        const double da = distance(a), db = distance(b);
        // With both ends outside one plane nothing is left, and a low of 2 exceeds any high.
        // Otherwise an outside start raises low and an outside end lowers high.
        if (da < 0 && db < 0)
            low = 2;
        else if (da < 0)
            low = std::max(low, da / (da - db));
        else if (db < 0)
            high = std::min(high, da / (da - db));
    }
    // From (0, 0, 0, 1) to (0.5, 0, 0, -1) the tightest plane is w - x, with distances 1 and -1.5.
    // High becomes 0.4 and the segment ends at x = w = 0.2, the right edge of the window.
    return low <= high ? std::vector<Clip>{mix(a, b, low), mix(a, b, high)} : std::vector<Clip>{};
}

Floats windowOf(const Clip& v) {
    // From -1 to 1 after the division, x and y go to 0 to 100 and z to a depth of 0 to 1. The w
    // must not be zero.
    return {static_cast<float>(50 * (v.x / v.w + 1)), static_cast<float>(50 * (v.y / v.w + 1)),
            static_cast<float>((v.z / v.w + 1) / 2), static_cast<float>(1 / v.w)};
}

void issue(const Clip& v) {
    // The colour goes first, because glVertex takes the colour that is current when it is called.
    glColor3d(v.r, v.g, 0);
    glVertex4d(v.x, v.y, v.z, v.w);
}

struct ClipCase {
    const char* name;
    GLenum mode;
    // A case holds the vertices of exactly one primitive, and the tests index them on that basis.
    std::vector<Clip> vertices;
};

// Vertices given without colours have r and g of 0. The drawing test further down uses just the
// triangles of this table.
const ClipCase kClipCases[] = {
    {"point behind the eye", GL_POINTS, {{-0.2, -0.4, 0, -1}}},
    {"point at infinity", GL_POINTS, {{0.5, 0, 0, 0}}},
    {"line into negative w", GL_LINES, {{0, 0, 0, 1, 1, 0}, {0.5, 0, 0, -1, 0, 1}}},
    {"line to infinity", GL_LINES, {{0, 0.2, 0, 1, 1, 0}, {1, 0, 0, 0, 0, 1}}},
    {"line behind the eye", GL_LINES, {{0, 0, 0, -1}, {0.5, 0.5, 0, -2}}},
    {"triangle behind the eye", GL_TRIANGLES, {{-0.5, -0.5, 0, -1}, {0.5, -0.5, 0, -1}, {0, 0.5, 0, -1}}},
    {"triangle with a corner behind the eye",
     GL_TRIANGLES,
     {{-0.5, -0.5, 0, 1, 1, 0}, {0.5, -0.5, 0, 1, 0, 1}, {0.1, 0.3, 0.2, -1, 1, 1}}},
    {"triangle with a corner at infinity",
     GL_TRIANGLES,
     {{-0.5, -0.5, 0, 1, 1, 0}, {0.5, -0.5, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1}}},
    {"triangle with two corners behind the eye",
     GL_TRIANGLES,
     {{-0.4, -0.5, 0.1, 1, 1, 0}, {0.5, -0.5, 0, -0.5, 0, 1}, {0, 0.6, 0, -2, 1, 1}}},
};

// Feedback reports the polygon that the reference clipper leaves, as a cycle that may start at any corner.
testing::AssertionResult sameCycle(const std::vector<FeedbackVertex>& actual, const std::vector<Clip>& expected) {
    // An empty expectation must be handled by the caller: with no corners the loop below has no
    // start to try and the result is a failure.
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << actual.size() << " corners, not " << expected.size();
    }
    // Each corner is tried as the start, but the direction is fixed, so the same corners in
    // reverse order do not match.
    for (size_t start = 0; start < actual.size(); ++start) {
        bool all = true;
        for (size_t i = 0; i < actual.size() && all; ++i) {
            const FeedbackVertex& a = actual[(start + i) % actual.size()];
            const Clip& e = expected[i];
            Floats position = windowOf(e);
            position.pop_back();
            all = near({a.x, a.y, a.z}, position, 0.01f) &&
                  near({a.color[0], a.color[1]}, {float(e.r), float(e.g)}, 0.01f);
        }
        if (all) return testing::AssertionSuccess();
    }
    // No start matched, so the message lists both cycles in window coordinates.
    testing::Message message;
    for (const FeedbackVertex& a : actual) message << " (" << a.x << " " << a.y << " " << a.z << ")";
    message << " against";
    for (const Clip& e : expected) {
        const Floats w = windowOf(e);
        message << " (" << w[0] << " " << w[1] << " " << w[2] << ")";
    }
    return testing::AssertionFailure() << message;
}

// Each case is issued in feedback mode and its records are compared with the reference clipper: as
// a cycle for triangles, vertex by vertex for points and lines.
TEST(HomogeneousClipping, KeepsJustWhatLiesInsideMinusWToW) {
    Stage stage;
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        const auto records = feedbackOf([&] {
            glBegin(c.mode);
            for (const Clip& v : c.vertices) issue(v);
            glEnd();
        });
        if (c.mode == GL_TRIANGLES) {
            const std::vector<Clip> expected = clipPolygon(c.vertices);
            if (expected.empty()) {
                EXPECT_TRUE(records.empty());
            } else {
                // One polygon, or a fan of triangles around its first corner.
                std::vector<FeedbackVertex> cycle = records.at(0).vertices;
                // A quad reported as the triangles 0 1 2 and 0 2 3 gives the cycle 0 1 2 and then
                // 3. Every later triangle must start at the first corner and go on from the last
                // one, exactly, or the pieces would not form one fan.
                for (size_t i = 1; i < records.size(); ++i) {
                    ASSERT_EQ(records[i].vertices.size(), 3u);
                    EXPECT_TRUE(near(positionOf(records[i].vertices[0]), positionOf(cycle[0]), 0));
                    EXPECT_TRUE(near(positionOf(records[i].vertices[1]), positionOf(cycle.back()), 0));
                    cycle.push_back(records[i].vertices[2]);
                }
                EXPECT_TRUE(sameCycle(cycle, expected));
            }
            continue;
        }
        // A point or a line is a polygon of one or two corners to the clipper.
        std::vector<Clip> expected = c.vertices;
        if (c.mode == GL_POINTS) {
            const Clip& v = c.vertices[0];
            // The three comparisons already refuse a negative w. The last one also refuses a point
            // whose four coordinates are all zero.
            const bool inside = std::abs(v.x) <= v.w && std::abs(v.y) <= v.w && std::abs(v.z) <= v.w && v.w > 0;
            if (!inside) expected.clear();
        } else {
            expected = clipSegment(c.vertices[0], c.vertices[1]);
        }
        if (expected.empty()) {
            EXPECT_TRUE(records.empty()) << records.size() << " records";
        } else {
            ASSERT_EQ(records.size(), 1u);
            ASSERT_EQ(records[0].vertices.size(), expected.size());
            // The order counts here: a clipped line still runs from its first vertex to its
            // second, with the colours of those ends.
            for (size_t i = 0; i < expected.size(); ++i) {
                const FeedbackVertex& v = records[0].vertices[i];
                Floats w = windowOf(expected[i]);
                w.pop_back();
                EXPECT_TRUE(near({v.x, v.y, v.z}, w, 0.01f)) << "vertex " << i;
                EXPECT_TRUE(near({v.color[0], v.color[1]}, {float(expected[i].r), float(expected[i].g)}, 0.01f))
                    << "vertex " << i;
            }
        }
    }
}

// The same shapes drawn on each road, with the cache on and off: what lies behind the eye draws nothing, and what is
// cut draws what feedback reports.
class ClippedDrawing : public testing::TestWithParam<LitRoad> {};

// The picture of each triangle is compared pixel by pixel with the polygon that clipPolygon
// computes, by the signed distance of pixel centres from its edges.
TEST_P(ClippedDrawing, CoversWhatTheClippedPolygonCovers) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DITHER);
    for (const ClipCase& c : kClipCases) {
        if (c.mode != GL_TRIANGLES) continue;
        SCOPED_TRACE(c.name);
        std::vector<Clip> expected = clipPolygon(c.vertices);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // White on black, so that the red channel alone tells whether a pixel is covered.
        glColor3f(1, 1, 1);
        glBegin(GL_TRIANGLES);
        for (const Clip& v : c.vertices) glVertex4d(v.x, v.y, v.z, v.w);
        glEnd();
        const Image image = stage.read();
        // A pixel is inside when its centre is inside every edge of the expected polygon (counter-clockwise or not).
        double area = 0;
        std::vector<std::array<double, 2>> corners;
        for (const Clip& v : expected) corners.push_back({50 * (v.x / v.w + 1), 50 * (v.y / v.w + 1)});
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto &a = corners[i], &b = corners[(i + 1) % corners.size()];
            // The sum is twice the signed area. Just its sign is used, to tell which way round the
            // corners run.
            area += a[0] * b[1] - b[0] * a[1];
        }
        int wrong = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // The margin is the smallest distance to an edge, positive inside. This works
                // because a clipped triangle is convex. Without corners it starts at -1, so every
                // pixel has to stay dark.
                double margin = corners.empty() ? -1 : 1e9;
                for (size_t i = 0; i < corners.size(); ++i) {
                    const auto &a = corners[i], &b = corners[(i + 1) % corners.size()];
                    const double ex = b[0] - a[0], ey = b[1] - a[1];
                    // Pixel centres lie at half coordinates. The factor of 1 or -1 makes the inner
                    // side positive for either winding.
                    const double cross = (ex * (y + 0.5 - a[1]) - ey * (x + 0.5 - a[0])) * (area > 0 ? 1 : -1);
                    // The cross product grows with the length of the edge; dividing by that length
                    // leaves a distance in pixels.
                    margin = std::min(margin, cross / std::hypot(ex, ey));
                }
                const bool lit = image.window(x, y).r > 128;
                // Centres within 0.01 of an edge are not judged, as rounding may put them on
                // either side.
                if (std::abs(margin) > 0.01 && lit != (margin > 0)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(, ClippedDrawing,
                         testing::Values(LitRoad{Road::Chip, Way::Cache}, LitRoad{Road::Chip, Way::Assembly},
                                         LitRoad{Road::Generic, Way::Cache}, LitRoad{Road::Generic, Way::Assembly}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// A light or a vertex is a homogeneous point: scaling all four of its coordinates, by a negative number too, moves it
// nowhere. Distance attenuation, spot cones and the local viewer see the point.
TEST(HomogeneousLighting, LightsAndVerticesMayHaveAnyW) {
    Stage stage;
    glEnable(GL_LIGHTING);
    const Vec4 black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const Material material{{0.2f, 0.3f, 0.4f, 1}, {0.8f, 0.6f, 0.4f, 1}, {0.5f, 0.5f, 0.5f, 1}, black, 10};
    const D3 point{30, 40, 5}, normal = D3{0.2, 0.1, 1}.unit();
    struct Case {
        const char* name;
        float lightScale, vertexScale;
        float spotCutoff;
        bool localViewer;
    };
    const Case cases[] = {
        {"light w 2", 2, 1, 180, false},
        {"light w -1", -1, 1, 180, false},
        {"light w 0.25, spot", 0.25f, 1, 60, false},
        {"light w -2, spot", -2, 1, 60, false},
        {"vertex w 2", 1, 2, 180, false},
        {"vertex w -1", 1, -1, 180, false},
        {"vertex w -2, local viewer", 1, -2, 180, true},
        {"both w 3, local viewer", 3, 3, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four coordinates carry lightScale, so the light stays at (20, 70, 50), which is 55
        // from the vertex.
        const Light light{.on = true,
                          .ambient = {0.3f, 0.2f, 0.1f, 1},
                          .diffuse = white,
                          .specular = white,
                          .position = {20 * c.lightScale, 70 * c.lightScale, 50 * c.lightScale, c.lightScale},
                          .spotDirection = {0.1f, -0.5f, -1},
                          .spotExponent = 3,
                          .spotCutoff = c.spotCutoff,
                          .constant = 0.5f,
                          .linear = 0.01f,
                          .quadratic = 0.0002f};
        const Light off = {.on = false,
                           .ambient = black,
                           .diffuse = black,
                           .specular = black,
                           .position = {0, 0, 1, 0},
                           .spotDirection = {0, 0, -1},
                           .spotExponent = 0,
                           .spotCutoff = 180,
                           .constant = 1,
                           .linear = 0,
                           .quadratic = 0};
        // The two unused lights still get valid values, since setScene sends their parameters
        // whether they are on or not.
        const LightScene scene{.lights = {light, off, off},
                               .sceneAmbient = {0.1f, 0.1f, 0.1f, 1},
                               .localViewer = c.localViewer,
                               .twoSided = false,
                               .front = material,
                               .back = material};
        setScene(scene);
        // The reference is computed from the unscaled point, and so it must fit whatever w the
        // case uses.
        Vec4 unscaled = litColor(scene, material, point, normal);
        unscaled[3] = 1;

        // Eye coordinates are object coordinates; a projection of -1 keeps a vertex of negative w in view.
        glMatrixMode(GL_PROJECTION);
        // Starting from the identity for each case removes the negation that an earlier case may
        // have left in the projection.
        glLoadIdentity();
        glOrtho(0, 100, 0, 100, -100, 100);
        const GLfloat negate[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
        // The matrix negates all four clip coordinates. A vertex with w -1 gets w 1 and passes the
        // clipper, while x / w and y / w, and so its place in the window, do not change.
        if (c.vertexScale < 0) glMultMatrixf(negate);
        glMatrixMode(GL_MODELVIEW);
        // The normal is not scaled with the vertex, since it is a direction and the modelview is
        // the identity.
        glNormal3d(normal.x, normal.y, normal.z);
        const float k = c.vertexScale;
        const FeedbackVertex v = pointAt({float(point.x) * k, float(point.y) * k, float(point.z) * k, k});
        EXPECT_TRUE(near(v.color, unscaled, 0.004f));
        // Whatever the scale, the vertex has to appear at (30, 40).
        EXPECT_TRUE(near({v.x, v.y}, {30, 40}, 0.01f));
    }
}

// Every form of the command, and what it sets besides the position: validity against the view volume and the user
// planes, the colour as lit, the texture coordinates through generation and the texture matrix, and the distance.
TEST(RasterPosition, EveryFormSetsWhatAVertexWouldGet) {
    Stage stage;
    // The arrays describe the same point (8, 12) with different w. The two-value forms ignore w,
    // so they read (16, 24) from f and (4, 6) from d.
    const GLshort s[4] = {8, 12, 0, 1};
    const GLint i[4] = {8, 12, 0, 1};
    const GLfloat f[4] = {16, 24, 0, 2};
    const GLdouble d[4] = {4, 6, 0, 0.5};
    // The loop below tells forms apart by their index in this list, counted from 0 along the rows.
    // A form added in the middle shifts those numbers.
    const std::function<void()> forms[] = {
        [] { glRasterPos2s(8, 12); },        [] { glRasterPos2i(8, 12); },
        [] { glRasterPos2f(8, 12); },        [] { glRasterPos2d(8, 12); },
        [] { glRasterPos3s(8, 12, 0); },     [] { glRasterPos3i(8, 12, 0); },
        [] { glRasterPos3f(8, 12, 0); },     [] { glRasterPos3d(8, 12, 0); },
        [] { glRasterPos4s(16, 24, 0, 2); }, [] { glRasterPos4i(-8, -12, 0, -1); },
        [] { glRasterPos4f(16, 24, 0, 2); }, [] { glRasterPos4d(4, 6, 0, 0.5); },
        [&] { glRasterPos2sv(s); },          [&] { glRasterPos2iv(i); },
        [&] { glRasterPos3sv(s); },          [&] { glRasterPos3iv(i); },
        [&] { glRasterPos4sv(s); },          [&] { glRasterPos4iv(i); },
        [&] { glRasterPos4fv(f); },          [&] { glRasterPos4dv(d); },
        [&] { glRasterPos2fv(f); },          [&] { glRasterPos2dv(d); },
    };
    // A projection of -1 on top keeps a point of negative w in view, as it keeps one of positive w out.
    const GLfloat negate[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
    for (int number = 0; const auto& form : forms) {
        SCOPED_TRACE(testing::Message() << "form " << number);
        // Form 9 is glRasterPos4i(-8, -12, 0, -1), the one with a negative w.
        const bool negative = number == 9;
        // The fourth value is w in clip coordinates.
        const float w = number == 8 || number == 10 || number == 18 ? 2 : number == 11 || number == 19 ? 0.5f : 1;
        // Forms 20 and 21 are glRasterPos2fv(f) and glRasterPos2dv(d), which have their own
        // expected points. The depth is 0.5 throughout, as z is 0.
        const Floats expected = number == 20   ? Floats{16, 24, 0.5f, 1}
                                : number == 21 ? Floats{4, 6, 0.5f, 1}
                                               : Floats{8, 12, 0.5f, w};
        ++number;
        // A known position elsewhere comes first, so a form that did nothing would be found at (1,
        // 1).
        glRasterPos2f(1, 1);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // With the extra -1 the w of form 9 arrives as 1, which is the value expected for it
        // above.
        if (negative) glMultMatrixf(negate);
        glMatrixMode(GL_MODELVIEW);
        form();
        EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), GL_TRUE);
        Floats position = getVec4(GL_CURRENT_RASTER_POSITION);
        EXPECT_TRUE(near(position, expected));
        // Without the extra -1 the same point of negative w lies outside, and the position is not valid.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        if (negative) {
            form();
            EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), GL_FALSE);
        }
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // Each case names one reason for refusal: the side of the volume, a w of zero, the depth
    // range, a user plane or a negative w.
    struct Invalid {
        const char* name;
        Vec4 position;
        bool userPlane;
    };
    for (const Invalid& c :
         {Invalid{"beyond the right", {101, 50, 0, 1}, false}, Invalid{"at infinity", {1, 1, 0, 0}, false},
          Invalid{"behind the near plane", {50, 50, -1.5f, 1}, false},
          Invalid{"cut by a user plane", {20, 50, 0, 1}, true}, Invalid{"behind the eye", {50, 50, 0, -1}, false}}) {
        SCOPED_TRACE(c.name);
        const GLdouble plane[4] = {1, 0, 0, -30};  // keeps x >= 30
        glClipPlane(GL_CLIP_PLANE0, plane);
        (c.userPlane ? glEnable : glDisable)(GL_CLIP_PLANE0);
        glRasterPos2f(5, 5);
        glRasterPos4fv(c.position.data());
        EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), GL_FALSE);
        glDisable(GL_CLIP_PLANE0);
    }
}

TEST(RasterPosition, TakesTheLitColorGeneratedTexCoordsAndTheEyeDistance) {
    Stage stage;
    glTranslatef(0, 0, -0.5f);
    // The distance to the eye, or the depth that may stand for it; either way without a sign.
    for (const Vec4& position : {Vec4{30, 40, 0, 1}, Vec4{60, 80, 0, 2}}) {
        glRasterPos4fv(position.data());
        const float distance = getFloat(GL_CURRENT_RASTER_DISTANCE);
        // Accepted are the true distance, about 50.0025, and the eye depth of 0.5.
        EXPECT_TRUE(std::abs(distance - std::hypot(30.0, 40.0, 0.5)) < 1e-3 || std::abs(distance - 0.5f) < 1e-5)
            << distance;
    }

    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glTexCoord4f(1, 2, 3, 4);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The texture matrix takes (1, 2, 3, 4) to (2, 6, 3, 4). It stays loaded, which is why the
    // expected values further down have factors of 2 and 3.
    glScalef(2, 3, 1);
    glMatrixMode(GL_MODELVIEW);
    glRasterPos2f(10, 10);
    EXPECT_TRUE(near(getVec4(GL_CURRENT_RASTER_COLOR), {0.2f, 0.4f, 0.6f, 0.8f}, 1e-3f));
    EXPECT_TRUE(near(getVec4(GL_CURRENT_RASTER_TEXTURE_COORDS), {2, 6, 3, 4}, 1e-4f));

    // Object-linear generation of s, eye-linear of t; r and q stay as given.
    const GLfloat sPlane[4] = {0.5f, 0, 0, 1}, tPlane[4] = {0, 0, 1, 0};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, sPlane);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(GL_T, GL_EYE_PLANE, tPlane);  // set under the translation, so it keeps t = z + 0.5 in eye space
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glRasterPos3f(10, 10, 0.25f);
    // For object x = 10 the plane gives s = 0.5 * 10 + 1 = 6. For t, object z 0.25 is -0.25 in the
    // eye, and adding 0.5 gives 0.25.
    EXPECT_TRUE(near(getVec4(GL_CURRENT_RASTER_TEXTURE_COORDS), {2 * 6, 3 * 0.25f, 3, 4}, 1e-4f));
    // A new modelview does not touch the stored eye plane. The eye z is now 0.25, so t becomes
    // 0.75, while the object-linear s stays 6.
    glLoadIdentity();
    glRasterPos3f(10, 10, 0.25f);
    EXPECT_TRUE(near(getVec4(GL_CURRENT_RASTER_TEXTURE_COORDS), {2 * 6, 3 * 0.75f, 3, 4}, 1e-4f));
    glTranslatef(0, 0, -0.5f);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);

    // Light 0 has its defaults here, white from the direction +z. The normal's z of 0.8 scales the
    // diffuse colour (1, 0.5, 0.25) to (0.8, 0.4, 0.2), and alpha comes from the material, not
    // from the current colour.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Vec4{0, 0, 0, 1}.data());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, Vec4{1, 0.5f, 0.25f, 0.75f}.data());
    glMaterialfv(GL_FRONT, GL_AMBIENT, Vec4{0, 0, 0, 1}.data());
    glNormal3f(0, 0.6f, 0.8f);
    glRasterPos2f(10, 10);
    EXPECT_TRUE(near(getVec4(GL_CURRENT_RASTER_COLOR), {0.8f, 0.4f, 0.2f, 0.75f}, 2e-3f));
}

// Generated texture coordinates against the same coordinates worked out here and given with each vertex: object-linear
// s, eye-linear t with its plane set under a modelview that has changed since, sphere-mapped s and t, the texture
// matrix after all of them.
class GeneratedTexCoords : public testing::TestWithParam<LitRoad> {};

// Each mode draws the same ten strips twice, first with coordinates computed here and generation
// off, then with generation on, and compares the two pictures.
TEST_P(GeneratedTexCoords, AreThoseOfTheFormulas) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glDisable(GL_DITHER);
    std::vector<GLubyte> texels;
    for (int t = 0; t < 8; ++t) {
        // Red grows with s and green with t, so a wrong coordinate shows as a wrong colour and the
        // channel tells which one it was.
        for (int s = 0; s < 8; ++s) texels.insert(texels.end(), {GLubyte(s * 32), GLubyte(t * 32), 128});
    }
    // A row of 8 RGB texels takes 24 bytes, a multiple of OpenGL's default row alignment of 4, so
    // the rows need no padding.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter uses mipmaps. With just level 0 given the texture would be
    // incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texel replaces the vertex colour, so the picture depends on the coordinates alone.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);

    // Eye space is object space moved by (5, -3, -0.25) and turned a quarter round z.
    const auto modelview = [] {
        glLoadIdentity();
        // The rotation is the later call and so acts on the points first; the translation then
        // moves the turned points.
        glTranslatef(5, -3, -0.25f);
        glRotatef(90, 0, 0, 1);
    };
    // The same transform by hand: object (3, 5, 0) becomes eye (0, 0, -0.25).
    const auto toEye = [](const Vec3& p) { return D3{5 - p[1], -3 + p[0], -0.25 + p[2]}; };

    enum Mode { kLinear, kSphere };
    for (Mode mode : {kLinear, kSphere}) {
        SCOPED_TRACE(mode == kLinear ? "linear" : "sphere map");
        // Ten strips of 22 vertices, each strip a band 10 pixels high across the whole window.
        std::vector<std::vector<Vertex>> rows;
        for (int j = 0; j < 10; ++j) {
            std::vector<Vertex>& row = rows.emplace_back();
            for (int i = 0; i <= 10; ++i) {
                for (int k : {j + 1, j}) {
                    // Placed so that eye space covers the window: eye (x, y) is (5 - object y, object x - 3).
                    row.push_back({.position = {10.0f * k + 3, 5 - 10.0f * i, 0.05f * (i % 3)},
                                   .normal = {0.05f * (i - 5), 0.05f * (k - 5), 1}});
                }
            }
        }

        const auto drawRows = [&](bool explicitCoords) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The row is taken by value, so coordinates written for the explicit drawing do not
            // stay in rows.
            for (std::vector<Vertex> row : rows) {
                if (explicitCoords) {
                    for (Vertex& v : row) {
                        // The eye z lies between -0.25 and -0.15, so the vector is not zero and
                        // unit() below is defined.
                        const D3 e = toEye(v.position);
                        if (mode == kLinear) {
                            // s from the object plane (0.05, 0.02, 1, 0.1); t from the eye plane given as
                            // (0, 0.03, 0, 0.2) under a translation by (0, 10, 0), which makes it
                            // (0, 0.03, 0, 0.2 - 0.3) in eye space.
                            v.texCoord = {0.05f * v.position[0] + 0.02f * v.position[1] + v.position[2] + 0.1f,
                                          float(0.03 * e.y - 0.1), 0, 1};
                        } else {
                            const D3 u = e.unit();
                            // The eye normal: the quarter turn takes (nx, ny, nz) to (-ny, nx, nz).
                            const D3 n = D3{-v.normal[1], v.normal[0], v.normal[2]}.unit();
                            // The view direction is mirrored at the surface, r = u - 2 n (n . u).
                            // This needs a unit normal, and the generated drawing has one through
                            // GL_NORMALIZE.
                            const D3 r = u - n * (2 * n.dot(u));
                            // Dividing by m and adding 0.5 brings the reflection into the range
                            // from 0 to 1.
                            const double m = 2 * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1) * (r.z + 1));
                            v.texCoord = {float(r.x / m + 0.5), float(r.y / m + 0.5), 0, 1};
                        }
                    }
                }
                draw(way, GL_TRIANGLE_STRIP, row);
            }
        };

        // The matrix scales first and then moves: an s of 0.1 becomes 0.1 * 1.5 + 0.5 = 0.65. It
        // applies to explicit and generated coordinates alike, so both drawings share it.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTranslatef(0.5f, 0.25f, 0);
        glScalef(1.5f, 2, 1);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_NORMALIZE);

        // The previous mode leaves generation on, and it would replace the explicit coordinates.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        modelview();
        drawRows(true);
        const Image expected = stage.read();

        if (mode == kLinear) {
            const GLfloat objectPlane[4] = {0.05f, 0.02f, 1, 0.1f}, eyePlane[4] = {0, 0.03f, 0, 0.2f};
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, objectPlane);
            // The eye plane is transformed when it is given, by the inverse of the modelview of
            // that moment. It must be set under this translation, before modelview() loads the one
            // used for drawing.
            glLoadIdentity();
            glTranslatef(0, 10, 0);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glTexGenfv(GL_T, GL_EYE_PLANE, eyePlane);
        } else {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        }
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        modelview();
        drawRows(false);
        EXPECT_TRUE(picturesMatch(stage.read(), expected, {.channel = 0, .outliers = 60}));
    }
}

INSTANTIATE_TEST_SUITE_P(, GeneratedTexCoords,
                         testing::Values(LitRoad{Road::Chip, Way::Cache}, LitRoad{Road::Chip, Way::Assembly},
                                         LitRoad{Road::Chip, Way::DrawArrays}, LitRoad{Road::Generic, Way::Cache},
                                         LitRoad{Road::Generic, Way::LockedElements}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// A hit's depths are those of what is left after clipping, so a corner cut away at the side takes its depth with it.
TEST(HomogeneousClipping, SelectionDepthsAreThoseOfTheClippedPrimitive) {
    // Each primitive is drawn in selection mode with one name on the stack, and the depths of its
    // hit record are compared with those of the reference clipper's corners.
    Stage stage;
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    const ClipCase cases[] = {
        {"triangle cut at the side", GL_TRIANGLES, {{0, 0, 0, 1}, {0, 0.2, 0, 1}, {5, 0, -0.9, 1}}},
        {"triangle cut at the side and the far plane",
         GL_TRIANGLES,
         {{-0.2, 0, -0.5, 1}, {0, 0.4, 0.5, 1}, {0.3, -3, 3, 1}}},
        {"line cut at the top", GL_LINES, {{0, 0, 0.8, 1}, {0, 4, -0.8, 1}}},
        {"line into negative w", GL_LINES, {{0, 0, 0.5, 1}, {0.5, 0, -0.5, -1}}},
        {"point outside", GL_POINTS, {{0, 1.5, 0, 1}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GLuint> words(64);
        // The buffer has to be given before selection mode is entered. The name stack calls come
        // after, as they are ignored in render mode.
        glSelectBuffer(words.size(), words.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(1);
        glBegin(c.mode);
        for (const Clip& v : c.vertices) issue(v);
        glEnd();
        // Leaving selection mode returns the number of hit records written.
        const int hits = glRenderMode(GL_RENDER);

        // The one point in the table lies outside, so points expect no hit. A visible point would
        // need a branch of its own here.
        const std::vector<Clip> kept = c.mode == GL_TRIANGLES ? clipPolygon(c.vertices)
                                       : c.mode == GL_LINES   ? clipSegment(c.vertices[0], c.vertices[1])
                                                              : std::vector<Clip>{};
        if (kept.empty()) {
            EXPECT_EQ(hits, 0);
            continue;
        }
        ASSERT_EQ(hits, 1);
        // The line cut at the top keeps a quarter of its length: z goes from 0.8 to 0.4, so the
        // depths are 0.9 and 0.7. Its uncut end would have given 0.1.
        double nearest = 1, farthest = 0;
        for (const Clip& v : kept) {
            nearest = std::min(nearest, (v.z / v.w + 1) / 2);
            farthest = std::max(farthest, (v.z / v.w + 1) / 2);
        }
        // A hit record holds the name count, the nearest depth, the farthest depth and then the
        // names. Depths are scaled to the full 32-bit range, and the tolerance is one part in
        // 65536.
        EXPECT_NEAR(words[1], nearest * 0xFFFFFFFF, 1 << 16);
        EXPECT_NEAR(words[2], farthest * 0xFFFFFFFF, 1 << 16);
    }
}

// ---- Arrays of every type and size, with strides other than their size, drawn in long strips on the roads, against
// the same values given through the commands of the same type.

int bytesOf(GLenum type) {
    // The default is right for GL_INT, GL_UNSIGNED_INT and GL_FLOAT. Any other type added to the
    // tables needs its own case.
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_DOUBLE: return 8;
    default: return 4;
    }
}

// One value of the type from a fraction in [-1, 1] (or [0, 1] for unsigned types), or from a whole number.
void store(GLenum type, double value, bool whole, uint8_t* at) {
    // The bytes are copied because the destination may be at an odd address.
    const auto put = [at](auto v) { std::memcpy(at, &v, sizeof v); };
    switch (type) {
    // Fractions of 1 and -1 become 127 and -127. The other integer types scale in the same way by
    // their largest value.
    case GL_BYTE: return put(GLbyte(whole ? value : std::lround(value * 127)));
    case GL_UNSIGNED_BYTE: return put(GLubyte(whole ? value : std::lround(value * 255)));
    case GL_SHORT: return put(GLshort(whole ? value : std::lround(value * 32767)));
    case GL_UNSIGNED_SHORT: return put(GLushort(whole ? value : std::lround(value * 65535)));
    case GL_INT: return put(GLint(whole ? value : std::llround(value * 2147483647.0)));
    case GL_UNSIGNED_INT: return put(GLuint(whole ? value : std::llround(value * 4294967295.0)));
    // Floating-point types keep the value as it is, whether it stands for a fraction or a whole
    // number.
    case GL_FLOAT: return put(GLfloat(value));
    default: return put(GLdouble(value));
    }
}

enum class Attribute { Vertex, Color, Normal, TexCoord };

// The immediate command for one element, by attribute, size and type.
void issueElement(Attribute attribute, int size, GLenum type, const void* p) {
    using B = const GLbyte*;
    using UB = const GLubyte*;
    using S = const GLshort*;
    using US = const GLushort*;
    using I = const GLint*;
    using UI = const GLuint*;
    using F = const GLfloat*;
    using D = const GLdouble*;
    // The types from GL_BYTE to GL_DOUBLE span offsets 0 to 10, so they fit below the factor of 16
    // and no two pairs share a key. Size 3 with GL_FLOAT gives 54.
    const int key = size * 16 + (type - GL_BYTE);
    constexpr int kB = 0, kUB = 1, kS = 2, kUS = 3, kI = 4, kUI = 5, kF = 6, kD = 10;
    switch (attribute) {
    case Attribute::Vertex:
        // A matching case returns. A key with no command leaves the switch and reaches the failure
        // at the end, so a wrong table entry cannot pass unnoticed.
        switch (key) {
        case 2 * 16 + kS: return glVertex2sv(S(p));
        case 2 * 16 + kI: return glVertex2iv(I(p));
        case 2 * 16 + kF: return glVertex2fv(F(p));
        case 2 * 16 + kD: return glVertex2dv(D(p));
        case 3 * 16 + kS: return glVertex3sv(S(p));
        case 3 * 16 + kI: return glVertex3iv(I(p));
        case 3 * 16 + kF: return glVertex3fv(F(p));
        case 3 * 16 + kD: return glVertex3dv(D(p));
        case 4 * 16 + kS: return glVertex4sv(S(p));
        case 4 * 16 + kI: return glVertex4iv(I(p));
        case 4 * 16 + kF: return glVertex4fv(F(p));
        case 4 * 16 + kD: return glVertex4dv(D(p));
        }
        break;
    case Attribute::Color:
        switch (key) {
        case 3 * 16 + kB: return glColor3bv(B(p));
        case 3 * 16 + kUB: return glColor3ubv(UB(p));
        case 3 * 16 + kS: return glColor3sv(S(p));
        case 3 * 16 + kUS: return glColor3usv(US(p));
        case 3 * 16 + kI: return glColor3iv(I(p));
        case 3 * 16 + kUI: return glColor3uiv(UI(p));
        case 3 * 16 + kF: return glColor3fv(F(p));
        case 3 * 16 + kD: return glColor3dv(D(p));
        case 4 * 16 + kB: return glColor4bv(B(p));
        case 4 * 16 + kUB: return glColor4ubv(UB(p));
        case 4 * 16 + kS: return glColor4sv(S(p));
        case 4 * 16 + kUS: return glColor4usv(US(p));
        case 4 * 16 + kI: return glColor4iv(I(p));
        case 4 * 16 + kUI: return glColor4uiv(UI(p));
        case 4 * 16 + kF: return glColor4fv(F(p));
        case 4 * 16 + kD: return glColor4dv(D(p));
        }
        break;
    case Attribute::Normal:
        switch (key) {
        case 3 * 16 + kB: return glNormal3bv(B(p));
        case 3 * 16 + kS: return glNormal3sv(S(p));
        case 3 * 16 + kI: return glNormal3iv(I(p));
        case 3 * 16 + kF: return glNormal3fv(F(p));
        case 3 * 16 + kD: return glNormal3dv(D(p));
        }
        break;
    case Attribute::TexCoord:
        switch (key) {
        case 1 * 16 + kS: return glTexCoord1sv(S(p));
        case 1 * 16 + kI: return glTexCoord1iv(I(p));
        case 1 * 16 + kF: return glTexCoord1fv(F(p));
        case 1 * 16 + kD: return glTexCoord1dv(D(p));
        case 2 * 16 + kS: return glTexCoord2sv(S(p));
        case 2 * 16 + kI: return glTexCoord2iv(I(p));
        case 2 * 16 + kF: return glTexCoord2fv(F(p));
        case 2 * 16 + kD: return glTexCoord2dv(D(p));
        case 3 * 16 + kS: return glTexCoord3sv(S(p));
        case 3 * 16 + kI: return glTexCoord3iv(I(p));
        case 3 * 16 + kF: return glTexCoord3fv(F(p));
        case 3 * 16 + kD: return glTexCoord3dv(D(p));
        case 4 * 16 + kS: return glTexCoord4sv(S(p));
        case 4 * 16 + kI: return glTexCoord4iv(I(p));
        case 4 * 16 + kF: return glTexCoord4fv(F(p));
        case 4 * 16 + kD: return glTexCoord4dv(D(p));
        }
        break;
    }
    ADD_FAILURE() << "no command for size " << size << " type " << type;
}

// size counts components, not bytes.
struct ArrayCase {
    Attribute attribute;
    int size;
    GLenum type;
};

// The list has 12 vertex, 16 colour, 5 normal and 16 texture coordinate arrays, 49 in all. Each
// entry needs a command in issueElement.
std::vector<ArrayCase> everyArray() {
    std::vector<ArrayCase> cases;
    for (int size = 2; size <= 4; ++size) {
        for (GLenum type : {GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE}) cases.push_back({Attribute::Vertex, size, type});
    }
    for (int size = 3; size <= 4; ++size) {
        for (GLenum type :
             {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_INT, GL_UNSIGNED_INT, GL_FLOAT, GL_DOUBLE}) {
            cases.push_back({Attribute::Color, size, type});
        }
    }
    for (GLenum type : {GL_BYTE, GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE}) cases.push_back({Attribute::Normal, 3, type});
    for (int size = 1; size <= 4; ++size) {
        for (GLenum type : {GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE}) cases.push_back({Attribute::TexCoord, size, type});
    }
    return cases;
}

class TypedArrays : public testing::TestWithParam<LitRoad> {};

// One attribute at a time comes from a typed array with gaps. The strip is drawn first by commands
// that read the same bytes and then from the array, and the two pictures must match.
TEST_P(TypedArrays, DrawWhatTheCommandsOfTheirTypeDraw) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glDisable(GL_DITHER);
    std::vector<GLubyte> texels;
    for (int t = 0; t < 4; ++t) {
        for (int s = 0; s < 4; ++s) texels.insert(texels.end(), {GLubyte(s * 80), GLubyte(t * 80), 200});
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Vec4{0, 0, 0, 1}.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Vec4{1, 1, 1, 1}.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, Vec4{0, 0, 0, 1}.data());
    // Each light shines along one axis in one primary colour, so the three components of a normal
    // show separately as red, green and blue.
    for (int axis = 0; axis < 3; ++axis) {
        Vec4 unit{0, 0, 0, 0}, color{0, 0, 0, 1};
        unit[axis] = 1;
        color[axis] = 1;
        glEnable(GL_LIGHT0 + axis);
        glLightfv(GL_LIGHT0 + axis, GL_POSITION, unit.data());
        glLightfv(GL_LIGHT0 + axis, GL_DIFFUSE, color.data());
    }

    // A zigzag strip of 240 vertices over the stage, so that the cache cuts it.
    constexpr int kCount = 240;
    for (const ArrayCase& c : everyArray()) {
        SCOPED_TRACE(testing::Message() << "attribute " << int(c.attribute) << ", size " << c.size << ", type "
                                        << c.type);
        // Bytes start at an odd address and an odd stride; wider values keep their alignment, with a gap.
        const int width = bytesOf(c.type), stride = width == 1 ? c.size + 3 : (c.size + 1) * width;
        // The extra 8 bytes leave room for the shift of the base by one.
        std::vector<uint8_t> bytes(stride * kCount + 8);
        uint8_t* const base = bytes.data() + (width == 1);
        std::vector<GLfloat> positions;
        for (int i = 0; i < kCount; ++i) {
            uint8_t* at = base + i * stride;
            // Two vertices share a column. Columns run from 5 to 94, even vertices lie near the
            // bottom and odd ones from 60 upwards.
            const int column = i / 2 % 90 + 5, row = i % 2 ? 60 + i % 13 : 8 + i % 11;
            // After 180 vertices the columns start again at 5, and the rest of the strip is raised
            // by 20 rows.
            positions.insert(positions.end(), {float(column), float(row + i / 180 * 20)});
            for (int k = 0; k < c.size; ++k, at += bytesOf(c.type)) {
                double value = 0;
                bool whole = false;
                switch (c.attribute) {
                case Attribute::Vertex:
                    whole = true;
                    // Positions are whole numbers, so shorts and doubles hold the same ones. The
                    // third component runs from -1 to 1, and w is 1.
                    value = k < 2 ? positions[2 * i + k] : k == 2 ? i % 3 - 1 : 1;
                    break;
                case Attribute::Color: value = (i * 37 + k * 71) % 256 / 255.0; break;
                case Attribute::Normal: value = ((i * 29 + k * 53) % 200 - 100) / 100.0; break;
                case Attribute::TexCoord:
                    // Integer texture coordinates are not scaled to fractions as colours are, so
                    // they get whole numbers from -4 to 4. The others are multiples of an eighth,
                    // which floats and doubles hold exactly.
                    whole = c.type == GL_SHORT || c.type == GL_INT;
                    value = whole ? (i * 3 + k * 5) % 9 - 4 : ((i * 7 + k * 11) % 40 - 20) / 8.0;
                    break;
                }
                if ((c.type == GL_UNSIGNED_BYTE || c.type == GL_UNSIGNED_SHORT || c.type == GL_UNSIGNED_INT))
                    value = std::abs(value);
                store(c.type, value, whole, at);
            }
        }

        (c.attribute == Attribute::Normal ? glEnable : glDisable)(GL_LIGHTING);
        (c.attribute == Attribute::TexCoord ? glEnable : glDisable)(GL_TEXTURE_2D);
        // Attributes that the case does not supply come from these current values, the same for
        // both drawings.
        glColor4f(0.3f, 0.6f, 0.9f, 1);
        glNormal3f(0, 0, 1);
        glTexCoord4f(0, 0, 0, 1);
        const auto drawn = [&](bool arrays) {
            glClear(GL_COLOR_BUFFER_BIT);
            if (!arrays) {
                glBegin(GL_TRIANGLE_STRIP);
                for (int i = 0; i < kCount; ++i) {
                    alignas(8) uint8_t element[32];  // the commands take aligned values
                    std::memcpy(element, base + i * stride, c.size * bytesOf(c.type));
                    issueElement(c.attribute, c.size, c.type, element);
                    // For other attributes the element comes first, as the position is what
                    // completes a vertex.
                    if (c.attribute != Attribute::Vertex) glVertex2fv(&positions[2 * i]);
                }
                glEnd();
                return stage.read();
            }
            for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
                glDisableClientState(array);
            }
            glEnableClientState(GL_VERTEX_ARRAY);
            // The plain positions serve the other attributes. When the vertex array is the one
            // under test, its own pointer replaces this one.
            glVertexPointer(2, GL_FLOAT, 0, positions.data());
            switch (c.attribute) {
            case Attribute::Vertex: glVertexPointer(c.size, c.type, stride, base); break;
            case Attribute::Color:
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(c.size, c.type, stride, base);
                break;
            case Attribute::Normal:
                glEnableClientState(GL_NORMAL_ARRAY);
                glNormalPointer(c.type, stride, base);
                break;
            case Attribute::TexCoord:
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(c.size, c.type, stride, base);
                break;
            }
            // Any way other than DrawArrays goes through glDrawElements with the indices 0, 1, 2
            // and so on, which describe the same strip. The locked way adds a lock around that
            // call.
            if (way == Way::DrawArrays) {
                glDrawArrays(GL_TRIANGLE_STRIP, 0, kCount);
            } else {
                std::vector<GLuint> indices(kCount);
                std::iota(indices.begin(), indices.end(), 0);
                // The lock is taken once the pointers are set and released after the draw, since
                // the next case points the arrays at other memory.
                if (way == Way::LockedElements) glLockArraysEXT(0, kCount);
                glDrawElements(GL_TRIANGLE_STRIP, kCount, GL_UNSIGNED_INT, indices.data());
                if (way == Way::LockedElements) glUnlockArraysEXT();
            }
            // The pointers lead into vectors that live for one case. An array left enabled would
            // be read by a later draw after its memory is gone.
            for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
                glDisableClientState(array);
            }
            return stage.read();
        };
        const Image immediate = drawn(false);
        // This guards the comparison below, which two empty pictures would pass.
        EXPECT_GT(std::ranges::count_if(immediate.pixels, [](Rgba p) { return colorDistance(p, kBlack) > 0; }), 3000);
        EXPECT_TRUE(picturesMatch(drawn(true), immediate));
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(, TypedArrays,
                         testing::Values(LitRoad{Road::Chip, Way::DrawArrays}, LitRoad{Road::Chip, Way::LockedElements},
                                         LitRoad{Road::Generic, Way::DrawArrays},
                                         LitRoad{Road::Generic, Way::Elements}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// A user plane, given under a modelview that turns the scene, cuts a long strip as the scissor box would at the same
// line: x >= 37.3 and y <= 71.6 in eye space keep the pixels from column 37 and below row 71.
class UserPlanes : public testing::TestWithParam<LitRoad> {};

// The same strip is drawn once under a scissor box and once under two user planes placed between
// the same pixel centres.
TEST_P(UserPlanes, CutLongPrimitivesWhereTheScissorWould) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glDisable(GL_DITHER);
    // Eye (x, y) is (100 - object y, object x) under this modelview.
    const auto turn = [] {
        glLoadIdentity();
        glTranslatef(100, 0, 0);
        glRotatef(90, 0, 0, 1);
    };
    std::vector<Vertex> strip;
    for (int i = 0; i < 400; ++i) {
        const float eyeX = 2 + i / 2 * 0.48f, eyeY = i % 2 ? 95 - i % 7 : 4 + i % 5;
        // This is the inverse of the turn: the object position (eyeY, 100 - eyeX) lands at eye
        // (eyeX, eyeY).
        strip.push_back({.position = {eyeY, 100 - eyeX, 0}, .color = {i % 3 / 2.0f, i % 5 / 4.0f, 1, 1}});
    }
    // A quad may be split either way, and differently once it is cut, so quads are flat.
    for (GLenum mode : {GL_TRIANGLE_STRIP, GL_QUAD_STRIP}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        glShadeModel(mode == GL_QUAD_STRIP ? GL_FLAT : GL_SMOOTH);
        turn();
        // The clear comes before the scissor test is enabled, because the box would limit glClear
        // as well.
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The box keeps columns from 37 and rows up to 71. For the planes, the centre 37.5 lies
        // beyond 37.3 and 36.5 does not, while 71.5 is below 71.6 and 72.5 is not, so both keep
        // the same pixels.
        glScissor(37, 0, 100, 72);
        draw(way, mode, strip);
        glDisable(GL_SCISSOR_TEST);
        const Image scissored = stage.read();

        // In object coordinates the planes are -y >= 37.3 - 100 and x <= 71.6.
        const GLdouble left[4] = {0, -1, 0, 100 - 37.3}, top[4] = {-1, 0, 0, 71.6};
        // The planes are stored in eye space through the modelview of this moment, so the turn has
        // to be loaded before they are given.
        turn();
        glClipPlane(GL_CLIP_PLANE2, left);
        glClipPlane(GL_CLIP_PLANE5, top);
        glLoadIdentity();  // the planes stay where they were put
        glEnable(GL_CLIP_PLANE2);
        glEnable(GL_CLIP_PLANE5);
        turn();
        glClear(GL_COLOR_BUFFER_BIT);
        draw(way, mode, strip);
        glDisable(GL_CLIP_PLANE2);
        glDisable(GL_CLIP_PLANE5);
        // New corners get interpolated colours.
        EXPECT_TRUE(picturesMatch(stage.read(), scissored, {.channel = 2}));
        // Without this check, two black pictures would count as a match.
        EXPECT_GT(std::ranges::count_if(scissored.pixels, [](Rgba p) { return colorDistance(p, kBlack) > 0; }), 400);
    }
}

INSTANTIATE_TEST_SUITE_P(, UserPlanes,
                         testing::Values(LitRoad{Road::Chip, Way::Cache}, LitRoad{Road::Chip, Way::Assembly},
                                         LitRoad{Road::Chip, Way::LockedElements}, LitRoad{Road::Generic, Way::Cache},
                                         LitRoad{Road::Generic, Way::Assembly},
                                         LitRoad{Road::Generic, Way::DrawArrays}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// glArrayElement stands for the commands of each enabled array, so what it leaves current is that element's.
TEST(ArrayElement, LeavesTheElementsValuesCurrent) {
    Stage stage;
    // Elements 0 and 2 differ from element 1, so an index that is off by one shows. The bytes 255,
    // 51, 102 and 204 are 1, 0.2, 0.4 and 0.8.
    const GLubyte colors[] = {0, 0, 0, 0, 255, 51, 102, 204, 0, 0, 0, 0};
    const GLshort normals[] = {0, 0, 0, 16383, -32767, 0, 0, 0, 0};
    const GLdouble texCoords[] = {0, 0, 0.5, 0.25, 9, 9};
    const GLboolean edges[] = {GL_TRUE, GL_FALSE, GL_TRUE};
    const GLfloat positions[] = {1, 1, 20, 30, 2, 2};
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    glNormalPointer(GL_SHORT, 0, normals);
    glTexCoordPointer(2, GL_DOUBLE, 0, texCoords);
    glEdgeFlagPointer(0, edges);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    for (GLenum array :
         {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY}) {
        glEnableClientState(array);
    }
    const auto records = feedbackOf([] {
        glBegin(GL_POINTS);
        glArrayElement(1);
        glEnd();
    });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(near(positionOf(records[0].vertices[0]), {20, 30, 0.5f, 1}));
    EXPECT_TRUE(near(records[0].vertices[0].color, {1, 0.2f, 0.4f, 0.8f}, 1e-6f));
    EXPECT_TRUE(near(getVec4(GL_CURRENT_COLOR), {1, 0.2f, 0.4f, 0.8f}, 1e-6f));
    float normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    // Signed shorts become (2c + 1) / 65535, so 16383 gives about 0.5 and 0 gives 1 / 65535 rather
    // than 0.
    EXPECT_TRUE(near({normal[0], normal[1], normal[2]},
                     {(2 * 16383 + 1) / 65535.0f, (2 * -32767 + 1) / 65535.0f, 1 / 65535.0f}, 1e-6f));
    // The array has two components; r and q take their defaults of 0 and 1.
    EXPECT_TRUE(near(getVec4(GL_CURRENT_TEXTURE_COORDS), {0.5f, 0.25f, 0, 1}, 0));
    EXPECT_EQ(getInteger(GL_EDGE_FLAG), GL_FALSE);

    // A disabled array leaves its current value alone.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glBegin(GL_POINTS);
    // Element 2 is black in the colour array, so the given colour surviving shows that the array
    // was not read, while the enabled arrays still deliver theirs.
    glArrayElement(2);
    glEnd();
    EXPECT_TRUE(near(getVec4(GL_CURRENT_COLOR), {0.1f, 0.2f, 0.3f, 0.4f}, 1e-6f));
    EXPECT_TRUE(near(getVec4(GL_CURRENT_TEXTURE_COORDS), {9, 9, 0, 1}, 0));
    EXPECT_EQ(getInteger(GL_EDGE_FLAG), GL_TRUE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// The matrices read back in double precision as they were loaded, and a projective modelview gives vertices their w.
TEST(Transform, DoubleQueriesAndProjectiveModelviews) {
    Stage stage;
    // The values are in column order, so 4, 5, 0, 1 at the end is the last column, and the 0.5
    // lies in the bottom row, where it feeds w.
    const GLdouble m[16] = {2, 0, 0, 0.5, 0, 3, 0, 0, 0, 0, 1, 0, 4, 5, 0, 1};
    for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) {
        const GLenum query = mode == GL_MODELVIEW    ? GL_MODELVIEW_MATRIX
                             : mode == GL_PROJECTION ? GL_PROJECTION_MATRIX
                                                     : GL_TEXTURE_MATRIX;
        GLdouble saved[16], back[16];
        // The matrix is saved so that the loop can put it back; the point drawn after the loop
        // still needs the stage's projection.
        glGetDoublev(query, saved);
        glMatrixMode(mode);
        glLoadMatrixd(m);
        glMultMatrixf(std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1}.data());
        glGetDoublev(query, back);
        // m times a translation by (1, 1): the last column gains the first two.
        const GLdouble expected[16] = {2, 0, 0, 0.5, 0, 3, 0, 0, 0, 0, 1, 0, 6, 8, 0, 1.5};
        // Exact equality is fair, as the small whole numbers and halves here are exact in single
        // precision too.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], expected[i]) << "matrix " << mode << " element " << i;
        glLoadMatrixd(saved);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m);
    // (10, 20, 0, 1) becomes (24, 65, 0, 6): window (4, 10.83), and w in feedback is the clip w.
    const FeedbackVertex v = pointAt({10, 20, 0, 1});
    EXPECT_TRUE(near(positionOf(v), {4, 65 / 6.0f, 0.5f, 6}, 1e-3f));
}

// Every curve and surface target, of each order up to 8, with strides beyond the values, against the Bernstein sums.
TEST(EvaluatorTargets, EachFollowsItsSum) {
    // For each target and order a map with random points is evaluated at one random place, in
    // feedback mode. The result is compared with the sum computed here, and then the map itself is
    // read back.
    Stage stage;
    std::mt19937 random = seededEngine(5);
    const auto between = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    const auto bernstein = [](int order, int i, double t) {
        double binomial = 1;
        // The loop builds the binomial coefficient step by step: for order 4 and i = 1 it is 3.
        // For order 3, i = 1 and t = 0.25 the result is 2 * 0.25 * 0.75 = 0.375.
        for (int k = 0; k < i; ++k) binomial = binomial * (order - 1 - k) / (k + 1);
        return binomial * std::pow(t, i) * std::pow(1 - t, order - 1 - i);
    };
    struct Target {
        GLenum curve, surface;
        int size;
    };
    const Target targets[] = {
        {GL_MAP1_VERTEX_3, GL_MAP2_VERTEX_3, 3},
        {GL_MAP1_VERTEX_4, GL_MAP2_VERTEX_4, 4},
        {GL_MAP1_COLOR_4, GL_MAP2_COLOR_4, 4},
        {GL_MAP1_TEXTURE_COORD_1, GL_MAP2_TEXTURE_COORD_1, 1},
        {GL_MAP1_TEXTURE_COORD_2, GL_MAP2_TEXTURE_COORD_2, 2},
        {GL_MAP1_TEXTURE_COORD_3, GL_MAP2_TEXTURE_COORD_3, 3},
        {GL_MAP1_TEXTURE_COORD_4, GL_MAP2_TEXTURE_COORD_4, 4},
    };
    for (const Target& target : targets) {
        for (int uOrder = 1; uOrder <= 8; ++uOrder) {
            for (bool surface : {false, true}) {
                // The v order runs down from 8 as the u order runs up, so both reach every order
                // from 1 to 8 without trying all pairs.
                const int vOrder = surface ? 9 - uOrder : 1;
                SCOPED_TRACE(testing::Message() << "target " << (surface ? target.surface : target.curve) << ", orders "
                                                << uOrder << " " << vOrder);
                // Values for the kind: positions over the stage with w near 1, colours and coordinates in [0, 1].
                const int uStride = target.size + 2, vStride = uStride * uOrder + 1;
                std::vector<double> points(vStride * vOrder + uStride * uOrder);
                for (double& p : points) p = between(0, 1);
                for (int j = 0; j < vOrder; ++j) {
                    for (int i = 0; i < uOrder; ++i) {
                        double* p = &points[j * vStride + i * uStride];
                        if (target.curve == GL_MAP1_VERTEX_3 || target.curve == GL_MAP1_VERTEX_4) {
                            p[0] = between(10, 90), p[1] = between(10, 90), p[2] = between(-0.5, 0.5);
                            // The coordinates are multiplied by w, so that after the division the
                            // point still lies between 10 and 90 in the window.
                            if (target.size == 4) p[3] = between(0.8, 1.25), p[0] *= p[3], p[1] *= p[3], p[2] *= p[3];
                        }
                    }
                }
                // The v range runs backwards, from 2 down to 0.5, which OpenGL allows. The
                // fraction t still goes from 0 to 1: v = 1.25 gives -0.75 / -1.5 = 0.5.
                const double u1 = -1, u2 = 3, v1 = 2, v2 = 0.5, u = between(u1, u2), v = between(v2, v1);
                const double s = (u - u1) / (u2 - u1), t = (v - v1) / (v2 - v1);
                double sum[4] = {};
                for (int j = 0; j < vOrder; ++j) {
                    for (int i = 0; i < uOrder; ++i) {
                        const double weight = bernstein(uOrder, i, s) * (surface ? bernstein(vOrder, j, t) : 1);
                        for (int k = 0; k < target.size; ++k) sum[k] += weight * points[j * vStride + i * uStride + k];
                    }
                }

                // This saves which maps are enabled, so the matching pop turns this target off
                // again before the next one.
                glPushAttrib(GL_EVAL_BIT);
                // An evaluation makes a vertex just when a vertex map is enabled, so colour and
                // texture targets need this constant one at (50, 50). It has order 1, a single
                // point.
                glEnable(surface ? GL_MAP2_VERTEX_3 : GL_MAP1_VERTEX_3);
                const double center[3 * 8] = {50, 50, 0, 50, 50, 0, 50, 50, 0, 50, 50, 0,
                                              50, 50, 0, 50, 50, 0, 50, 50, 0, 50, 50, 0};
                if (surface) {
                    glMap2d(GL_MAP2_VERTEX_3, u1, u2, 3, 1, v1, v2, 3, 1, center);
                    // When the target is the three-component vertex map this call replaces the
                    // constant one. A four-component vertex map takes precedence over it.
                    glMap2d(target.surface, u1, u2, uStride, uOrder, v1, v2, vStride, vOrder, points.data());
                    glEnable(target.surface);
                } else {
                    glMap1d(GL_MAP1_VERTEX_3, u1, u2, 3, 1, center);
                    glMap1d(target.curve, u1, u2, uStride, uOrder, points.data());
                    glEnable(target.curve);
                }
                ASSERT_EQ(glGetError(), GL_NO_ERROR);
                const auto vertices = feedbackVerticesOf([&] {
                    glBegin(GL_POINTS);
                    surface ? glEvalCoord2d(u, v) : glEvalCoord1d(u);
                    glEnd();
                });
                glPopAttrib();
                ASSERT_EQ(vertices.size(), 1u);
                const FeedbackVertex& f = vertices[0];
                if (target.curve == GL_MAP1_VERTEX_3) {
                    EXPECT_TRUE(near({f.x, f.y}, {float(sum[0]), float(sum[1])}, 2e-3f));
                } else if (target.curve == GL_MAP1_VERTEX_4) {
                    // Feedback gives window coordinates, so the sums are divided by w, while w
                    // itself is reported as it was in clip space.
                    EXPECT_TRUE(
                        near({f.x, f.y, f.w}, {float(sum[0] / sum[3]), float(sum[1] / sum[3]), float(sum[3])}, 2e-3f));
                } else if (target.curve == GL_MAP1_COLOR_4) {
                    EXPECT_TRUE(near(f.color, {float(sum[0]), float(sum[1]), float(sum[2]), float(sum[3])}, 1e-4f));
                } else {
                    // Components that the target does not supply keep the defaults 0, 0 and 1.
                    Vec4 expected = {0, 0, 0, 1};
                    for (int k = 0; k < target.size; ++k) expected[k] = sum[k];
                    EXPECT_TRUE(near(f.texCoord, expected, 1e-4f));
                }

                // The map reads back without its strides: a curve's points in order, a surface's as a packed array
                // that glMap2 takes back with strides of a row and a point.
                std::vector<GLdouble> coefficients(target.size * uOrder * vOrder);
                glGetMapdv(surface ? target.surface : target.curve, GL_COEFF, coefficients.data());
                if (!surface) {
                    int wrong = 0;
                    for (int i = 0; i < uOrder * target.size; ++i) {
                        // i / size is the point and i % size the component, so the index steps
                        // over the gaps in points. The comparison is with single precision, which
                        // is how the map is kept.
                        wrong += coefficients[i] != GLfloat(points[i / target.size * uStride + i % target.size]);
                    }
                    EXPECT_EQ(wrong, 0);
                } else {
                    glPushAttrib(GL_EVAL_BIT);
                    glEnable(GL_MAP2_VERTEX_3);
                    glMap2d(GL_MAP2_VERTEX_3, u1, u2, 3, 1, v1, v2, 3, 1, center);
                    // In the packed array v varies fastest: one step in u skips a row of vOrder
                    // points, one step in v skips a single point.
                    glMap2d(target.surface, u1, u2, target.size * vOrder, uOrder, v1, v2, target.size, vOrder,
                            coefficients.data());
                    glEnable(target.surface);
                    const auto again = feedbackVerticesOf([&] {
                        glBegin(GL_POINTS);
                        glEvalCoord2d(u, v);
                        glEnd();
                    });
                    glPopAttrib();
                    ASSERT_EQ(again.size(), 1u);
                    // The packed coefficients describe the same map, so the second vertex must
                    // equal the first to the last bit.
                    EXPECT_EQ(std::memcmp(&again[0], &f, sizeof f), 0);
                }
                // A curve writes a single order, so the second value keeps its initial 0.
                GLint orders[2] = {};
                glGetMapiv(surface ? target.surface : target.curve, GL_ORDER, orders);
                EXPECT_EQ(orders[0], uOrder);
                EXPECT_EQ(orders[1], surface ? vOrder : 0);
            }
        }
    }
}

// Each interleaved format, packed and with a stride of its own, drawn on the roads as the commands draw its values.
class InterleavedFormats : public testing::TestWithParam<LitRoad> {};

// For each format the test packs 200 vertices into bytes, draws them by commands from the float
// values, and then draws the packed bytes through glInterleavedArrays.
TEST_P(InterleavedFormats, DrawWhatTheCommandsDraw) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glDisable(GL_DITHER);
    std::vector<GLubyte> texels;
    for (int i = 0; i < 16; ++i) texels.insert(texels.end(), {GLubyte(i % 4 * 80), GLubyte(i / 4 * 80), 200, 255});
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, Vec4{0.3f, 0.4f, 1, 0}.data());
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

    enum ColorKind { kNoColor, kUbyte4, kFloat3, kFloat4 };
    struct Format {
        GLenum name;
        int texCoords;
        ColorKind color;
        bool normal;
        int coordinates;
    };
    // Each row spells out what the format's name contains: the number of texture coordinates, the
    // kind of colour, whether there is a normal, and the number of position components.
    constexpr Format kFormats[] = {
        {GL_V2F, 0, kNoColor, false, 2},           {GL_V3F, 0, kNoColor, false, 3},
        {GL_C4UB_V2F, 0, kUbyte4, false, 2},       {GL_C4UB_V3F, 0, kUbyte4, false, 3},
        {GL_C3F_V3F, 0, kFloat3, false, 3},        {GL_N3F_V3F, 0, kNoColor, true, 3},
        {GL_C4F_N3F_V3F, 0, kFloat4, true, 3},     {GL_T2F_V3F, 2, kNoColor, false, 3},
        {GL_T4F_V4F, 4, kNoColor, false, 4},       {GL_T2F_C4UB_V3F, 2, kUbyte4, false, 3},
        {GL_T2F_C3F_V3F, 2, kFloat3, false, 3},    {GL_T2F_N3F_V3F, 2, kNoColor, true, 3},
        {GL_T2F_C4F_N3F_V3F, 2, kFloat4, true, 3}, {GL_T4F_C4F_N3F_V4F, 4, kFloat4, true, 4},
    };
    constexpr int kCount = 200;
    for (const Format& format : kFormats) {
        for (int padding : {0, 12}) {
            SCOPED_TRACE(testing::Message() << "format " << format.name << ", padding " << padding);
            // kNoColor is 0, so the last test gives 16 bytes for four floats and nothing for no
            // colour.
            const int colorBytes = format.color == kUbyte4 ? 4 : format.color == kFloat3 ? 12 : format.color ? 16 : 0;
            // GL_T2F_C4UB_V3F takes 4 * (2 + 3) + 4 = 24 bytes, and GL_T2F_C4F_N3F_V3F takes 4 *
            // (2 + 3 + 3) + 16 = 48.
            const int size = 4 * (format.texCoords + (format.normal ? 3 : 0) + format.coordinates) + colorBytes;
            const int stride = size + padding;
            std::vector<uint8_t> bytes(stride * kCount);
            // Texture coordinates start at index 0, colours at 4, normals at 8 and positions at
            // 11, whatever the format uses of them.
            std::vector<std::array<float, 16>> values(kCount);  // t, c, n, v as floats, c in [0, 1]
            for (int i = 0; i < kCount; ++i) {
                std::array<float, 16>& v = values[i];
                // The position is multiplied by w, which is 1, 1.5 or 2 in the four-component
                // format, so a vertex stays at its place in the window.
                const float w = format.coordinates == 4 ? 1 + i % 3 * 0.5f : 1;
                v = {(i * 7 % 20 - 10) / 8.0f,
                     (i * 3 % 16) / 8.0f,
                     0.5f,
                     1 + i % 2 * 0.25f,
                     i * 37 % 256 / 255.0f,
                     i * 59 % 256 / 255.0f,
                     i * 83 % 256 / 255.0f,
                     i * 13 % 256 / 255.0f,
                     (i % 9 - 4) / 5.0f,
                     (i % 7 - 3) / 4.0f,
                     1,
                     (i / 2 % 90 + 5) * w,
                     (i % 2 ? 90 - i % 9 : 8 + i % 5) * w,
                     (i % 3 - 1) * 0.3f * w,
                     w};
                uint8_t* at = bytes.data() + i * stride;
                const auto put = [&at](const float* p, int n) {
                    std::memcpy(at, p, 4 * n);
                    at += 4 * n;
                };
                // The parts are written in the order texture, colour, normal, vertex, as the
                // interleaved formats lay them out. A count of zero writes nothing and does not
                // move the pointer.
                put(&v[0], format.texCoords);
                if (format.color == kUbyte4) {
                    for (int k = 0; k < 4; ++k) *at++ = GLubyte(std::lround(v[4 + k] * 255));
                } else {
                    put(&v[4], colorBytes / 4);
                }
                if (format.normal) put(&v[8], 3);
                put(&v[11], format.coordinates);
            }
            (format.normal ? glEnable : glDisable)(GL_LIGHTING);
            (format.normal ? glEnable : glDisable)(GL_COLOR_MATERIAL);
            (format.texCoords ? glEnable : glDisable)(GL_TEXTURE_2D);
            // These values show wherever the format lacks the attribute.
            glColor4f(0.9f, 0.7f, 0.5f, 1);
            glNormal3f(0, 0, 1);
            glTexCoord4f(0.3f, 0.3f, 0, 1);

            glClear(GL_COLOR_BUFFER_BIT);
            glBegin(GL_TRIANGLE_STRIP);
            for (int i = 0; i < kCount; ++i) {
                const std::array<float, 16>& v = values[i];
                if (format.texCoords == 2) glTexCoord2fv(&v[0]);
                if (format.texCoords == 4) glTexCoord4fv(&v[0]);
                if (format.color == kUbyte4) {
                    // The same rounding as in the packed bytes, so both drawings get identical
                    // colour bytes.
                    const GLubyte c[4] = {GLubyte(std::lround(v[4] * 255)), GLubyte(std::lround(v[5] * 255)),
                                          GLubyte(std::lround(v[6] * 255)), GLubyte(std::lround(v[7] * 255))};
                    glColor4ubv(c);
                }
                if (format.color == kFloat3) glColor3fv(&v[4]);
                if (format.color == kFloat4) glColor4fv(&v[4]);
                if (format.normal) glNormal3fv(&v[8]);
                (format.coordinates == 2 ? glVertex2fv : format.coordinates == 3 ? glVertex3fv : glVertex4fv)(&v[11]);
            }
            glEnd();
            const Image immediate = stage.read();
            EXPECT_GT(std::ranges::count_if(immediate.pixels, [](Rgba p) { return colorDistance(p, kBlack) > 0; }),
                      3000);

            // The commands above left the last vertex's values current, so they are set again for
            // the attributes that the arrays will not supply.
            glColor4f(0.9f, 0.7f, 0.5f, 1);
            glNormal3f(0, 0, 1);
            glTexCoord4f(0.3f, 0.3f, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // The call also enables the arrays that the format contains and disables the rest. A
            // stride of 0 stands for tightly packed, so the unpadded run tests the format's own
            // size.
            glInterleavedArrays(format.name, padding ? stride : 0, bytes.data());
            if (way == Way::DrawArrays) {
                glDrawArrays(GL_TRIANGLE_STRIP, 0, kCount);
            } else {
                std::vector<GLushort> indices(kCount);
                std::iota(indices.begin(), indices.end(), 0);
                glDrawElements(GL_TRIANGLE_STRIP, kCount, GL_UNSIGNED_SHORT, indices.data());
            }
            EXPECT_TRUE(picturesMatch(stage.read(), immediate));
            EXPECT_EQ(glGetError(), GL_NO_ERROR);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, InterleavedFormats,
                         testing::Values(LitRoad{Road::Chip, Way::DrawArrays}, LitRoad{Road::Chip, Way::Elements},
                                         LitRoad{Road::Generic, Way::DrawArrays}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// A light's position and spot direction are taken into eye space by the modelview of the time they are given.
TEST(HomogeneousLighting, LightsKeepTheModelviewTheyWereGivenUnder) {
    Stage stage;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    const Vec4 black{0, 0, 0, 1}, white{1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black.data());
    glMaterialfv(GL_FRONT, GL_AMBIENT, black.data());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white.data());
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white.data());

    // Eye (x, y, z) is (50 - object y, 50 + object x, z) under this modelview.
    glTranslatef(50, 50, 0);
    glRotatef(90, 0, 0, 1);
    // A w of zero makes this a direction, so the translation has no effect and the quarter turn
    // takes +x to +y.
    glLightfv(GL_LIGHT1, GL_POSITION, Vec4{1, 0, 0, 0}.data());
    EXPECT_TRUE(near(lightParameter(GL_LIGHT1, GL_POSITION), {0, 1, 0, 0}, 1e-6f));
    // The modelview changes after the light is given. A light that followed the matrix would shine
    // along x again, and the two normals below would swap their results.
    glLoadIdentity();
    glNormal3f(0, 1, 0);
    EXPECT_TRUE(near(pointAt({30, 40, 0, 1}).color, white, 1e-3f));
    glNormal3f(1, 0, 0);
    EXPECT_TRUE(near(pointAt({30, 40, 0, 1}).color, black, 1e-3f));

    // A spot at object (0, 0, 10), eye (50, 50, 10), aimed along object -x, eye -y, with a 30-degree cone.
    glTranslatef(50, 50, 0);
    glRotatef(90, 0, 0, 1);
    glLightfv(GL_LIGHT1, GL_POSITION, Vec4{0, 0, 10, 1}.data());
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, Vec3{-1, 0, 0}.data());
    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30);
    EXPECT_TRUE(near(lightParameter(GL_LIGHT1, GL_POSITION), {50, 50, 10, 1}, 1e-4f));
    EXPECT_TRUE(near(lightParameter(GL_LIGHT1, GL_SPOT_DIRECTION), {0, -1, 0, 0}, 1e-6f));
    glLoadIdentity();
    glNormal3f(0, 0, 1);
    // Far along eye -y lies inside the cone (18 degrees off its axis), along x outside.
    const Vec4 inside = pointAt({50, 20, 0, 1}).color, outside = pointAt({80, 50, 0, 1}).color;
    // The vertex is 30 along the axis and 10 below the light, so the cosine with the normal is 10
    // / hypot(30, 10), about 0.316. Attenuation and spot exponent have their defaults and take
    // nothing away.
    EXPECT_NEAR(inside[0], 10 / std::hypot(30.0, 10.0), 1e-3);
    EXPECT_TRUE(near(outside, black, 1e-6f));
}

// Sphere mapping looks along the line to the point, which a negative w does not turn round.
TEST(HomogeneousLighting, SphereMapSeesThePointOfAnyW) {
    Stage stage;
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 100, 0, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    const D3 point{30, 40, -20}, n = D3{0.2, -0.3, 1}.unit();
    glNormal3d(n.x, n.y, n.z);
    // The reflection is computed from the point after the division by w, so one expected value
    // serves the whole loop.
    const D3 u = point.unit(), r = u - n * (2 * n.dot(u));
    const double m = 2 * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1) * (r.z + 1));
    const Floats expected = {float(r.x / m + 0.5), float(r.y / m + 0.5)};
    for (float k : {1.0f, 2.5f, -1.0f, -3.0f}) {
        SCOPED_TRACE(testing::Message() << "w " << k);
        const GLfloat negate[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // A negative w would be clipped away, so the projection is negated for it. The push and
        // pop keep this from reaching the next value of k.
        if (k < 0) glMultMatrixf(negate);
        glMatrixMode(GL_MODELVIEW);
        const FeedbackVertex v = pointAt({float(point.x) * k, float(point.y) * k, float(point.z) * k, k});
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        EXPECT_TRUE(near({v.texCoord[0], v.texCoord[1]}, expected, 1e-4f));
    }
}

// Elements of each index type, inside and outside a locked range, and arrays whose contents change between draws,
// against glDrawArrays of the same arrays on the same road.
class LockedElements : public testing::TestWithParam<LitRoad> {};

// For three sets of contents the test draws a reference with glDrawArrays, then the same strip by
// indices of three types under four kinds of lock.
TEST_P(LockedElements, DrawWhatTheArraysHoldNow) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glDisable(GL_DITHER);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The material follows the vertex colour, so positions, normals and colours all affect the
    // picture.
    glEnable(GL_COLOR_MATERIAL);
    constexpr int kCount = 250;
    std::vector<Vertex> strip;
    for (int i = 0; i < kCount; ++i) {
        strip.push_back({.position = {float(i / 2 % 90 + 5), i % 2 ? 92.0f - i % 7 : 6.0f + i % 5, 0},
                         .color = {i % 3 / 2.0f, i % 5 / 4.0f, i % 7 / 6.0f, 1},
                         .normal = {(i % 5 - 2) / 4.0f, 0, 1}});
    }
    // The arrays point into strip from here on. Its elements may change, but it must not grow, as
    // that could move its memory.
    pointArraysAt(strip.data());
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    const auto reference = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, kCount);
        return stage.read();
    };
    const auto elements = [&](GLenum type, int lockFirst, int lockCount) {
        std::vector<uint8_t> indices(kCount * bytesOf(type));
        // Indices reach 249 and so fit into a byte; with more than 256 vertices the
        // GL_UNSIGNED_BYTE run would wrap round.
        for (int i = 0; i < kCount; ++i) store(type, i, true, &indices[i * bytesOf(type)]);
        glClear(GL_COLOR_BUFFER_BIT);
        if (lockCount) glLockArraysEXT(lockFirst, lockCount);
        // The ubyte indices reach 249; the strip is drawn in two pieces that share two vertices.
        glDrawElements(GL_TRIANGLE_STRIP, 126, type, indices.data());
        // The pieces use indices 0 to 125 and 124 to 249, which make 124 triangles each, together
        // the 248 of the whole strip. The second starts at an even vertex, so its triangles keep
        // their winding.
        glDrawElements(GL_TRIANGLE_STRIP, kCount - 124, type, &indices[124 * bytesOf(type)]);
        if (lockCount) glUnlockArraysEXT();
        return stage.read();
    };
    for (int change = 0; change < 3; ++change) {
        SCOPED_TRACE(testing::Message() << "contents " << change);
        // The reference is drawn anew for each set of contents, so vertices kept from an earlier
        // lock would no longer match it.
        const Image expected = reference();
        for (GLenum type : {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT}) {
            // A count of 0 means no lock. The range from 60 with 40 elements leaves indices on
            // both sides of it.
            for (auto [first, count] : {std::pair{0, 0}, {0, kCount}, {60, 40}, {200, 100}}) {
                SCOPED_TRACE(testing::Message() << "type " << type << ", locked " << first << " " << count);
                EXPECT_TRUE(picturesMatch(elements(type, first, count), expected));
            }
        }
        // New contents in the same memory.
        for (Vertex& v : strip) {
            v.position[1] = 100 - v.position[1];
            v.color = {v.color[2], v.color[0], v.color[1], 1};
            v.normal[1] = 0.5f * change;
        }
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// In this suite the way affects how the stage is built, not which commands draw the strip.
INSTANTIATE_TEST_SUITE_P(, LockedElements,
                         testing::Values(LitRoad{Road::Chip, Way::Cache}, LitRoad{Road::Generic, Way::Cache},
                                         LitRoad{Road::Chip, Way::Assembly}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// A polygon of hundreds of corners, which the cache must cut, fills its disc once, flat in its first vertex's colour,
// also where the window cuts it; its outline shows every edge.
class LongPolygons : public testing::TestWithParam<LitRoad> {};

TEST_P(LongPolygons, FillTheirDiscInTheFirstColor) {
    const auto [road, way] = GetParam();
    selectRoad(road);
    Stage stage = stageFor(way, {.displayBits = 32});
    glDisable(GL_DITHER);
    glShadeModel(GL_FLAT);
    // The circle around (20, 70) reaches past the left and top edges of the window, so this one is
    // cut. The other two lie inside.
    for (const auto& [cx, cy, count] : {std::tuple{50.0f, 50.0f, 300}, {20.0f, 70.0f, 500}, {50.0f, 50.0f, 97}}) {
        SCOPED_TRACE(testing::Message() << "centre " << cx << " " << cy << ", corners " << count);
        std::vector<Vertex> corners = circle(count, 44.7f);
        for (int i = 0; i < count; ++i) {
            // The corners are moved from a circle around (50, 50) to the wanted centre.
            corners[i].position[0] += cx - 50, corners[i].position[1] += cy - 50;
            // The first vertex is orange and the rest blue. Flat shading gives a polygon its first
            // vertex's colour, so blue means that a piece made by cutting took another one.
            corners[i].color = i == 0 ? Vec4{1, 0.5f, 0, 1} : Vec4{0, 0, 1, 1};
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        draw(way, GL_POLYGON, corners);
        const Image filled = stage.read();
        int wrong = 0, inside = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // The polygon lies between radii 44.7 cos(pi / count) and 44.7.
                const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                const Rgba pixel = filled.window(x, y);
                // For 97 corners the edges come as close as about 44.68 to the centre. Pixels
                // between the two radii are not judged, since there the answer depends on the
                // nearest edge.
                if (r < 44.7 * std::cos(M_PI / count) - 0.01) {
                    ++inside;
                    wrong += colorDistance(pixel, {255, 128, 0, 255}) > 1;
                } else if (r > 44.71) {
                    wrong += colorDistance(pixel, kBlack) > 0;
                }
            }
        }
        // This makes sure that the loop judged a large area and did not pass for want of pixels.
        EXPECT_GT(inside, 2000);
        EXPECT_EQ(wrong, 0) << "pixels";

        // The outline: every edge drawn, so no gap along the circle in any direction.
        glClear(GL_COLOR_BUFFER_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        draw(way, GL_POLYGON, corners);
        // Filling is restored at once after the outline is drawn.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        const Image outline = stage.read();
        int gaps = 0;
        // Half a degree at radius 44.7 is about 0.39 pixels, so no pixel along the circle is
        // stepped over.
        for (int step = 0; step < 720; ++step) {
            const double angle = step * M_PI / 360;
            // Subtracting 0.5 turns a window coordinate into the index of the pixel whose centre
            // is nearest.
            const int x = std::lround(cx + 44.7 * std::cos(angle) - 0.5),
                      y = std::lround(cy + 44.7 * std::sin(angle) - 0.5);
            if (x < 0 || x >= 100 || y < 0 || y >= 100) continue;
            // A neighbour in any direction is close enough, as the straight edges and line rules
            // may move the outline by a pixel. Red above 128 accepts the orange of the first
            // vertex and refuses blue.
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px >= 0 && px < 100 && py >= 0 && py < 100 && outline.window(px, py).r > 128) near = true;
                }
            }
            gaps += !near;
        }
        EXPECT_EQ(gaps, 0) << "points of the circle with no orange outline near them";
    }
}

INSTANTIATE_TEST_SUITE_P(, LongPolygons,
                         testing::Values(LitRoad{Road::Chip, Way::Cache}, LitRoad{Road::Chip, Way::Assembly},
                                         LitRoad{Road::Chip, Way::DrawArrays}, LitRoad{Road::Generic, Way::Cache},
                                         LitRoad{Road::Generic, Way::Assembly}, LitRoad{Road::Generic, Way::Elements}),
                         [](const auto& info) {
                             return roadName(info.param.road) + wayName({info.param.way, 0});
                         });

// A zero, tiny or huge normal, with the spot and highlight at their largest exponents, lights without turning the
// colour into something that is not a number.
TEST(HomogeneousLighting, DegenerateNormalsStayFinite) {
    Stage stage;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The vertex lies straight below the light on the default spot axis, so it is inside the cone
    // and the exponent is applied.
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 128);
    glLightfv(GL_LIGHT0, GL_POSITION, Vec4{50, 50, 50, 1}.data());
    glMaterialf(GL_FRONT, GL_SHININESS, 128);
    for (bool normalize : {false, true}) {
        (normalize ? glEnable : glDisable)(GL_NORMALIZE);
        // In single precision the square of 1e-30 underflows to zero and that of 1e30 overflows to
        // infinity, so a plain length would lead to a division by zero or by infinity.
        for (const Vec3& normal : {Vec3{0, 0, 0}, Vec3{1e-30f, 0, 0}, Vec3{1e30f, 1e30f, 0}}) {
            SCOPED_TRACE(testing::Message() << "normalise " << normalize << ", normal " << normal[0]);
            glNormal3fv(normal.data());
            for (float channel : pointAt({50, 50, 0, 1}).color) {
                // A value that is not a number fails both comparisons, so the range check catches
                // it as well.
                EXPECT_TRUE(channel >= 0 && channel <= 1) << channel;
            }
        }
    }
}

// With the raster position invalid the pixel commands are ignored, feedback included, and the raster position does not
// move; pass-through markers keep their place among the records.
TEST(RasterPosition, AnInvalidOneIgnoresPixelCommandsInFeedback) {
    Stage stage;
    const GLubyte image[4] = {};
    const auto records = feedbackOf([&] {
        glRasterPos2f(10, 10);
        glPassThrough(1);
        glBitmap(1, 1, 0, 0, 5, 7, image);
        // The negative w makes the position invalid. The three pixel commands after marker 2 must
        // then leave no records.
        glRasterPos4f(10, 10, 0, -1);
        glPassThrough(2);
        glBitmap(1, 1, 0, 0, 5, 7, image);
        glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, image);
        glCopyPixels(0, 0, 1, 1, GL_COLOR);
        glPassThrough(3);
    });
    // Just the token and the marker value are kept. The bitmap record has no marker value and is
    // expected with 0.
    std::vector<std::pair<GLenum, float>> seen;
    for (const FeedbackRecord& r : records) seen.emplace_back(r.token, r.passedThrough);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<GLenum, float>>{
            {GL_PASS_THROUGH_TOKEN, 1}, {GL_BITMAP_TOKEN, 0}, {GL_PASS_THROUGH_TOKEN, 2}, {GL_PASS_THROUGH_TOKEN, 3}}));
    // The ignored glBitmap must not have moved the position or made it valid again.
    EXPECT_EQ(getInteger(GL_CURRENT_RASTER_POSITION_VALID), GL_FALSE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

}  // namespace
}  // namespace sarne::test
