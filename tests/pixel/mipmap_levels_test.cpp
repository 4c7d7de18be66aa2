// The levels of detail of mipmapped primitives in perspective, at every pixel and on every road, against OpenGL's
// bounds. The expectations come from the scene alone: each pixel's ray is cast back onto the primitive in object space,
// where the homogeneous texture coordinates are linear, and the derivatives of u and v are taken by differences there.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <span>
#include <sstream>

#include "tests/pixel/images.h"

namespace sarne::test {
namespace {

constexpr int kSide = 256;  // of the window
constexpr double kFrustumSide = 0.577, kNear = 1, kFar = 100;

// Widening 5 or 6 bits to 8 may round where repeating the top bits truncates.
constexpr int kWidening = 1;

// An implementation may take the level's logarithm in fixed point, with log2(1 + f) as f: this much astray.
constexpr double kLevelTolerance = 0.1;

// ---- The scenes, and OpenGL's bounds for each of their pixels

struct Vec3 {
    double x, y, z;

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double f) const { return {x * f, y * f, z * f}; }
    double dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

struct Corner {
    Vec3 position;  // in object space
    double s, t, q;

    // What glTexCoord4 is given, so that s / q and t / q are the corner's s and t.
    Vec3 homogeneous() const { return {s * q, t * q, q}; }
};

// The wall is the floor turned a quarter about the line of sight, glRotated(-90, 0, 0, 1).
Vec3 toEye(Vec3 p, bool wall) { return wall ? Vec3{p.y, -p.x, p.z} : p; }
Vec3 toObject(Vec3 p, bool wall) { return wall ? Vec3{-p.y, p.x, p.z} : p; }

// A window position, or u and v in texels.
struct Point2 {
    double x, y;
};

Point2 project(Vec3 eye) {
    const double perDepth = kNear / -eye.z / kFrustumSide;
    return {(eye.x * perDepth + 1) * kSide / 2, (eye.y * perDepth + 1) * kSide / 2};
}

// The eye looks along the ray through a window position.
Vec3 rayThrough(double x, double y) {
    return {(2 * x / kSide - 1) * kFrustumSide, (2 * y / kSide - 1) * kFrustumSide, -kNear};
}

// The size of a texture's level 0.
struct TextureSize {
    int width, height;

    int lastLevel() const { return std::bit_width(unsigned(std::max(width, height))) - 1; }
};

constexpr TextureSize kSmallTexture{64, 64};

// The texels of level 0 that u and v count at a point of the primitive, from its homogeneous coordinates there.
Point2 texelsOf(Vec3 homogeneous, TextureSize size) {
    return {size.width * homogeneous.x / homogeneous.z, size.height * homogeneous.y / homogeneous.z};
}

// The range of lambda that OpenGL allows, from the derivatives of u and v: log2 of the largest of them up to log2 of
// their sum. For a line the derivatives are along its length.
struct Lambdas {
    double lowest, highest;
};

Lambdas lambdasOf(const double (&derivatives)[4]) {
    double largest = 0, sum = 0;
    for (const double d : derivatives) largest = std::max(largest, std::abs(d)), sum += std::abs(d);
    return {std::log2(largest), std::log2(sum)};
}

// What a pixel of a scene may show.
struct PixelBounds {
    bool mayBeDrawn = false;
    Lambdas lambdas{INFINITY, -INFINITY};

