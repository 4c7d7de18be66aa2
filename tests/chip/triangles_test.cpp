// Single triangles: the halving of long edges, and the set-up by the processor.
#include <cmath>

#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// A small window that splits, under a viewport large enough for long edges. Object x and y are columns and rows.
class SplitTriangles : public testing::Test {
protected:
    SplitTriangles() {
        glViewport(0, window.height() - 2048, 2048, 2048);
        glMatrixMode(GL_PROJECTION);
        glOrtho(0, 2048, 2048, 0, -1, 1);
    }

    // The pieces, with the corners as a, b and c and the middles of ab, bc and ac as 1, 2 and 4.
    static std::string pieces(Point a, Point b, Point c) {
        const auto middle = [](Point p, Point q) { return Point{(p.x + q.x) / 2, (p.y + q.y) / 2}; };
        const std::pair<char, Point> names[] = {
            {'a', a}, {'b', b}, {'c', c}, {'1', middle(a, b)}, {'2', middle(b, c)}, {'4', middle(a, c)}};
        std::string text;
        for (const Packet& packet : record([&] { drawPoints(GL_TRIANGLES, {a, b, c}); })) {
            EXPECT_EQ(packet.command, 0x50200004u);
            if (!text.empty()) text += ' ';
            for (size_t at = 0; at < 9; at += 3) {
                for (const auto& [name, p] : names)
                    if (std::hypot(packet.real(at + 1) + 0.5f - p.x, packet.real(at + 2) + 0.5f - p.y) < 0.01f)
                        text += name;
            }
        }
        return text;
    }

    GlWindow window{{.displayBits = 32, .className = "tkLibWClass", .title = "Fog"}};
};

TEST_F(SplitTriangles, LongEdgesAreHalvedOnce) {
    EXPECT_EQ(pieces({0, 1}, {1023.5f, 1}, {500, 9}), "abc");
    EXPECT_EQ(pieces({0, 1}, {1024, 1}, {500, 9}), "a1c 1bc");
    EXPECT_EQ(pieces({9, 500}, {1, 1}, {1, 1025}), "ab2 a2c");
    EXPECT_EQ(pieces({0, 1}, {1500, 5}, {0, 9}), "a1c 12c 1b2");
    EXPECT_EQ(pieces({0, 1}, {500, 9}, {1024, 1}), "ab4 4bc");
    EXPECT_EQ(pieces({0, 5}, {1500, 1}, {1500, 9}), "a14 14c 1bc");
    EXPECT_EQ(pieces({0, 1}, {0, 9}, {1500, 5}), "ab2 a24 24c");
    EXPECT_EQ(pieces({0, 1}, {2000, 1}, {0, 2000}), "a14 1b2 124 42c");
}

TEST_F(SplitTriangles, AMiddleTakesTheMeanOfEveryAttribute) {
    useWhiteTexture(16, 8);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    for (const GLenum hint : {GL_FASTEST, GL_NICEST}) {
        glHint(GL_FOG_HINT, hint);
        const Packets packets = record([] {
            glBegin(GL_TRIANGLES);
            glColor4ub(200, 0, 40, 0);
            glTexCoord4f(0, 1, 0, 1);
            glVertex3f(0, 1, 0);
            glColor4ub(0, 100, 60, 20);
            glTexCoord4f(1, 2, 0, 2);
            glVertex3f(2000, 1, -0.8f);
            glVertex3f(1000, 9, 0);
            glEnd();
        });
        ASSERT_EQ(packets.size(), 2u);
        const Packet& second = packets[1];
        EXPECT_EQ(second.data[0], 0x0A643232u);
        EXPECT_EQ(second.data[1], 102u << 24);
        EXPECT_EQ(second.real(2), 1.5f);
        EXPECT_EQ(second.real(3), 8);
        EXPECT_EQ(second.real(4), 12);
        EXPECT_NEAR(second.real(5), 0.7 * 0xFFFF00, 4);
    }
}

class HostSetUp : public testing::Test {
protected:
    HostSetUp() {
        useSurfaceCoordinates(window);
        glShadeModel(GL_FLAT);
    }

    // Each y gains the hair that the viewport takes off again, so that the words come out round.
    static Packets triangle(Points points) {
        for (Point& point : points) point.y += 1.0f / 2048;
        return record([&] { drawPoints(GL_TRIANGLES, points); });
    }

    GlWindow window{{.displayBits = 32, .className = "ctkLibWClass", .title = "Conform Test"}};
};

