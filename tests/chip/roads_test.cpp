// The chip against the generic rasteriser, scene by scene, in a window that is unaligned and partly covered.
#include <algorithm>
#include <cmath>

#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// The scenes place their shapes for this size, so a change here moves them against the window's
// edges.
constexpr int kWidth = 45, kHeight = 38;

// The colour goes first because glVertex takes the colour current at that moment. It stays current
// afterwards, so a scene that wants its own has to set it after calling this.
void vertex(float x, float y, float z, Rgba color) {
    glColor4ub(color.r, color.g, color.b, color.a);
    glVertex3f(x, y, z);
}

constexpr Rgba kRed{255, 30, 0, 255}, kGreen{0, 220, 60, 40}, kBlue{40, 0, 255, 160}, kWhite{255, 255, 255, 90};

// The depths run in opposite directions across the window, so the two triangles cut through each
// other and a depth test changes winner along the cut. Without one the second simply covers the
// first. The corners differ in alpha too, which gives the blending scene a varied destination.
void crossingTriangles() {
    glBegin(GL_TRIANGLES);
    vertex(2.3f, 2.1f, 0.9f, kRed), vertex(43.2f, 8.4f, -0.9f, kGreen), vertex(12.6f, 36.3f, 0.1f, kBlue);
    vertex(42.7f, 1.2f, 0.8f, kWhite), vertex(1.4f, 14.3f, -0.8f, kRed), vertex(40.1f, 35.8f, 0.3f, kGreen);
    glEnd();
}

// Every kind of polygon, folded so that both faces show; the last column reaches out of the view.
void everyKind() {
    const Rgba colors[] = {kRed, kGreen, kBlue, kWhite, kGreen, kRed, kWhite, kBlue};
    // Shapes index these lists and the colours together, so all three need the same length.
    // GL_TRIANGLES uses the first six of the eight points and drops the rest.
    const Points folded = {{1, 17}, {1, 1}, {8, 16}, {7, 2}, {4, 11}, {4, 6}, {10, 12}, {11, 5}};
    const Points convex = {{3, 1}, {8, 1}, {11, 5}, {11, 13}, {8, 17}, {3, 17}, {1, 12}, {1, 6}};
    const struct {
        GLenum mode;
        const Points& points;
        float x, y, mirror;
    } shapes[] = {
        {GL_TRIANGLE_STRIP, folded, 0, 0, 1}, {GL_QUAD_STRIP, folded, 12, 0, 1},  {GL_TRIANGLE_FAN, convex, 36, 0, -1},
        {GL_POLYGON, convex, 50, 0, -1},      {GL_QUADS, convex, 0, 19, 1},       {GL_TRIANGLES, folded, 12, 19, 1},
        {GL_POLYGON, convex, 24, 19, 1},      {GL_QUAD_STRIP, folded, 37, 19, 1},
    };
    // A mirror of -1 reverses the winding, so the same convex outline shows its other face. The
    // odd fractions keep vertices off the pixel centres, and the normals of vertices 0, 3 and 6
    // point away from those of the others, so that lighting varies within a shape. Depth stays
    // between 0 and -0.85, inside the default fog range.
    for (const auto& shape : shapes) {
        glBegin(shape.mode);
        for (size_t i = 0; i < shape.points.size(); ++i) {
            const Point p = shape.points[i];
            glNormal3f(0, 0.1f * i, i % 3 ? 0.7f : -0.7f);
            vertex(shape.x + shape.mirror * p.x + 0.13f, shape.y + p.y + 0.29f, -0.05f * p.y, colors[i]);
        }
        glEnd();
    }
}

// Lines along the axes between pixel centres, where the two roads' rules agree, and points.
void linesAndPoints() {
    glPointSize(3);
    glBegin(GL_POINTS);
    vertex(6.5f, 30.5f, -0.7f, kRed), vertex(14.5f, 30.5f, -0.2f, kBlue);
    glEnd();
    glLineWidth(3);
    glBegin(GL_LINES);
    vertex(2.5f, 4.5f, 0, kRed), vertex(42.5f, 4.5f, -0.9f, kBlue);
    vertex(38.5f, 35.5f, -0.9f, kWhite), vertex(38.5f, 9.5f, -0.1f, kGreen);
    glEnd();
}