    void allow(Lambdas more) {
        mayBeDrawn = true;
        lambdas = {std::min(lambdas.lowest, more.lowest), std::max(lambdas.highest, more.highest)};
    }
};

struct SceneBounds {
    std::vector<PixelBounds> pixels = std::vector<PixelBounds>(kSide * kSide);  // row y at y * kSide
    int leastDrawn = 0;
};

// How far a window position lies inside a convex polygon, in pixels; negative outside.
template <size_t count>
double depthInside(const Point2 (&corners)[count], double x, double y) {
    double area = 0, least = INFINITY;
    for (size_t i = 0; i < count; ++i) {
        const Point2 from = corners[i], to = corners[(i + 1) % count];
        area += from.x * to.y - to.x * from.y;
    }
    for (size_t i = 0; i < count; ++i) {
        const Point2 from = corners[i], to = corners[(i + 1) % count];
        const double side = (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
        least = std::min(least, (area < 0 ? -side : side) / std::hypot(to.x - from.x, to.y - from.y));
    }
    return least;
}

// A triangle's map from window positions to texels, through the point of the triangle that the pixel shows.
class TriangleMap {
public:
    TriangleMap(const Corner& a, const Corner& b, const Corner& c, bool wall, TextureSize size)
        : corners_{&a, &b, &c},
          normal_((b.position - a.position).cross(c.position - a.position)),
          wall_(wall),
          size_(size) {
        for (int i = 0; i < 3; ++i) window_[i] = project(toEye(corners_[i]->position, wall));
    }

    Point2 texels(double x, double y) const {
        const Vec3 ray = toObject(rayThrough(x, y), wall_);
        const Vec3 point = ray * (corners_[0]->position.dot(normal_) / ray.dot(normal_));
        Vec3 homogeneous{0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const Vec3 from = corners_[(i + 1) % 3]->position, to = corners_[(i + 2) % 3]->position;
            const double weight = (to - from).cross(point - from).dot(normal_) / normal_.dot(normal_);
            homogeneous = homogeneous + corners_[i]->homogeneous() * weight;
        }
        return texelsOf(homogeneous, size_);
    }

    Lambdas lambdasAt(double x, double y) const {
        constexpr double h = 1.0 / 64;
        const Point2 left = texels(x - h, y), right = texels(x + h, y), down = texels(x, y - h), up = texels(x, y + h);
        return lambdasOf({(right.x - left.x) / (2 * h), (up.x - down.x) / (2 * h), (right.y - left.y) / (2 * h),
                          (up.y - down.y) / (2 * h)});
    }

    double depthInside(double x, double y) const { return test::depthInside(window_, x, y); }

private:
    const Corner* corners_[3];
    Point2 window_[3];
    Vec3 normal_;
    bool wall_;
    TextureSize size_;
};

// A quadrilateral seen in perspective, drawn as two GL_TRIANGLES.
struct Quad {
    const char* name;
    bool wall;
    Corner corners[4];  // around the quad; the triangles are 0 1 2 and 0 2 3

    void draw() const {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (wall) glRotated(-90, 0, 0, 1);
        glBegin(GL_TRIANGLES);
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            const Vec3 homogeneous = corners[i].homogeneous();
            glTexCoord4d(homogeneous.x, homogeneous.y, 0, homogeneous.z);
            glVertex3d(corners[i].position.x, corners[i].position.y, corners[i].position.z);
        }
        glEnd();
    }

    // A pixel within a pixel of a triangle may take that triangle's derivatives, so one near the shared edge may take
    // either's. Those more than a pixel inside the quad must be drawn.
    SceneBounds bounds(TextureSize size) const {
        const TriangleMap maps[] = {{corners[0], corners[1], corners[2], wall, size},
                                    {corners[0], corners[2], corners[3], wall, size}};
        Point2 window[4];
        for (int i = 0; i < 4; ++i) window[i] = project(toEye(corners[i].position, wall));
        SceneBounds all;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                for (const TriangleMap& map : maps) {
                    if (map.depthInside(x + 0.5, y + 0.5) > -1) {
                        all.pixels[y * kSide + x].allow(map.lambdasAt(x + 0.5, y + 0.5));
                    }
                }
                all.leastDrawn += depthInside(window, x + 0.5, y + 0.5) > 1;
            }
        }
        return all;
    }
};

// The floor of the classic demonstration: y = -1 from z = -1.5 to z = -40, x in [-1, 1], s in [0, 2], t in [0, 12].
constexpr Corner kFloor[4] = {
    {{-1, -1, -1.5}, 0, 0, 1}, {{1, -1, -1.5}, 2, 0, 1}, {{1, -1, -40}, 2, 12, 1}, {{-1, -1, -40}, 0, 12, 1}};

// The same corners with a q of their own at each.
constexpr Corner withQ(Corner corner, double q) { return {corner.position, corner.s, corner.t, q}; }

