// Rasterisation and the fragment operations, held on every road to the rules that any application may count on.
#include <cmath>
#include <random>

#include "tests/raster/canvas.h"

namespace sarne::test {
namespace {

struct RoadCase {
    Road road;
    int displayBits;
    bool compiledSetup = true;  // the fast path sets triangles up with generated code, or else with its own C++

    std::string name() const { return roadName(road) + std::to_string(displayBits) + (compiledSetup ? "" : "Setup"); }
};

constexpr RoadCase kRoads[] = {{Road::Chip, 16},  {Road::Chip, 32},    {Road::Generic, 16}, {Road::Generic, 32},
                               {Road::Chain, 16}, {Road::Integer, 16}, {Road::Mmx, 16},     {Road::Chain, 16, false}};

WindowConfig configure(const RoadCase& c) {
    if (!c.compiledSetup) setenv("__GL_GENERIC_SETUP", "1", true);
    return {.width = 64, .height = 64, .displayBits = c.displayBits};
}

class OutsideRules : public testing::TestWithParam<RoadCase> {
protected:
    const Canvas canvas{configure(GetParam()), GetParam().road};

    // Adds one level of red for each fragment.
    void countHits() const {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        canvas.setLevels(1, 0, 0, 0);
    }
    Grid<int> hits() const {
        const Grid<Levels> colors = canvas.colors();
        Grid<int> grid{colors.width, colors.height, {}};
        for (const Levels& color : colors.values) grid.values.push_back(color[0]);
        return grid;
    }
};

// A fan around a point inside a box, with steps along the edge from a 256th of a pixel to many pixels, and repeated
// corners that make empty triangles: each pixel whose centre is inside is drawn once.
TEST_P(OutsideRules, AFanOfSliversDrawsEachPixelOnce) {
    countHits();
    std::mt19937 random(5);
    for (const Point centre : {Point{30.3, 27.7}, {32.5, 32.5}, {4.5, 59.5}}) {
        clearAll();
        std::vector<Point> edge;
        const Point corners[] = {{4.25, 4.25}, {59.75, 4.25}, {59.75, 59.75}, {4.25, 59.75}};
        for (int side = 0; side < 4; ++side) {
            const Point a = corners[side], b = corners[(side + 1) % 4];
            for (double t = 0; t < 1;) {
                edge.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                if (random() % 5 == 0) edge.push_back(edge.back());
                t += random() % 3 == 0 ? (1 + random() % 4) / 256.0 / 55.5 : (1 + random() % 700) / 100.0 / 55.5;
            }
        }
        edge.push_back(edge.front());
        glBegin(GL_TRIANGLE_FAN);
        vertex(centre);
        for (const Point& p : edge) vertex(p);
        glEnd();
        const Grid<int> count = hits();
        forEachPixel(canvas, [&](int x, int row) {
            const bool inside = x >= 4 && x <= 59 && row >= 4 && row <= 59;
            ASSERT_EQ(count.at(x, row), inside ? 1 : 0) << x << ", " << row << " around " << centre.x;
        });
    }
}

// Two triangles far larger than the window meet on a diagonal through it.
TEST_P(OutsideRules, HugeTrianglesSharingAnEdgeDrawEachPixelOnce) {
    countHits();
    for (const double reach : {1e3, 1e5, 1e7}) {
        clearAll();
        draw(GL_TRIANGLES, {{-reach, -reach * 0.9},
                            {reach, reach * 1.1},
                            {-reach, reach},
                            {-reach, -reach * 0.9},
                            {reach, -reach},
                            {reach, reach * 1.1}});
        const Grid<int> count = hits();
        forEachPixel(canvas,
                     [&](int x, int row) { ASSERT_EQ(count.at(x, row), 1) << x << ", " << row << " " << reach; });
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, OutsideRules, testing::ValuesIn(kRoads),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace sarne::test