void allPrimitives() {
    everyKind();
    linesAndPoints();
}

void light(bool twoSided) {
    const float backColor[] = {0.9f, 0.6f, 0.1f, 1};
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided);
    // Vertex colours drive the front material only. This has to come before the enable below: the
    // default is both faces, and enabling that would overwrite the back colour with the current
    // one.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, backColor);
    for (const GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL}) glEnable(capability);
}

void fog(GLenum hint, GLenum shadeModel) {
    const float color[] = {0.2f, 0.9f, 0.9f, 1};
    glFogfv(GL_FOG_COLOR, color);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // The scenes use GL_FASTEST for fog worked out at the vertices and GL_NICEST for fog worked
    // out at each fragment.
    glHint(GL_FOG_HINT, hint);
    glEnable(GL_FOG);
    glShadeModel(shadeModel);
}

// Smooth waves, so that half a texel's difference between the roads stays small; each level has its own blue.
void waves(GLenum format, GLenum minFilter, GLenum magFilter) {
    // Six levels, 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1. The chain has to reach 1 x 1, or
    // OpenGL treats the texture as incomplete under a mipmap filter. Blue falls by 45 a level,
    // from 250 to 25.
    for (int level = 0, side = 32; side > 0; ++level, side /= 2) {
        const int height = std::max(side / 2, 1);
        std::vector<Rgba> texels;
        for (int i = 0; i < side * height; ++i) {
            // Stays between 28 and 228, so no texel saturates and hides a difference.
            const auto wave = [](float phase) { return uint8_t(128 + 100 * std::sin(6.283f * phase)); };
            const float s = (i % side + 0.5f) / side, t = (i / side + 0.5f) / height;
            texels.push_back({wave(s), wave(t), uint8_t(250 - 45 * level), wave(s + 0.25f)});
        }
        glTexImage2D(GL_TEXTURE_2D, level, format, side, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glEnable(GL_TEXTURE_2D);
}

// Runs from behind the eye into the distance. The software road finds the level of detail at the vertices only, so
// mipmaps need a floor of many slices.
void floorInPerspective(int slices = 1) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is at 1 and the floor starts at distance 0, so its first fifth is clipped
    // away. The pixel projection is gone after this; anything drawn later in the scene would use
    // the frustum.
    glFrustum(-1, 1, -1, 1, 1, 20);
    glBegin(GL_QUAD_STRIP);
    // Each step adds a pair of vertices. Twelve slices make 13 pairs, a third of a texture repeat
    // apart.
    for (int i = 0; i <= slices; ++i) {
        const float away = float(i) / slices;
        for (const float side : {-1, 1})
            glTexCoord2f(0.6f * side, 4 * away), vertex(3 * side, 4.5f * away - 1.5f, -5 * away, kWhite);
    }
    glEnd();
}

// The texture coordinates run from below zero, where a repeated texture's nearest texel is found by rounding down.
void texturedRectangle(float left, float bottom, float width, float height, float repeats = 1) {
    glBegin(GL_QUADS);
    for (const auto& [s, t] : {Point{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        glTexCoord2f((s - 0.45f) * repeats, (t - 0.3f) * repeats);
        glVertex2f(left + s * width, bottom + t * height);
    }
    glEnd();
}

void blendOver() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

// A grid of small pictures, each drawn in its own state.
void tiles(int count, const std::function<void(int)>& setState, float repeats = 1) {
    // The state is set outside glBegin and glEnd, as OpenGL requires, and carries over to the next
    // tile unless setState replaces it. Four columns of 11 and four rows of 9 end at 44 x 36, so
    // sixteen tiles are as many as fit the window.
    for (int i = 0; i < count; ++i) {
        setState(i);
        texturedRectangle(1 + 11 * (i % 4), 1 + 9 * (i / 4), 10, 8, repeats);
    }
}

void environments() {
    // Decal is paired with GL_RGB and GL_RGBA only, because OpenGL leaves it undefined for the
    // other formats.
    const std::pair<GLenum, GLenum> cases[] = {
        {GL_ALPHA, GL_MODULATE},     {GL_ALPHA, GL_REPLACE},
        {GL_RGB, GL_MODULATE},       {GL_RGB, GL_DECAL},
        {GL_RGB, GL_REPLACE},        {GL_RGBA, GL_MODULATE},
        {GL_RGBA, GL_DECAL},         {GL_RGBA, GL_REPLACE},
        {GL_LUMINANCE, GL_MODULATE}, {GL_LUMINANCE, GL_REPLACE},
        {GL_INTENSITY, GL_REPLACE},  {GL_LUMINANCE_ALPHA, GL_MODULATE},
        {GL_INTENSITY, GL_MODULATE}, {GL_LUMINANCE_ALPHA, GL_REPLACE},
    };
    // Blending makes the alpha that each environment produces visible in the colours.
    blendOver();
    glColor4f(1, 0.6f, 0.3f, 0.8f);
    // With 0.3 repeats a tile's 10 x 8 pixels span 9.6 x 4.8 texels, so texels are never smaller
    // than pixels.
    tiles(
        std::size(cases),
        [&](int i) {
            waves(cases[i].first, GL_LINEAR, GL_LINEAR);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, cases[i].second);
        },
        0.3f);
}

// Twice as many texels as pixels, then four times as many: whole levels, which every filter must find.
void minificationFilters() {
    const GLenum filters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                              GL_LINEAR_MIPMAP_LINEAR};
    // The 16 x 8 rectangle shows the 32 x 16 texture at exactly level 1, with a blue of 205, and
    // the 8 x 4 one at level 2, with 160. A filter that picks the wrong level is off by 45.
    for (int i = 0; i < 4; ++i) {
        waves(GL_RGB, filters[i], GL_NEAREST);
        texturedRectangle(1 + 18 * (i % 2), 1 + 9 * (i / 2), 16, 8);
        texturedRectangle(1 + 10 * i, 30, 8, 4);
    }
}

void wrapModes() {
    waves(GL_RGB, GL_NEAREST, GL_NEAREST);
    // One axis repeats while the other clamps, then the reverse. With 1.4 repeats s runs from
    // -0.63 to 0.77 and t from -0.42 to 0.98, so both modes are tried below zero.
    for (int i = 0; i < 2; ++i) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, i ? GL_CLAMP : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, i ? GL_REPEAT : GL_CLAMP);
        texturedRectangle(1.3f, 1.3f + 18 * i, 41, 17, 1.4f);
    }
}