const Quad kQuads[] = {
    {"floor", false, {kFloor[0], kFloor[1], kFloor[2], kFloor[3]}},
    {"wall", true, {kFloor[0], kFloor[1], kFloor[2], kFloor[3]}},
    {"floor with q", false, {withQ(kFloor[0], 2), withQ(kFloor[1], 1), withQ(kFloor[2], 0.25), withQ(kFloor[3], 0.5)}},
    {"wall with q", true, {withQ(kFloor[0], 0.5), withQ(kFloor[1], 3), withQ(kFloor[2], 1), withQ(kFloor[3], 0.4)}},
};

// A line seen in perspective. OpenGL's rho for a line is the length of the derivative of (u, v) along it.
struct Line {
    const char* name;
    Corner ends[2];

    void draw() const {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_LINES);
        for (const Corner& end : ends) {
            const Vec3 homogeneous = end.homogeneous();
            glTexCoord4d(homogeneous.x, homogeneous.y, 0, homogeneous.z);
            glVertex3d(end.position.x, end.position.y, end.position.z);
        }
        glEnd();
    }

    Point2 windowAt(double along) const {
        return project(ends[0].position + (ends[1].position - ends[0].position) * along);
    }

    Point2 texelsAt(double along, TextureSize size) const {
        const Vec3 from = ends[0].homogeneous(), to = ends[1].homogeneous();
        return texelsOf(from + (to - from) * along, size);
    }

    // The pixels within a pixel and a half of the line may be drawn, each with the derivatives at the point of the line
    // nearest to its centre. All but the last of its columns or rows must be.
    SceneBounds bounds(TextureSize size) const {
        const Point2 first = windowAt(0), last = windowAt(1);
        const double dx = last.x - first.x, dy = last.y - first.y, length = std::hypot(dx, dy);
        const auto alongWindow = [&](double along) {
            const Point2 at = windowAt(along);
            return ((at.x - first.x) * dx + (at.y - first.y) * dy) / length;
        };
        SceneBounds all;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double along = ((x + 0.5 - first.x) * dx + (y + 0.5 - first.y) * dy) / length;
                const double aside = std::abs((x + 0.5 - first.x) * dy - (y + 0.5 - first.y) * dx) / length;
                if (aside > 1.5 || along < -2 || along > length + 2) continue;
                // The point of the line that the window shows there, by bisection: the map is monotonic in front of
                // the eye.
                double low = -0.02, high = 1.02;
                for (int i = 0; i < 60; ++i) (alongWindow((low + high) / 2) < along ? low : high) = (low + high) / 2;
                constexpr double h = 1e-6;
                const Point2 before = texelsAt(low - h, size), after = texelsAt(low + h, size);
                const double pixels = alongWindow(low + h) - alongWindow(low - h);
                all.pixels[y * kSide + x].allow(
                    lambdasOf({(after.x - before.x) / pixels, (after.y - before.y) / pixels, 0, 0}));
            }
        }
        all.leastDrawn = int(std::max(std::abs(dx), std::abs(dy))) - 1;
        return all;
    }
};

// The floor with an eighth of its texture coordinates: a texture of 512 shows the levels there that one of 64 shows on
// the floor, magnified near the eye.
constexpr Corner eighth(Corner corner) { return {corner.position, corner.s / 8, corner.t / 8, corner.q}; }
const Quad kNearFloor{"floor, an eighth of the coordinates",
                      false,
                      {eighth(kFloor[0]), eighth(kFloor[1]), eighth(kFloor[2]), eighth(kFloor[3])}};

// Along the floor's middle, across it, and across it with q ten times larger at one end than at the other.
const Line kLines[] = {
    {"receding", {{{0.3, -1, -1.8}, 0.3, 0, 1}, {{0.3, -1, -30}, 0.3, 6, 1}}},
    {"oblique", {{{-0.8, -1, -2}, 0, 0, 1}, {{0.9, -1, -25}, 3, 4, 1}}},
    {"across with q", {{{-0.9, -1, -3}, 0, 0.2, 1}, {{0.9, -1, -3}, 4, 0.2, 10}}},
    // Along the floor, on the window's diagonal, with only t changing: the sum of the derivatives allows nothing above
    // the largest.
    {"diagonal", {{{1, -1, -2.2}, 2, 0, 1}, {{1, -1, -30}, 2, 12, 1}}},
};

