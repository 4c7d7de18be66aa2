// Whether any road of the software triangles writes outside the window when the viewport fills it. With the viewport
// inside the window the fast path leaves its clip spanlet out, and the generated loops have no clipping of their own,
// so only the view volume and the fill rule keep the pixels inside. The screen's pixels around the window serve as
// guards, with the window in its middle and in two of its corners, where a stray pixel would wrap to another row or
// land behind the screen.
#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "tests/support/gl_window.h"
#include "tests/support/random_run.h"

namespace sarne::test {
namespace {

// In window pixels with a depth from -1 to 1 under the orthographic projection, or in eye space under the frustum.
struct Corner {
    float x, y, z = 0;
};
using Triangle = std::array<Corner, 3>;

// Triangles whose edges lie on the window's edges, a hair beyond them, or just past the half pixel that would reach
// the next pixel centre; fans whose corners lie on the edges; slivers along them; and random triangles that the view
// volume cuts back.
std::vector<Triangle> edgeTriangles(float w, float h) {
    std::vector<Triangle> triangles;
    const auto quad = [&](Corner a, Corner b, Corner c, Corner d) {
        triangles.push_back({a, b, c});
        triangles.push_back({a, c, d});
    };
    for (const float d : {0.0f, 1e-5f, 1 / 64.0f, 0.03125f, 0.49f, 0.5f, 0.51f, 1.0f, 3.7f, 1000.0f}) {
        quad({-d, -d}, {w + d, -d}, {w + d, h + d}, {-d, h + d});
    }

    // Each side as a start, a direction along it and the outward normal.
    const struct {
        Corner start, along, out;
        float length;
    } sides[] = {
        {{0, 0}, {1, 0}, {0, -1}, w},
        {{w, 0}, {0, 1}, {1, 0}, h},
        {{w, h}, {-1, 0}, {0, 1}, w},
        {{0, h}, {0, -1}, {-1, 0}, h},
    };
    const auto onSide = [](const auto& side, float t, float beyond) {
        return Corner{side.start.x + side.along.x * t + side.out.x * beyond,
                      side.start.y + side.along.y * t + side.out.y * beyond};
    };
    const Corner middle{w / 2 + 0.3f, h / 2 - 0.2f};
    for (const auto& side : sides) {
        for (const float beyond : {0.0f, 1e-4f, 0.25f}) {
            for (float t = 0; t < side.length; t += 2.7f) {
                triangles.push_back(
                    {middle, onSide(side, t, beyond), onSide(side, std::min(t + 2.7f, side.length), beyond)});
            }
        }
        for (const float thickness : {1 / 64.0f, 0.3f, 1.0f, 2.5f}) {
            for (const float beyond : {0.0f, 1e-4f}) {
                const Corner a = onSide(side, 0, beyond), b = onSide(side, side.length, beyond);
                triangles.push_back({a, b, onSide(side, side.length, -thickness)});
                triangles.push_back({a, onSide(side, 0, -thickness), b});
            }
        }
    }

    std::mt19937 random = seededEngine(11);
    const auto coordinate = [&](float size) {
        switch (random() % 4) {
        case 0: return std::uniform_real_distribution<float>(-0.3f * size, 1.3f * size)(random);
        case 1: return random() % 2 ? 0.0f : size;
        default: return (random() % 2 ? 0.0f : size) + std::uniform_real_distribution<float>(-1.5f, 1.5f)(random);
        }
    };
    for (int i = 0; i < 400; ++i) {
        Triangle triangle;
        for (Corner& corner : triangle) corner = {coordinate(w), coordinate(h)};
        triangles.push_back(triangle);
    }
    std::uniform_real_distribution<float> depth(-0.99f, 0.99f);
    for (Triangle& triangle : triangles) {
        for (Corner& corner : triangle) corner.z = depth(random);
    }
    return triangles;
}

// Under a frustum from 1 to 100 whose sides leave at 45 degrees, corners near its sides and beyond its planes, so
// that clipping makes new corners at a w other than 1.
std::vector<Triangle> eyeTriangles() {
    std::mt19937 random = seededEngine(3);
    std::uniform_real_distribution<float> distance(0.5f, 130), across(-1.2f, 1.2f), nudge(-1e-3f, 1e-3f);
    const auto coordinate = [&](float z) {
        return z * (random() % 2 ? across(random) : (random() % 2 ? 1 : -1) + nudge(random));
    };
    std::vector<Triangle> triangles;
    for (int i = 0; i < 150; ++i) {
        Triangle triangle;
        for (Corner& corner : triangle) {
            const float z = distance(random);
            corner = {coordinate(z), coordinate(z), -z};
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

void useFrustum() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void draw(const std::vector<Triangle>& triangles, bool smooth) {
    std::mt19937 random = seededEngine(5);
    glBegin(GL_TRIANGLES);
    for (const Triangle& triangle : triangles) {
        for (const Corner& corner : triangle) {
            if (smooth) glColor3ub(random(), random(), random());
            glVertex3f(corner.x, corner.y, corner.z);
        }
    }
    glEnd();
    glFinish();
}

struct FastRoad {
    std::string name;
    Road road;
    const char* option = nullptr;
};

class WindowEdges : public testing::TestWithParam<FastRoad> {};

// The pixels of the screen outside the window that differ between two pictures of it, as window columns and rows.
std::vector<std::pair<int, int>> strayPixels(const Image& before, const Image& after, const RECT& window) {
    std::vector<std::pair<int, int>> stray;
    for (int row = 0; row < after.height; ++row) {
        for (int x = 0; x < after.width; ++x) {
            const bool inside = x >= window.left && x < window.right && row >= window.top && row < window.bottom;
            if (!inside && after.at(x, row) != before.at(x, row)) stray.emplace_back(x - window.left, row - window.top);
        }
    }
    return stray;
}

TEST_P(WindowEdges, NoTriangleWritesOutsideTheWindow) {
    selectRoad(GetParam().road);
    if (GetParam().option) setenv(GetParam().option, "1", true);
    for (const WindowConfig& config :
         {WindowConfig{.width = 61, .height = 47, .x = 101, .y = 77, .doubleBuffer = false},
          WindowConfig{.width = 64, .height = 40, .x = 736, .y = 560, .doubleBuffer = false},
          WindowConfig{.width = 53, .height = 35, .x = 0, .y = 0, .doubleBuffer = false}}) {
        const GlWindow window(config);
        const RECT area = window.screenArea();
        const struct {
            const char* name;
            std::vector<Triangle> triangles;
            std::function<void()> project;
        } projections[] = {
            {"orthographic", edgeTriangles(config.width, config.height), [&] { window.usePixelCoordinates(); }},
            {"perspective", eyeTriangles(), useFrustum},
        };
        // Flat colour has a fill of its own in the generated loops, depth has the general pixel loop, and blending the
        // loop of MMX processors or a chain.
        const struct {
            const char* name;
            bool smooth;
            std::function<void()> setUp;
        } states[] = {
            {"flat", false, [] {}},
            {"smooth with depth", true, [] { glEnable(GL_DEPTH_TEST); }},
            {"blended", true,
             [] { glDisable(GL_DEPTH_TEST), glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }},
        };
        for (const auto& [projection, triangles, project] : projections)
            for (const auto& [name, smooth, setUp] : states) {
                SCOPED_TRACE(testing::Message()
                             << "window at " << config.x << ", " << config.y << ", " << projection << ", " << name);
                project();
                glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
                setUp();
                host::fillScreen(0x5AA5);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                const Image before = host::readScreen(host::screenRect());
                glColor3f(1, 1, 1);
                draw(triangles, smooth);
                const Image after = host::readScreen(host::screenRect());
                EXPECT_EQ(host::engine().counts().primitives(), 0);

                const Image inside = window.shown();
                EXPECT_GT(std::ranges::count_if(inside.pixels,
                                                [&](Rgba pixel) { return pixel != before.at(area.left, area.top); }),
                          inside.pixels.size() * 9 / 10)
                    << "the window is hardly covered";
                EXPECT_TRUE(host::videoMemoryGuardsIntact());
                const auto stray = strayPixels(before, after, area);
                if (stray.empty()) continue;
                ADD_FAILURE() << stray.size() << " pixels outside the window were written, the first at column "
                              << stray[0].first << ", row " << stray[0].second;
                // Name the first few triangles that write next to the window.
                constexpr int kMargin = 16;
                const RECT screen = host::screenRect();
                const RECT around{std::max(area.left - kMargin, screen.left), std::max(area.top - kMargin, screen.top),
                                  std::min(area.right + kMargin, screen.right),
                                  std::min(area.bottom + kMargin, screen.bottom)};
                const RECT windowInside{area.left - around.left, area.top - around.top, area.right - around.left,
                                        area.bottom - around.top};
                int named = 0;
                for (size_t i = 0; i < triangles.size() && named < 5; ++i) {
                    const Triangle& triangle = triangles[i];
                    host::fillScreen(0x5AA5);
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    const Image cleared = host::readScreen(around);
                    draw({triangle}, smooth);
                    const auto stray = strayPixels(cleared, host::readScreen(around), windowInside);
                    if (stray.empty()) continue;
                    ++named;
                    ADD_FAILURE() << "triangle " << i << " (" << triangle[0].x << ", " << triangle[0].y << ", "
                                  << triangle[0].z << ") (" << triangle[1].x << ", " << triangle[1].y << ", "
                                  << triangle[1].z << ") (" << triangle[2].x << ", " << triangle[2].y << ", "
                                  << triangle[2].z << ") writes " << stray.size()
                                  << " pixels outside, the first at column " << stray[0].first << ", row "
                                  << stray[0].second;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowEdges,
                         testing::Values(FastRoad{"Generic", Road::Generic}, FastRoad{"Integer", Road::Integer},
                                         FastRoad{"Mmx", Road::Mmx}, FastRoad{"Chain", Road::Chain},
                                         FastRoad{"GenericSetup", Road::Integer, "__GL_GENERIC_SETUP"},
                                         FastRoad{"GenericStore", Road::Integer, "__GL_GENERIC_STORE"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sarne::test
