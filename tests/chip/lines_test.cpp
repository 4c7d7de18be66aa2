// The words and pixels of lines, points and line runs.
#include <cmath>

#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

class Lines : public testing::Test {
protected:
    explicit Lines(int displayBits = 32) : window({.width = 128, .displayBits = displayBits}) {
        useSurfaceCoordinates(window);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A colour command inside the primitive keeps it from being a run.
    static Packets line(Point from, Point to) {
        return record([&] {
            glBegin(GL_LINES);
            glColor4ub(200, 100, 0, 255);
            glVertex2f(from.x, from.y);
            glColor4ub(0, 140, 80, 235);
            glVertex2f(to.x, to.y);
            glEnd();
        });
    }

    static Packets point(Point at) {
        return record([&] { drawPoints(GL_POINTS, {at}); });
    }

    Footprint takeFootprint() {
        const Footprint drawn = footprint(window.read());
        glClear(GL_COLOR_BUFFER_BIT);
        return drawn;
    }

    GlWindow window;
};

class Lines16 : public Lines {
protected:
    Lines16() : Lines(16) {}
};

TEST_F(Lines, PositionWordsFollowTheTruncatedEnds) {
    const struct {
        Point from, to;
        uint32_t command, start, step, error;
        Footprint pixels;
    } cases[] = {
        {{10.7f, 5.2f}, {13.9f, 5.9f}, 0x120000D0, 0x00A00050, 0x20060000, 0x00030000, {10, 5, 12, 5, 3}},
        {{4.5f, 20.5f}, {4.5f, 12.5f}, 0x120000C0, 0x01400040, 0x80100000, 0x00080000, {4, 13, 4, 20, 8}},
        {{9.5f, 2.5f}, {5.5f, 6.5f}, 0x12000060, 0x00200090, 0x40001FF8, 0x1FFC0000, {6, 2, 9, 5, 4}},
        {{30.5f, 9.5f}, {20.5f, 6.5f}, 0x12000140, 0x01E00090, 0xE00E1FFA, 0x00040000, {21, 6, 30, 9, 10}},
    };
    glShadeModel(GL_FLAT);
    for (const auto& c : cases) {
        const Packets packets = line(c.from, c.to);
        ASSERT_EQ(commandsOf(packets), Words{c.command});
        EXPECT_EQ(packets[0].data, (Words{c.start, c.step, c.error, 0xEB008C50}));
        EXPECT_EQ(packets[0].drawMode, 0x400D0201u);
        EXPECT_EQ(packets[0].vertexFormat, 0x10000029u);
        EXPECT_EQ(takeFootprint(), c.pixels);
    }
    glLineWidth(3);
    EXPECT_TRUE(line({7.1f, 7.1f}, {7.9f, 7.9f}).empty());
}

TEST_F(Lines, AttributesGoAsStartsAndSlopes) {
    useWhiteTexture(16, 8);
    // With a level of detail to choose between two filters, a line would be left to software.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const Packets packets = record([] {
        glBegin(GL_LINES);
        glColor4f(1, 0, 1, 0);
        glTexCoord4f(1, 1, 0, 1);
        glVertex3f(8.5f, 8.5f, 0);
        glColor4f(0, 1, 0.5f, 0.25f);
        glTexCoord4f(2, 0, 0, 0);
        glVertex3f(24.5f, 8.5f, -0.5f);
        glEnd();
    });
    const auto perStep = [](double change, double one) { return static_cast<uint32_t>(int32_t(change / 16 * one)); };
    const Words expected = {0x00800080, 0x20200000, 0x00100000,
                            // The larger q is 1, so s, t and q are halved.
                            8 << 16, 4 << 16, 0, perStep(8, 1 << 16), 0, perStep(-4, 1 << 16), 0x08000000, 0,
                            perStep(-0.5, 1 << 28), 0x00FF00FF, 0, perStep(-127.5, 4096), 0, perStep(255, 4096), 0,
                            perStep(-255, 4096), 0, perStep(63.75, 4096),
                            // Fog, then depth from a half to three quarters of 0xFFFF0000 / 2.
                            0, 0, perStep(127.5, 4096), 0x3FFFC000, 0, perStep(0x1FFFE000, 1), 0, 0xFFFFFFFF};
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].data, expected);
}