void palettes() {
    std::vector<Rgba> palette;
    std::vector<uint8_t> indexes;
    for (int i = 0; i < 256; ++i) palette.push_back({uint8_t(i), uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 91)});
    // Steps of 17 reach from entry 0 to entry 255, so both ends of the palette are used.
    for (int i = 0; i < 16; ++i) indexes.push_back(i * 17);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 4, 4, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indexes.data());
    glEnable(GL_TEXTURE_2D);
    blendOver();
    for (int i = 0; i < 2; ++i) {
        // Replaces the palette under the same index texture. The first picture ignores the
        // entries' alpha and is opaque; the second blends with it.
        glColorTableEXT(GL_TEXTURE_2D, i ? GL_RGBA : GL_RGB, 256, GL_RGBA, GL_UNSIGNED_BYTE, palette.data());
        texturedRectangle(2 + 21 * i, 2, 20, 32);
    }
}

void blendFactors() {
    const std::pair<GLenum, GLenum> factors[] = {
        {GL_ONE, GL_ONE},
        {GL_ZERO, GL_SRC_COLOR},
        {GL_DST_COLOR, GL_ZERO},
        {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
        {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
        {GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA},
        {GL_SRC_ALPHA_SATURATE, GL_ONE},
    };
    // The background is drawn before blending is on, so its alpha is stored as it is. The tiles'
    // colour is set afterwards, because the triangles change the current one.
    crossingTriangles();
    glEnable(GL_BLEND);
    glColor4f(0.8f, 0.3f, 0.6f, 0.3f);
    tiles(std::size(factors), [&](int i) { glBlendFunc(factors[i].first, factors[i].second); });
}

// Full and empty channels only, because an operation magnifies any difference in rounding.
void logicOps() {
    glColor3f(0, 1, 1);
    glRecti(0, 0, kWidth, kHeight);
    glColor3f(0, 0, 0);
    // Each tile lies over both a black stripe and the cyan beside it. With the yellow source,
    // green meets a destination of 0 and 1 with its bits set, and blue does so with them clear,
    // which covers all four combinations of source and destination.
    for (int i = 0; i < 4; ++i) glRecti(11 * i, 0, 11 * i + 5, kHeight);
    glEnable(GL_COLOR_LOGIC_OP);
    glColor3f(1, 1, 0);
    tiles(16, [](int i) { glLogicOp(GL_CLEAR + i); });
}

void depthFunctions() {
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLES);
    vertex(0, 0, 0.5f, kBlue), vertex(kWidth, 0, 0.5f, kBlue), vertex(0, kHeight, -0.5f, kBlue);
    glEnd();
    glDepthMask(GL_FALSE);
    glColor3f(1, 1, 0);
    // The triangle's depth crosses the tiles' 0 at y = 19. The first eight tiles lie below that
    // and the second eight, with the same functions again, above it, so each function meets both a
    // farther and a nearer triangle. Depth writes are off and the tiles leave the stored values
    // alone.
    tiles(16, [](int i) { glDepthFunc(GL_NEVER + i % 8); });
}

// Fragments that fail the alpha test must leave no depth behind.
void alphaTest() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_LESS, 0.5f);
    glColor4f(1, 0, 0, 0.6f);
    // Alpha 0.6 is not less than 0.5, so nothing here may be stored. If depth were, the tiles at
    // the same depth would fail the default GL_LESS depth test and vanish.
    glRecti(0, 0, kWidth, kHeight);
    glColor4f(0, 1, 0, 1);
    // The tiles' alpha of 1 equals the reference in the first eight and exceeds it in the rest, so
    // GL_EQUAL passes only in the first set and GL_GREATER only in the second.
    tiles(16, [](int i) { glAlphaFunc(GL_NEVER + i % 8, i < 8 ? 1 : 0.5f); });
}