// ---- What the pixels show

// A texture with a colour for each level. Of n levels after level 0, level k has green k (63 / n) of 63 and red
// 31 - k (31 / n) of 31, which 5-6-5 keeps, so a blend of two levels tells lambda.
class LevelColors {
public:
    explicit LevelColors(TextureSize size) : size_(size), last_(size.lastLevel()) {}

    int lastLevel() const { return last_; }

    Rgba of(int level) const {
        const int green = 63 / last_ * level, red = 31 - 31 / last_ * level;
        return {uint8_t(red << 3 | red >> 2), uint8_t(green << 2 | green >> 4), 255, 255};
    }

    // Between the greens of two levels, lambda goes in proportion.
    double shownLambda(Rgba color) const {
        int below = 0;
        while (below + 1 < last_ && of(below + 1).g <= color.g) ++below;
        const int from = of(below).g, to = of(below + 1).g;
        return below + double(color.g - from) / (to - from);
    }

    Rgba atLambda(double lambda) const {
        const int below = std::clamp(int(std::floor(lambda)), 0, last_), above = std::min(below + 1, last_);
        const double f = std::clamp(lambda - below, 0.0, 1.0);
        const Rgba a = of(below), b = of(above);
        const auto mix = [f](uint8_t from, uint8_t to) { return uint8_t(std::lround(from + f * (to - from))); };
        return {mix(a.r, b.r), mix(a.g, b.g), 255, 255};
    }

    void load() const {
        for (int level = 0; level <= last_; ++level) {
            solidLevel(level, std::max(size_.width >> level, 1), std::max(size_.height >> level, 1), of(level));
        }
    }

private:
    TextureSize size_;
    int last_;
};

bool isDrawn(Rgba color) { return color.b > 128; }

struct Filter {
    const char* name;
    GLenum min, mag;
    bool blendsLevels;

    // OpenGL's change-over from magnification: 0.5 where a linear magnification meets nearest-texel mipmaps.
    double crossover() const {
        return mag == GL_LINEAR && (min == GL_NEAREST_MIPMAP_NEAREST || min == GL_NEAREST_MIPMAP_LINEAR) ? 0.5 : 0;
    }

    // The lambda that a pixel shows when OpenGL's lambda is `lambda`: magnified pixels show level 0, and the nearest
    // level filters take the level nearest to it.
    double shown(double lambda, int lastLevel) const {
        if (lambda <= crossover()) return 0;
        const double clamped = std::clamp(lambda, 0.0, double(lastLevel));
        return blendsLevels ? clamped : std::min(std::ceil(clamped - 0.5), double(lastLevel));
    }
};