TEST_F(Lines, WideStippledLinesRepeatThePatternInEachPass) {
    glLineWidth(3);
    glLineStipple(2, 0x000F);
    glEnable(GL_LINE_STIPPLE);
    const Packets packets = line({10.5f, 20.5f}, {40.5f, 20.5f});
    ASSERT_EQ(packets.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(packets[i].data[0], 10u << 20 | (19 + i) << 4);
    EXPECT_EQ(packets[0].drawMode, 0x48050201u);
    EXPECT_EQ(host::engine().traced(0x6c), Words(3, 0x0001000F));
    EXPECT_EQ(takeFootprint(), (Footprint{10, 19, 17, 21, 24}));

    // The first pass lies above the surface, and the next ones carry out of its field.
    line({10.5f, 0.5f}, {14.5f, 0.5f});
    EXPECT_EQ(takeFootprint(), (Footprint{10, 0, 13, 1, 8}));
}

TEST_F(Lines, PointsAreColumnsOfTheLineUnit) {
    const struct {
        float size;
        Point at;
        uint32_t command, start, error;
        Footprint pixels;
    } cases[] = {
        {1, {100.9f, 50.2f}, 0x12000330, 0x03200640, 0, {100, 50, 100, 50, 1}},
        {2, {100.4f, 50.6f}, 0x12000340, 0x03200630, 0x10000, {99, 50, 100, 51, 4}},
        {3, {100.4f, 50.6f}, 0x12000340, 0x03100630, 0x10000, {99, 49, 101, 51, 9}},
        {5, {0.5f, 0.5f}, 0x12000030, 0xFFE0FFE0, 0x10000, {0, 0, 2, 2, 9}},
    };
    glEnable(GL_LINE_STIPPLE);
    for (const auto& c : cases) {
        glPointSize(c.size);
        const Packets packets = point(c.at);
        ASSERT_EQ(commandsOf(packets), Words(c.size, c.command));
        EXPECT_EQ(packets[0].data, (Words{c.start, 0, c.error, 0xFFFFFFFF}));
        EXPECT_EQ(packets[0].drawMode, 0x400D0201u);
        EXPECT_EQ(packets[0].vertexFormat, 0x10000029u);
        EXPECT_EQ(takeFootprint(), c.pixels);
    }

    // A viewport that reaches above the window makes the end row negative; it must stay within its field.
    glPointSize(1);
    glViewport(0, 10, 128, 64);
    EXPECT_EQ(commandsOf(point({5.5f, 5.5f})), Words{0x1200FFC0});
}

TEST_F(Lines, APointsQIsNormalised) {
    useWhiteTexture(16, 8);
    glEnable(GL_DEPTH_TEST);
    glTexCoord4f(32, 32, 0, 64);
    const Packets packets = point({5.5f, 6.5f});
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].data, (Words{0x00600050, 0, 0, 4 << 16, 2 << 16, 0, 0, 0, 0, 0x08000000, 0, 0, 0xFFFFFFFF,
                                      0x3FFFC000, 0, 0, 0, 0xFFFFFFFF}));
}

TEST_F(Lines, HugeWidthsAndSizesCoverWhatIsVisibleAndSendNoMore) {
    glPointSize(1e9f);
    EXPECT_EQ(point({20.5f, 20.5f}).size(), 128u);
    EXPECT_EQ(takeFootprint(), (Footprint{0, 0, 127, 63, 128 * 64}));

    glLineWidth(3e38f);
    EXPECT_EQ(line({10.5f, 30.5f}, {30.5f, 20.5f}).size(), 64u + 10);
    EXPECT_EQ(takeFootprint(), (Footprint{10, 0, 29, 63, 20 * 64}));

    glLineWidth(21);
    line({10.5f, 5.5f}, {30.5f, 5.5f});
    EXPECT_EQ(takeFootprint(), (Footprint{10, 0, 29, 15, 20 * 16}));
}

// With two filters a line is left to the processor, which draws it while the engine is open for the triangles. It
// must wait for what the engine was given before it, here a clear that the deferred engine carries out late.
TEST_F(Lines, ALineThatSoftwareDrawsWaitsForTheEnginesClear) {
    useWhiteTexture(16, 8);
    host::engine().setDeferred(true);
    const auto drawLine = [] {
        glBegin(GL_LINES);
        glVertex2f(10.5f, 5.5f);
        glVertex2f(30.5f, 5.5f);
        glEnd();
    };
    drawLine();  // its kind's trampoline has been passed
    glClear(GL_COLOR_BUFFER_BIT);
    drawLine();
    const Footprint drawn = takeFootprint();
    host::engine().setDeferred(false);
    EXPECT_EQ(host::engine().counts().lines, 0) << "the engine drew the lines";
    EXPECT_EQ(drawn, (Footprint{10, 5, 29, 5, 20}));
}

// A vertex of NaN coordinates can pass the clip test, which no comparison with NaN fails. Such a line has no pixels
// to draw, and sent as one from far away a wide one would take as many passes as the engine's coordinates allow.
TEST_F(Lines, ALineWithAnEndThatIsNotANumberSendsNothing) {
    for (const float width : {1.0f, 5.0f, 3e38f}) {
        glLineWidth(width);
        for (const Point end : {Point{NAN, NAN}, Point{20.5f, NAN}, Point{INFINITY, 20.5f}}) {
            EXPECT_EQ(line({10.5f, 30.5f}, end).size(), 0u) << width << " wide, to " << end.x << ", " << end.y;
            EXPECT_EQ(line(end, {10.5f, 30.5f}).size(), 0u) << width << " wide, from " << end.x << ", " << end.y;
        }
        EXPECT_EQ(takeFootprint().pixels, 0);
    }
}

