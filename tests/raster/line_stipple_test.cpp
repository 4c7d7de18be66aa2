// The line stipple on every road: it runs on along a strip, a loop and a polygon's outline, however the driver cuts
// them into pieces, and starts again with each independent line.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/raster/canvas.h"
#include "tests/support/feedback.h"

namespace sarne::test {
namespace {

constexpr GLushort kPattern = 0x3AF1;  // no rotation of it is the same pattern, so a restart shows

struct Vertex2 {
    double x, y;
};
using Path = std::vector<Vertex2>;

// Through the vertex commands, the arrays, or a display list.
enum class Source { kImmediate, kDrawArrays, kDrawElements, kList };
constexpr Source kSources[] = {Source::kImmediate, Source::kDrawArrays, Source::kDrawElements, Source::kList};
const char* sourceName(Source source) {
    constexpr const char* kNames[] = {"immediate", "glDrawArrays", "glDrawElements", "list"};
    return kNames[static_cast<int>(source)];
}

void submit(Source source, GLenum mode, const Path& path) {
    std::vector<GLfloat> coordinates;
    for (const Vertex2& v : path) coordinates.insert(coordinates.end(), {GLfloat(v.x), GLfloat(v.y)});
    const auto immediate = [&] {
        glBegin(mode);
        for (const Vertex2& v : path) glVertex2d(v.x, v.y);
        glEnd();
    };
    switch (source) {
    case Source::kImmediate: return immediate();
    case Source::kDrawArrays:
    case Source::kDrawElements: {
        glVertexPointer(2, GL_FLOAT, 0, coordinates.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        std::vector<GLuint> indices(path.size());
        for (GLuint i = 0; i < indices.size(); ++i) indices[i] = i;
        if (source == Source::kDrawArrays) glDrawArrays(mode, 0, GLsizei(path.size()));
        if (source == Source::kDrawElements)
            glDrawElements(mode, GLsizei(path.size()), GL_UNSIGNED_INT, indices.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    case Source::kList:
        glNewList(1, GL_COMPILE);
        immediate();
        glEndList();
        glCallList(1);
        glDeleteLists(1, 1);
        return;
    }
}

// The pixels of a segment from one pixel centre to another, along an axis or a diagonal, in the order drawn: the
// first pixel and not the last.
std::vector<Pixel> segmentPixels(Vertex2 from, Vertex2 to) {
    const int x0 = int(from.x), y0 = int(from.y), dx = int(to.x) - x0, dy = int(to.y) - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    std::vector<Pixel> pixels;
    for (int i = 0; i < steps; ++i) pixels.push_back({x0 + dx / steps * i, y0 + dy / steps * i});
    return pixels;
}

// OpenGL's rule: the counter starts at 0 with each line, and pixel k of the line is drawn when bit (k / factor) mod 16
// of the pattern is set. A strip, a loop and a polygon's outline are one line; GL_LINES makes each pair one.
PixelSet stippled(GLenum mode, const Path& path, int factor) {
    std::vector<std::vector<Pixel>> lines;
    const auto add = [&](size_t a, size_t b) {
        const std::vector<Pixel> pixels = segmentPixels(path[a], path[b]);
        lines.back().insert(lines.back().end(), pixels.begin(), pixels.end());
    };
    if (mode != GL_LINES) lines.emplace_back();
    for (size_t i = 1; i < path.size(); i += mode == GL_LINES ? 2 : 1) {
        if (mode == GL_LINES) lines.emplace_back();
        add(i - 1, i);
    }
    if (mode == GL_LINE_LOOP || mode == GL_POLYGON) add(path.size() - 1, 0);
    PixelSet drawn;
    for (const auto& line : lines) {
        for (size_t k = 0; k < line.size(); ++k) {
            if (kPattern >> (k / factor % 16) & 1) drawn.insert(line[k]);
        }
    }
    return drawn;
}

// Along row 2, one pixel apart.
Path longStrip(int vertices) {
    Path path;
    for (int i = 0; i < vertices; ++i) path.push_back({i + 0.5, 2.5});
    return path;
}

// A box whose top edge is cut into one-pixel pieces: a convex polygon, and drawn from its lower left corner, its fan
// has no empty triangle.
Path longBox(int vertices) {
    Path path = {{0.5, 6.5}};
    for (int i = 0; i < vertices - 2; ++i) path.push_back({i + 0.5, 2.5});
    path.push_back({vertices - 2.5, 6.5});
    return path;
}

// Its last segment is clipped, which changes nothing of the pattern before the window's edge.
Path leavingStrip() {
    Path path = longStrip(300);
    path.push_back({700.5, 2.5});
    return path;
}

PixelSet inside(const PixelSet& pixels, int width, int height) {
    PixelSet kept;
    for (const Pixel& p : pixels) {
        if (p.first < width && p.second < height) kept.insert(p);
    }
    return kept;
}

const Path kShortStrip = {{0.5, 2.5}, {12.5, 2.5}, {40.5, 2.5}};
const Path kTriangle = {{0.5, 2.5}, {20.5, 2.5}, {20.5, 22.5}};
const Path kLines = {{0.5, 2.5}, {12.5, 2.5}, {12.5, 2.5}, {40.5, 2.5}, {40.5, 4.5}, {500.5, 4.5}};

struct Shape {
    const char* name;
    GLenum mode;
    Path path;
    int width = 1;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> kShapes = {
        {"short strip", GL_LINE_STRIP, kShortStrip},
        {"long strip", GL_LINE_STRIP, longStrip(500)},
        {"short loop", GL_LINE_LOOP, kTriangle},
        {"long loop", GL_LINE_LOOP, longBox(500)},
        {"short outline", GL_POLYGON, kTriangle},
        {"long outline", GL_POLYGON, longBox(500)},
        {"independent lines", GL_LINES, kLines},
        {"many independent lines", GL_LINES, longStrip(500)},
        {"strip leaving the window", GL_LINE_STRIP, leavingStrip()},
    };
    return kShapes;
}

struct Setting {
    Road road;
    int displayBits;
    bool cache;
};

std::string settingName(const testing::TestParamInfo<Setting>& info) {
    return roadName(info.param.road) + std::to_string(info.param.displayBits) +
           (info.param.cache ? "Cached" : "Direct");
}

class LineStipple : public testing::TestWithParam<Setting> {
protected:
    // The driver reads the switch when it makes the context.
    static WindowConfig prepared(const Setting& setting) {
        if (!setting.cache) setenv("__GL_VCACHE", "0", 1);
        return {.width = 512, .height = 24, .displayBits = setting.displayBits};
    }

    LineStipple() : canvas(prepared(GetParam()), GetParam().road) {
        glColor3f(1, 1, 1);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_LINE_STIPPLE);
        host::engine().clearCounts();
    }

    // The engine draws lines on the chip's road and none on the others, and finds nothing amiss in what it was sent.
    static void expectRoadDrew() {
        EXPECT_EQ(host::engine().counts().lines > 0, GetParam().road == Road::Chip);
        EXPECT_EQ(host::engine().faults(), std::vector<std::string>{});
    }

    Canvas canvas;
};

TEST_P(LineStipple, FollowsOpenGLsCounterHoweverTheLineIsSent) {
    for (const Shape& shape : shapes()) {
        for (const Source source : kSources) {
            for (const int factor : {1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << shape.name << " " << sourceName(source) << " factor " << factor);
                clearAll();
                glLineStipple(factor, kPattern);
                submit(source, shape.mode, shape.path);
                ASSERT_EQ(canvas.drawn(), inside(stippled(shape.mode, shape.path, factor), 512, 24));
            }
        }
    }
    expectRoadDrew();
}

// Every row of a wide line has the same pattern, and the segments of a strip carry it on.
TEST_P(LineStipple, RunsOnAlongAWideStrip) {
    glLineWidth(3);
    for (const int factor : {1, 3}) {
        SCOPED_TRACE(factor);
        clearAll();
        glLineStipple(factor, kPattern);
        const Path strip = {{0.5, 5.5}, {13.5, 5.5}, {30.5, 5.5}, {31.5, 5.5}, {300.5, 5.5}};
        submit(Source::kImmediate, GL_LINE_STRIP, strip);
        PixelSet expected;
        for (const int row : {4, 5, 6}) {
            for (auto [x, y] : stippled(GL_LINE_STRIP, strip, factor)) expected.insert({x, row});
        }
        ASSERT_EQ(canvas.drawn(), expected);
    }
    expectRoadDrew();
}

// A window over the middle of the lines cuts the visible part into several clip rectangles, and the engine draws each
// line once for each of them.
TEST_P(LineStipple, RunsOnAcrossClipRectangles) {
    const Canvas front({.width = 512, .height = 24, .displayBits = GetParam().displayBits, .doubleBuffer = false},
                       GetParam().road);
    const RECT area = front.screenArea();
    host::createWindow(area.left + 200, area.top, 20, 5);
    const auto uncovered = [](PixelSet pixels) {
        std::erase_if(pixels, [](const Pixel& p) { return p.first >= 200 && p.first < 220 && p.second < 5; });
        return pixels;
    };
    glColor3f(1, 1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_LINE_STIPPLE);
    host::engine().clearCounts();

    const Shape wide = {"wide strip", GL_LINE_STRIP, {{0.5, 2.5}, {13.5, 2.5}, {300.5, 2.5}}, 3};
    const auto named = [](std::string_view name) { return *std::ranges::find(shapes(), name, &Shape::name); };
    for (const Shape& shape : {named("long strip"), named("long loop"), named("long outline"), wide}) {
        for (const Source source : {Source::kImmediate, Source::kDrawElements}) {
            for (const int factor : {1, 3}) {
                SCOPED_TRACE(testing::Message() << shape.name << " " << sourceName(source) << " factor " << factor);
                glLineWidth(GLfloat(shape.width));
                clearAll();
                glLineStipple(factor, kPattern);
                submit(source, shape.mode, shape.path);
                PixelSet expected = stippled(shape.mode, shape.path, factor);
                if (shape.width == 3) {
                    for (auto [x, row] : stippled(shape.mode, shape.path, factor)) expected.insert({{x, 1}, {x, 3}});
                }
                ASSERT_EQ(uncovered(front.drawn()), uncovered(expected));
            }
        }
    }
    expectRoadDrew();
}

INSTANTIATE_TEST_SUITE_P(Roads, LineStipple,
                         testing::Values(Setting{Road::Chip, 16, true}, Setting{Road::Chip, 16, false},
                                         Setting{Road::Chip, 32, true}, Setting{Road::Chip, 32, false},
                                         Setting{Road::Generic, 16, true}, Setting{Road::Generic, 16, false},
                                         Setting{Road::Generic, 32, true}, Setting{Road::Generic, 32, false},
                                         Setting{Road::Mmx, 16, true}),
                         settingName);

// Feedback: a strip is one line, so only its first segment carries the reset token.
class LineStippleFeedback : public LineStipple {};

TEST_P(LineStippleFeedback, OfALongStripHoldsOneResetToken) {
    for (const Source source : kSources) {
        SCOPED_TRACE(sourceName(source));
        const std::vector<FeedbackRecord> records =
            feedbackOf([&] { submit(source, GL_LINE_STRIP, longStrip(500)); }, 500 * 25);
        ASSERT_EQ(records.size(), 499u);
        EXPECT_EQ(records[0].token, GLenum(GL_LINE_RESET_TOKEN));
        for (size_t i = 1; i < records.size(); ++i) ASSERT_EQ(records[i].token, GLenum(GL_LINE_TOKEN)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cache, LineStippleFeedback,
                         testing::Values(Setting{Road::Generic, 32, true}, Setting{Road::Generic, 32, false}),
                         settingName);

}  // namespace
}  // namespace sarne::test
