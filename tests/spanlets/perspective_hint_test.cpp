// GL_PERSPECTIVE_CORRECTION_HINT: the best perspective divides at every pixel, where the fast path otherwise divides
// at every 16th and steps linearly between.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

constexpr int kSize = 256, kTexels = 32;
constexpr double kHalfWidth = 0.577, kNear = 1.5, kFar = 40, kRepeatsT = 12;

// Texel (i, j) has red i and green j, in the middle of a 5-bit step so that every display keeps them apart.
void loadCoordinateTexture() {
    std::vector<GLubyte> texels;
    for (int j = 0; j < kTexels; ++j) {
        for (int i = 0; i < kTexels; ++i) texels.insert(texels.end(), {GLubyte(i * 8 + 4), GLubyte(j * 8 + 4), 0});
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTexels, kTexels, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
}

// A floor at y = -1, turned a quarter about the line of sight so that it becomes a wall at eye x = -1 whose depth
// changes along every row.
void drawWall() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-kHalfWidth, kHalfWidth, -kHalfWidth, kHalfWidth, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(-90, 0, 0, 1);
    const double corners[][4] = {
        {-1, -kNear, 0, 0}, {1, -kNear, 2, 0}, {1, -kFar, 2, kRepeatsT}, {-1, -kFar, 0, kRepeatsT}};
    glBegin(GL_TRIANGLES);
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        const double* c = corners[corner];
        glTexCoord2d(c[2], c[3]);
        glVertex3d(c[0], -1, c[1]);
    }
    glEnd();
}

struct TexturePoint {
    double u, v;  // in texels
};

// Where the ray through window point (x, y) meets the wall, in texels; none beyond the horizon.
std::optional<TexturePoint> textureAt(double x, double y) {
    const double dx = (x / kSize * 2 - 1) * kHalfWidth, dy = (y / kSize * 2 - 1) * kHalfWidth;
    if (dx >= 0) return std::nullopt;
    const double distance = -1 / dx;  // the eye's z at the wall, negated
    const double objectX = -distance * dy;
    const double s = objectX + 1, t = (distance - kNear) / (kFar - kNear) * kRepeatsT;
    return TexturePoint{s * kTexels, t * kTexels};
}

// The smallest of a * d^2 + b * d + c for d in [0, 1].
double smallestOnSegment(double a, double b, double c) {
    const double d = a > 0 ? std::clamp(-b / (2 * a), 0.0, 1.0) : 0;
    return std::min({a * d * d + b * d + c, c, a + b + c});
}

// How far, in pixels, the nearest point that takes texel (i, j) or a repeat of it lies from the centre of pixel
// (x, y). Within a pixel the map from the window to the texture is taken as linear.
double pixelsToTexel(int x, int y, int i, int j) {
    constexpr double h = 1.0 / 1024;
    const double cx = x + 0.5, cy = y + 0.5;
    const auto centre = textureAt(cx, cy), right = textureAt(cx + h, cy), up = textureAt(cx, cy + h);
    if (!centre || !right || !up) return 1e9;
    // The inverse of the Jacobian takes a step in the texture to one on the screen.
    const double ux = (right->u - centre->u) / h, vx = (right->v - centre->v) / h;
    const double uy = (up->u - centre->u) / h, vy = (up->v - centre->v) / h;
    const double det = ux * vy - uy * vx;
    const double m[2][2] = {{vy / det, -uy / det}, {-vx / det, ux / det}};
    const auto squaredPixels = [&](double du, double dv) {
        const double px = m[0][0] * du + m[0][1] * dv, py = m[1][0] * du + m[1][1] * dv;
        return px * px + py * py;
    };
    // The repeat of the texel nearest to the centre.
    const auto nearest = [](int texel, double at) {
        return texel + kTexels * std::round((at - texel - 0.5) / kTexels);
    };
    const double u0 = nearest(i, centre->u) - centre->u, v0 = nearest(j, centre->v) - centre->v;
    if (u0 <= 0 && u0 + 1 > 0 && v0 <= 0 && v0 + 1 > 0) return 0;
    // Otherwise the nearest point lies on one of the square's sides; along a side the squared distance is quadratic.
    double best = 1e18;
    for (const auto& [from, along] : {std::pair{std::pair{u0, v0}, std::pair{1.0, 0.0}},
                                      {{u0, v0}, {0.0, 1.0}},
                                      {{u0 + 1, v0}, {0.0, 1.0}},
                                      {{u0, v0 + 1}, {1.0, 0.0}}}) {
        const double c = squaredPixels(from.first, from.second);
        const double a = squaredPixels(along.first, along.second);
        const double b = squaredPixels(from.first + along.first, from.second + along.second) - a - c;
        best = std::min(best, smallestOnSegment(a, b, c));
    }
    return std::sqrt(best);
}

// The drawn pixels whose texel lies more than a pixel from their centre's.
int farTexels(const GlWindow& window) {
    const Image picture = window.read();
    int far = 0, drawn = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgba pixel = picture.pixels[(kSize - 1 - y) * kSize + x];
            if (pixel.b != 0) continue;
            ++drawn;
            far += pixelsToTexel(x, y, pixel.r >> 3, pixel.g >> 3) > 1;
        }
    }
    EXPECT_GT(drawn, kSize * kSize / 5) << "the wall covers a good part of the window";
    return far;
}

class PerspectiveHint : public testing::TestWithParam<Road> {
protected:
    GlWindow window{GetParam(), {.width = kSize, .height = kSize}};
};

TEST_P(PerspectiveHint, NicestTakesEachPixelsOwnTexel) {
    glDisable(GL_DITHER);
    loadCoordinateTexture();
    glClearColor(0, 0, 1, 1);
    for (const GLenum hint : {GL_DONT_CARE, GL_NICEST}) {
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, hint);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawWall();
        const int far = farTexels(window);
        // The fast path's steps between exact divisions show where depth changes fastest along a row, and that
        // shows that it drew; the generic rasteriser divides at every pixel whatever the hint.
        if (hint == GL_DONT_CARE && GetParam() != Road::Generic) {
            EXPECT_GT(far, 100) << "steps of 16 pixels";
        } else {
            EXPECT_EQ(far, 0) << "under hint " << std::hex << hint;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, PerspectiveHint, testing::Values(Road::Generic, Road::Chain, Road::Integer, Road::Mmx),
                         [](const auto& info) { return roadName(info.param); });

}  // namespace
}  // namespace sarne::test