constexpr Filter kFilters[] = {
    {"GL_NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, false},
    {"GL_LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, false},
    {"GL_LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
};

// The filters that a texture starts with, and another pair whose change-over from magnification comes half a level
// late.
constexpr Filter kLateChangeOverFilters[] = {
    {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, true},
    {"GL_NEAREST_MIPMAP_NEAREST with GL_LINEAR", GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, false},
};

// What a picture is held to: OpenGL's levels for the texture and filter, shown on a display of some depth. Where
// OpenGL asks for a level below `lowestLevel`, in whole or in part of a blend, that level must be shown instead.
struct Sampling {
    const LevelColors& levels;
    const Filter& filter;
    int displayBits;
    int lowestLevel = 0;

    double shown(double lambda) const {
        return std::max(filter.shown(lambda, levels.lastLevel()), double(lowestLevel));
    }
};

// Compares a picture with the bounds, and returns how many of its pixels were magnified. A failure writes the picture,
// and beside it the same with each stray pixel in the colour of the nearest level that it may show.
int expectWithinBounds(const Image& picture, const SceneBounds& bounds, const Sampling& sampling,
                       const std::string& what) {
    const Filter& filter = sampling.filter;
    const int displayBits = sampling.displayBits;
    const LevelColors& levels = sampling.levels;
    // How far a blend of two levels may stray in the display's green.
    const double measured = filter.blendsLevels ? (displayBits == 16 ? 0.2 : 0.075) : 0.05;
    Image expected = picture;
    int drawn = 0, stray = 0, outside = 0, magnified = 0;
    std::ostringstream first;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const PixelBounds& pixel = bounds.pixels[y * kSide + x];
            const Rgba color = picture.window(x, y);
            if (!isDrawn(color)) continue;
            ++drawn;
            if (!pixel.mayBeDrawn) {
                ++outside;
                continue;
            }
            const double lowest = sampling.shown(pixel.lambdas.lowest - kLevelTolerance);
            const double highest = sampling.shown(pixel.lambdas.highest + kLevelTolerance);
            const double shown = levels.shownLambda(color);
            const bool isMagnified = pixel.lambdas.highest + kLevelTolerance < 0;
            magnified += isMagnified;
            const bool within = isMagnified
                                    ? colorDistance(color, levels.of(sampling.lowestLevel)) <= kWidening
                                    : shown >= lowest - measured && shown <= highest + measured &&
                                          (filter.blendsLevels || std::abs(shown - std::round(shown)) <= measured);
            if (within) continue;
            expected.window(x, y) = levels.atLambda(std::clamp(shown, lowest, highest));
            if (stray++ == 0) {
                first << "at (" << x << ", " << y << "): level " << shown << ", allowed " << lowest + 0.0 << " to "
                      << highest + 0.0 << " (lambda " << pixel.lambdas.lowest << " to " << pixel.lambdas.highest << ")";
            }
        }
    }
    SCOPED_TRACE(what);
    EXPECT_EQ(stray, 0) << stray << " of " << drawn << " pixels use a level outside what OpenGL 1.1 allows; "
                        << first.str();
    if (stray) {
        EXPECT_TRUE(picturesMatch(picture, expected));
    }
    EXPECT_GE(drawn, bounds.leastDrawn) << "pixels are missing";
    EXPECT_EQ(outside, 0) << "pixels are drawn outside";
    return magnified;
}

// ---- The roads

class MipmapLevels : public testing::TestWithParam<Course> {
protected:
    const Course& course = GetParam();

    WindowConfig config() const { return {.width = kSide, .height = kSide, .displayBits = course.displayBits}; }

    // The window's projection, a texture with one colour for each level, and the filters.
    void setUp(const Filter& filter, const LevelColors& levels = LevelColors(kSmallTexture)) const {
        glViewport(0, 0, kSide, kSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-kFrustumSide, kFrustumSide, -kFrustumSide, kFrustumSide, kNear, kFar);
        glDisable(GL_DITHER);
        levels.load();
        const float border[] = {0.2f, 0.4f, 0.6f, 1};
        if (course.borderColor) glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        useFilters(filter.min, filter.mag);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
    }

    // Returns how many magnified pixels were drawn.
    template <class Primitive>
    int expectEachWithinBounds(const GlWindow& window, const Primitive& primitive, TextureSize size = kSmallTexture,
                               int lowestLevel = 0, std::span<const Filter> filters = kFilters) const {
        const SceneBounds bounds = primitive.bounds(size);
        const LevelColors levels(size);
        int magnified = 0;
        for (const Filter& filter : filters) {
            setUp(filter, levels);
            glClear(GL_COLOR_BUFFER_BIT);
            primitive.draw();
            std::ostringstream what;
            what << primitive.name << ", " << size.width << " x " << size.height << ", " << filter.name;
            magnified += expectWithinBounds(window.read(), bounds, {levels, filter, course.displayBits, lowestLevel},
                                            what.str());
        }
        return magnified;
    }
};

class RecedingTriangles : public MipmapLevels {};

TEST_P(RecedingTriangles, TakeLevelsWithinOpenGLsBounds) {
    // With the fast path's fill blanked, only the fast path's triangles go missing.
    const Image blanked = drawInChild([&] {
        setenv("__GL_NULL_TRIANGLE_FILL", "1", true);
        const GlWindow window(course.road, config());
        setUp(kFilters[0]);
        kQuads[0].draw();
        return window.read();
    });
    EXPECT_EQ(std::ranges::none_of(blanked.pixels, isDrawn), course.fastPath);

    const GlWindow window(course.road, config());
    host::engine().clearCounts();
    int magnified = 0;
    for (const Quad& quad : kQuads) magnified += expectEachWithinBounds(window, quad);
    // The best perspective divides at every pixel on the fast path, by a way of its own.
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    for (const Quad& quad : {kQuads[1], kQuads[3]}) magnified += expectEachWithinBounds(window, quad);
    EXPECT_GT(magnified, 0) << "no pixel put the change-over to magnification to the test";
    EXPECT_EQ(host::engine().counts().triangles > 0, course.road == Road::Chip && !course.borderColor);
}

INSTANTIATE_TEST_SUITE_P(, RecedingTriangles,
                         testing::Values(Course{"Chip", Road::Chip, 16, false, false},
                                         Course{"ChipInSoftware16", Road::Chip, 16, true, true},
                                         Course{"ChipInSoftware32", Road::Chip, 32, true, false},
                                         Course{"Generic16", Road::Generic, 16, false, false},
                                         Course{"Generic32", Road::Generic, 32, false, false},
                                         Course{"Chain", Road::Chain, 16, false, true},
                                         Course{"Integer", Road::Integer, 16, false, true},
                                         Course{"Mmx", Road::Mmx, 16, false, true}),
                         courseName);

// The chip takes 256 texels a side at most. It is given a mipmapped texture of 512 from level 1 on, unhalved, as its
// level 0, so it cannot show level 0: where OpenGL asks for level 0, alone or blended with level 1, the chip must show
// level 1, and nothing else may stray from OpenGL's bounds.
class LargeTextures : public MipmapLevels {};

TEST_P(LargeTextures, TakeLevelsWithinOpenGLsBounds) {
    const GlWindow window(course.road, config());
    const int lowestLevel = course.road == Road::Chip ? 1 : 0;
    int magnified = 0;
    for (const TextureSize size : {TextureSize{512, 512}, {512, 256}, {256, 512}}) {
        host::engine().clearCounts();
        for (const Quad& quad : {kQuads[0], kQuads[1], kNearFloor}) {
            magnified += expectEachWithinBounds(window, quad, size, lowestLevel);
        }
        magnified += expectEachWithinBounds(window, kNearFloor, size, lowestLevel, kLateChangeOverFilters);
        EXPECT_EQ(host::engine().counts().triangles > 0, course.road == Road::Chip)
            << size.width << " x " << size.height;
    }
    EXPECT_GT(magnified, 0) << "no pixel asked for level 0";
}

INSTANTIATE_TEST_SUITE_P(, LargeTextures,
                         testing::Values(Course{"Chip16", Road::Chip, 16, false, false},
                                         Course{"Chip32", Road::Chip, 32, false, false},
                                         Course{"Generic16", Road::Generic, 16, false, false}),
                         courseName);

class RecedingLines : public MipmapLevels {};

TEST_P(RecedingLines, TakeLevelsWithinOpenGLsBounds) {
    const GlWindow window(course.road, config());
    host::engine().clearCounts();
    int magnified = 0;
    for (const Line& line : kLines) magnified += expectEachWithinBounds(window, line);
    EXPECT_GT(magnified, 0) << "no pixel put the change-over to magnification to the test";
    EXPECT_EQ(host::engine().counts().lines, 0) << "the chip's level of detail suits no diagonal line";
}

// Lines whose level of detail matters go to the generic rasteriser on every road.
INSTANTIATE_TEST_SUITE_P(, RecedingLines,
                         testing::Values(Course{"Chip", Road::Chip, 16, false, false},
                                         Course{"ChipInSoftware16", Road::Chip, 16, true, false},
                                         Course{"Generic16", Road::Generic, 16, false, false},
                                         Course{"Generic32", Road::Generic, 32, false, false}),
                         courseName);

}  // namespace
}  // namespace sarne::test