// A fan whose spokes run through pixel centres: any pixel drawn twice or not at all stands out.
void sharedEdges() {
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    // Over the clear colour of 0.2, a pixel drawn once reads 0.6, one drawn twice 1.0 and one
    // missed 0.2.
    glColor3f(0.4f, 0.4f, 0.4f);
    drawPoints(GL_TRIANGLE_FAN,
               {{20.5f, 18.5f}, {4, 2}, {20.5f, 2}, {37, 2}, {37, 18.5f}, {37, 35}, {30, 35}, {4, 35}, {4, 9}, {4, 2}});
}

// Software points between the chip's clears, triangles and lines, with no validation between them.
void mixedRoads() {
    // Leaves blue current, so the shapes between the points do not take the points' yellow.
    const auto point = [](float x) {
        glColor3f(1, 1, 0);
        drawPoints(GL_POINTS, {{x, 6.5f}});
        glColor3f(0, 0, 1);
    };
    glPointSize(5);
    glEnable(GL_POINT_SMOOTH);
    point(40.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    point(5.5f);
    drawPoints(GL_QUADS, {{10, 1}, {20, 1}, {20, 12}, {10, 12}});
    point(15.5f);
    drawPoints(GL_LINES, {{21.5f, 6.5f}, {35.5f, 6.5f}});
    point(28.5f);
    drawPoints(GL_QUADS, {{1, 25}, {20, 25}, {20, 35}, {1, 35}});
    // Reads from the rectangle just drawn, so that drawing has to be finished first. The raster
    // position was never set, so the copy lands in the window's lower left corner.
    glCopyPixels(0, 24, 10, 4, GL_COLOR);
}

// At 32 bits. The outliers are pixels on a boundary that rounding decides.
constexpr Tolerance kRounding{3};
// At most four pixels may differ by more than 3 in a channel.
constexpr Tolerance kDepthTies{3, 4};
// The levels of waves() are 45 apart in blue, and a quarter of that is 11.25.
constexpr Tolerance kQuarterOfALevel{12};
// Neighbouring values of a four-bit channel are 17 apart.
constexpr Tolerance kFourBitTexels{18};

// draw runs in a new, cleared window with pixel coordinates, so it may leave any state behind. The
// name becomes part of a test's name: it has to be unique, of letters, digits and underscores.
struct Scene {
    const char* name;
    std::function<void()> draw;
    Tolerance tolerance = kRounding;
};

const Scene kScenes[] = {
    {"Depth", [] { glEnable(GL_DEPTH_TEST), crossingTriangles(), linesAndPoints(); }, kDepthTies},
    {"DepthFunctions", depthFunctions, kDepthTies},
    {"PolygonOffset",
     [] {
         glEnable(GL_DEPTH_TEST), glColor3f(1, 0, 0), glRecti(2, 2, 30, 30);
         // Both rectangles are at the same depth, so green wins the overlap only if the offset
         // brings it nearer.
         glEnable(GL_POLYGON_OFFSET_FILL), glPolygonOffset(0, -2), glColor3f(0, 1, 0), glRecti(10, 10, 40, 35);
     }},
    {"Smooth", allPrimitives},
    {"Flat", [] { glShadeModel(GL_FLAT), allPrimitives(); }},
    {"Culled", [] { glEnable(GL_CULL_FACE), light(false), everyKind(); }},
    {"FlatLit", [] { glShadeModel(GL_FLAT), light(false), allPrimitives(); }},
    {"TwoSided", [] { light(true), everyKind(); }},
    {"FlatTwoSided", [] { glShadeModel(GL_FLAT), light(true), everyKind(); }},
    {"VertexFog", [] { fog(GL_FASTEST, GL_SMOOTH), allPrimitives(); }},
    {"FlatVertexFog", [] { fog(GL_FASTEST, GL_FLAT), allPrimitives(); }},
    {"FragmentFog", [] { fog(GL_NICEST, GL_SMOOTH), allPrimitives(); }},
    {"FlatFragmentFog", [] { fog(GL_NICEST, GL_FLAT), allPrimitives(); }},
    {"Perspective", [] { waves(GL_RGB, GL_LINEAR, GL_LINEAR), floorInPerspective(); }},
    {"Mipmaps", [] { waves(GL_RGB, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR), floorInPerspective(12); }, kQuarterOfALevel},
    {"FlatTexturedFog",
     [] {
         // The floor reaches a distance of 5. The default fog end of 1 would hide most of it; with
         // 8 the far edge keeps 3/8 of its colour.
         waves(GL_RGB, GL_LINEAR, GL_LINEAR), fog(GL_FASTEST, GL_FLAT), glFogf(GL_FOG_END, 8), floorInPerspective();
     }},
    {"MinificationFilters", minificationFilters},
    {"WrapModes", wrapModes, {3, 20}},
    {"Environments", environments, kFourBitTexels},
    {"Palettes", palettes, kFourBitTexels},
    {"BlendFactors", blendFactors},
    {"LogicOps", logicOps},
    {"AlphaTest", alphaTest},
    {"Masks", [] { glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE), allPrimitives(); }},
    {"SharedEdges", sharedEdges},
    {"MixedRoads", mixedRoads},
};