TEST_F(HostSetUp, SendsOnePartForEachShortEdgeThatCrossesARow) {
    // The long edge is the left one, and has half a pixel taken off: x = 20 - 0.25 - 0.5 in row 10.
    Packets packets = triangle({{40, 20}, {10, 30}, {20, 10}});
    ASSERT_EQ(commandsOf(packets), (Words{0x06800140, 0x148001E0}));
    EXPECT_EQ(packets[0].drawMode, 0x500D0201u);
    EXPECT_EQ(packets[0].data, (Words{0x00A00134, 0x43FFE000, 0xFFFFFFFF, 0x00A00150, 0x00008000}));
    EXPECT_EQ(packets[1].data, (Words{0x01400268, 0x43FF4000}));

    // Mirrored, the upper edge loses the half pixel; the lower edge never does.
    packets = triangle({{20, 20}, {50, 30}, {40, 10}});
    ASSERT_EQ(commandsOf(packets), (Words{0x06A00140, 0x14A001E0}));
    EXPECT_EQ(packets[0].data, (Words{0x00A00284, 0x00002000, 0xFFFFFFFF, 0x00A00268, 0x43FF8000}));
    EXPECT_EQ(packets[1].data, (Words{0x01400158, 0x0000C000}));

    EXPECT_EQ(commandsOf(triangle({{10, 10.2f}, {30, 10.4f}, {10, 30}})), Words{0x168001E0});
    EXPECT_EQ(commandsOf(triangle({{10, 10}, {30, 29.8f}, {10, 30.2f}})), Words{0x168001E0});
    EXPECT_TRUE(triangle({{10, 10.1f}, {30, 10.3f}, {20, 10.3f}}).empty());

    glEnable(GL_POLYGON_SMOOTH);
    EXPECT_EQ(commandsOf(triangle({{10, 10}, {30, 10}, {10, 30}})), Words{0x17E001E0});
}

TEST_F(HostSetUp, CoordinatesOutsideTheSurfaceStayInTheirFields) {
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(-16, 16, 64, 64);
    const Packets packets = triangle({{8, 4}, {40, 10}, {8, 42}});
    ASSERT_EQ(commandsOf(packets), (Words{0x0680FFB0, 0x148001A0}));
    EXPECT_EQ(packets[0].data[0], 0xFF50FF78u);
    const Footprint drawn = footprint(window.read());
    EXPECT_EQ(drawn, (Footprint{0, 0, 16, 16, 17 * 18 / 2}));
}

TEST_F(HostSetUp, AttributesGoAsStartsAndGradients) {
    useWhiteTexture(16, 8);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const Packets packets = record([] {
        constexpr float kHair = 1.0f / 2048;
        glBegin(GL_TRIANGLES);
        glColor4f(1, 0, 0, 1);
        glTexCoord2f(0, 0);
        glVertex3f(8, 8 + kHair, 0);
        glColor4f(0, 1, 0, 1);
        glTexCoord2f(1, 0);
        glVertex3f(40, 8 + kHair, -0.5f);
        glColor4f(0, 0, 1, 0.5f);
        glTexCoord2f(0, 1);
        glVertex3f(8, 24 + kHair, 0);
        glEnd();
    });
    ASSERT_EQ(commandsOf(packets), Words{0x16A00180});

    // Of two vertices at one height the later is the top, so the set-up starts at the green one. The texture, halved
    // with q, starts half a row down the long edge and so one column to the left.
    const auto x = [](double change, double one) { return static_cast<uint32_t>(int32_t(change / 32 * one)); };
    const auto y = [](double change, double one) { return static_cast<uint32_t>(int32_t(change / 16 * one)); };
    const Words expected = {0x00800270, 0x43FF8000,
                            // Texture
                            0x0007C000, 0x00002000, x(8, 1 << 16), 0, 0, y(4, 1 << 16), 0x08000000, 0, 0,
                            // Colour, then the gradients from blue to alpha
                            0xFF00FF00, 0, y(255, 4096), x(255, 4096), 0, x(-255, 4096), y(-255, 4096), 0,
                            y(-127.5, 4096),
                            // Fog and depth
                            127u << 24, x(127.5, 4096), 0, 0x5FFFA000, x(0x1FFFE000, 1), 0, 0, 0xFFFFFF,
                            // The short edge
                            0x00800080, 0};
    EXPECT_EQ(packets[0].data, expected);
}

TEST(WideWindow, IsFilledOnBothSidesOfTheReachOfHostSetUp) {
    for (int width : {2040, 2048}) {
        const GlWindow window(Road::Chip, {.width = width,
                                           .height = 4,
                                           .x = 39,
                                           .doubleBuffer = false,
                                           .className = "ctkLibWClass",
                                           .title = "Conform Test"});
        host::engine().clearCounts();
        glRectf(-1, -1, 1, 1);
        glFinish();
        for (int row = 0; row < 4; ++row) EXPECT_EQ(window.shownPixel(700, row), 0xFFFFu) << width << ", row " << row;
        EXPECT_EQ(host::engine().counts().setUpTriangles > 0, width == 2040);
        host::fillScreen(0);
    }
}

}  // namespace
}  // namespace sarne::test