// OpenGL moves a wide line by (width - 1) / 2 across its major axis and draws width pixels from there: the pixels
// whose centres lie within half the width of the line. Rows here run top-down, so on them the interval is closed at
// the top instead of at the bottom.
TEST_F(Lines, AWideLineCoversThePixelsWithinHalfItsWidth) {
    const struct {
        float width, at;
        bool vertical;
        Footprint pixels;
    } cases[] = {
        {2, 20.25f, true, {19, 10, 20, 29, 40}},   {2, 20.75f, true, {20, 10, 21, 29, 40}},
        {3, 20.25f, true, {19, 10, 21, 29, 60}},   {4, 20.25f, true, {18, 10, 21, 29, 80}},
        {2, 20.25f, false, {10, 19, 29, 20, 40}},  {2, 20.75f, false, {10, 20, 29, 21, 40}},
        {5, 20.75f, false, {10, 18, 29, 22, 100}}, {6, 20.25f, false, {10, 17, 29, 22, 120}},
    };
    for (const auto& c : cases) {
        glLineWidth(c.width);
        if (c.vertical)
            line({c.at, 10.5f}, {c.at, 30.5f});
        else
            line({10.5f, c.at}, {30.5f, c.at});
        EXPECT_EQ(takeFootprint(), c.pixels)
            << c.width << (c.vertical ? " wide, vertical at " : " wide, across at ") << c.at;
    }
}

TEST_F(Lines, PointsAfterALineOrATriangleStayOnTheChip) {
    EXPECT_EQ(point({1.5f, 1.5f}).size(), 1u);
    line({10.5f, 5.5f}, {12.5f, 5.5f});
    EXPECT_EQ(point({20.5f, 9.5f}).size(), 1u);
    EXPECT_EQ(takeFootprint(), (Footprint{1, 1, 20, 9, 4}));
    glRectf(30, 30, 32, 32);
    EXPECT_EQ(point({20.5f, 9.5f}).size(), 1u);
}

// The same frame of lit points and a line, drawn again from the same state, comes out the same: the points after the
// line must not change roads, for a point that the processor lights and draws may come out a step off the chip's.
TEST(PointsAndLines, AFrameComesOutTheSameEachTime) {
    const GlWindow window(Road::Chip, {.width = 24, .height = 24});
    window.usePixelCoordinates();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_POINTS);
        for (int i = 0; i < 24 * 16; ++i) {
            glColor3f(i % 97 / 96.0f, i * 7 % 101 / 100.0f, (383 - i) / 383.0f);
            glVertex2f(i % 24 + 0.5f, i / 24 + 0.5f);
        }
        glEnd();
        glBegin(GL_LINES);
        glVertex2f(0.5f, 20.5f);
        glVertex2f(20.5f, 20.5f);
        glEnd();
        return window.read();
    };
    const Image first = frame();
    EXPECT_TRUE(picturesMatch(frame(), first));
    EXPECT_TRUE(picturesMatch(frame(), first));
}

TEST_F(Lines, RunsSendOnlyPositionsAndSkipEmptySegments) {
    const Points points = {{4.5f, 4.5f}, {12.5f, 4.5f}, {12.9f, 4.9f}, {12.5f, 9.5f}};
    const struct {
        GLenum mode;
        Words commands;
        size_t stippleWrites;
    } cases[] = {
        // Independent lines start the stipple again each; the engine carries it on along a strip or a loop.
        {GL_LINES, {0x120000C0, 0x12000090}, 2},
        {GL_LINE_STRIP, {0x120000C0, 0x12000090}, 1},
        {GL_LINE_LOOP, {0x120000C0, 0x12000090, 0x12000040}, 1},
    };
    glColor4f(1, 0.5f, 0.25f, 1);
    for (const auto& c : cases) {
        const Packets packets = record([&] { drawPoints(c.mode, points); });
        ASSERT_EQ(commandsOf(packets), c.commands);
        EXPECT_EQ(packets[0].data, (Words{0x00400040, 0x20100000, 0x00080000}));
        EXPECT_EQ(packets[0].drawMode, 0x400D0009u);
        EXPECT_EQ(packets[0].vertexFormat, 0x00000009u);
        EXPECT_EQ(host::engine().traced(0x60), Words{0xFFFF7F3F});
        EXPECT_EQ(host::engine().traced(0x6c).size(), c.stippleWrites);
    }
}

TEST_F(Lines16, BatchedRunsKeepTheirOwnColoursClippedOrNot) {
    const Packets packets = record([] {
        glColor4f(1, 0, 0, 0.5f);
        drawPoints(GL_LINES, {{4.5f, 4.5f}, {12.5f, 4.5f}});
        glColor4f(0, 1, 0, 1);
        drawPoints(GL_LINE_STRIP, {{4.5f, 6.5f}, {500, 6.5f}});
        glColor3f(0, 0, 1);
    });
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(host::engine().traced(0x60), (Words{0xF800F800, 0x07E007E0}));
    EXPECT_EQ(host::engine().traced(0x7c), (Words{0x7F7F, 0xFFFF}));
    EXPECT_EQ(host::engine().traced(0x80).back(), 0xE00000u);
    const Image image = window.read();
    EXPECT_EQ(image.at(8, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.at(100, 6), (Rgba{0, 255, 0, 255}));
}

}  // namespace
}  // namespace sarne::test