Image render(Road road, WindowConfig config, const Scene& scene) {
    host::fillScreen(0);
    config.width = kWidth, config.height = kHeight, config.x = 35, config.y = 21;
    GlWindow window(road, config);
    // Covers columns 20 to 28 and rows 13 to 18 of the window. It has to stay open until the
    // picture is read, so that the drawing is clipped around it.
    const HWND above = host::createWindow(55, 34, 9, 6);
    window.usePixelCoordinates();
    glClearColor(0.2f, 0.2f, 0.2f, 0.6f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Counted from here, so that the clear above does not pass for the scene's own drawing.
    host::engine().clearCounts();
    scene.draw();
    glFlush();
    if (config.doubleBuffer) window.swap();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    const host::Engine::Counts counts = host::engine().counts();
    // Guards against an empty comparison: the chip's picture has to come from the chip and the
    // software one must not.
    EXPECT_EQ(counts.primitives() > 0, road == Road::Chip);
    EXPECT_EQ(counts.setUpTriangles > 0, road == Road::Chip && config.title == "Conform Test");

    // The margin is five pixels on each side, so drawing that strays outside the window shows up
    // as a difference.
    const Image picture = host::readScreen({30, 16, 40 + kWidth, 26 + kHeight});  // with a margin
    DestroyWindow(above);
    return picture;
}

void expectRoadsAgree(const WindowConfig& config, const Scene& scene, Tolerance more = {}) {
    const Image software = render(Road::Generic, config, scene);
    host::engine().setDeferred(true);
    const Image chip = render(Road::Chip, config, scene);
    host::engine().setDeferred(false);
    // The allowances add up: a scene's 3 and the 14 for dithering make 17, just over two five-bit
    // steps of 255 / 31.
    const Tolerance tolerance{scene.tolerance.channel + more.channel, scene.tolerance.outliers + more.outliers};
    EXPECT_TRUE(picturesMatch(chip, software, tolerance)) << scene.name << ", " << config.displayBits << " bits";
    EXPECT_EQ(host::engine().strayAccesses(), 0u);
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
}

class Roads : public testing::TestWithParam<Scene> {};

TEST_P(Roads, Agree) {
    constexpr Tolerance kTwoDitherPatterns{14};  // in all, two steps of a five-bit channel
    expectRoadsAgree({.displayBits = 16}, GetParam(), kTwoDitherPatterns);
    expectRoadsAgree({.displayBits = 32, .doubleBuffer = false}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(, Roads, testing::ValuesIn(kScenes), [](const auto& info) { return info.param.name; });

// The name has to be in the table, since the result of the search is dereferenced unchecked.
const Scene& scene(std::string_view name) { return *std::ranges::find(kScenes, name, &Scene::name); }

// This set-up places edges to a sixteenth of a pixel, and starts colours and fog up to a row early.
TEST(RoadsWithOtherSetUps, TheProcessorsSetUp) {
    const WindowConfig config{.displayBits = 32, .className = "ctkLibWClass", .title = "Conform Test"};
    const Scene fogged{"Fogged", [] {
                           // Maps depth z to z / 2 - 0.5, so the triangles' 0.9 to -0.9 becomes
                           // -0.05 to -0.95 and falls within the default fog range of 0 to 1.
                           fog(GL_NICEST, GL_SMOOTH), glTranslatef(0, 0, -0.5f), glScalef(1, 1, 0.5f),
                               crossingTriangles();
                       }};
    for (const Scene& one : {scene("Depth"), scene("Flat"), scene("Perspective"), fogged})
        expectRoadsAgree(config, one, {10, 8});
    // No extra allowance here: a shared edge has to be exact under this set-up as well.
    expectRoadsAgree(config, scene("SharedEdges"));
}

TEST(RoadsWithOtherSetUps, SingleTriangles) {
    for (const char* name : {"FlatTwoSided", "FlatVertexFog", "FlatFragmentFog"})
        expectRoadsAgree({.displayBits = 32, .className = "tkLibWClass", .title = "Fog"}, scene(name));
}

TEST(RoadsWithOtherSetUps, WithoutTheVertexCache) {
    setenv("__GL_VCACHE", "0", true);
    const Scene flatTextured{"FlatTextured", [] {
                                 waves(GL_RGB, GL_LINEAR, GL_LINEAR), glShadeModel(GL_FLAT);
                                 // The generated s is the object's x, which the texture matrix
                                 // scales by 0.02, so the window's 45 columns span 0.9 of the
                                 // texture.
                                 glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR), glEnable(GL_TEXTURE_GEN_S);
                                 glMatrixMode(GL_TEXTURE), glScalef(0.02f, 1, 1), everyKind();
                             }};
    for (const Scene& one : {scene("FlatTwoSided"), scene("VertexFog"), flatTextured})
        expectRoadsAgree({.displayBits = 32}, one);
}

TEST(RoadsWithOtherSetUps, WideDepth) {
    setenv("GLFORCEZBITS", "32", true);
    expectRoadsAgree({.displayBits = 32}, scene("Depth"));
}

}  // namespace
}  // namespace sarne::test
