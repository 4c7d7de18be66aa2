// The command words and vertices of batches.
#include <cmath>
#include <cstdio>

#include "tests/chip/packets.h"

namespace sarne::test {
namespace {

// Each load as its command word and the numbers of its vertices, or "end" for the closing dummy triangle.
std::string describe(const Packets& packets, const Points& points, int windowHeight) {
    // Three vertices of three words each: a zero word, then x and y as floats, giving the corners
    // (1, 0), (0, 1) and (0, 0).
    const Words dummy = {0, 0x3F800000, 0, 0, 0, 0x3F800000, 0, 0, 0};
    std::string text;
    for (const Packet& packet : packets) {
        if (!text.empty()) text += " ";
        // The command alone does not identify the dummy: a lone smooth triangle goes out under the
        // same word.
        if (packet.command == 0x50200004 && packet.data == dummy) {
            text += "end";
            continue;
        }
        char word[16];
        std::snprintf(word, sizeof word, "%08X:", packet.command);
        text += word;
        for (size_t at = 0; at < packet.data.size(); at += 3) {
            for (size_t i = 0; i < points.size(); ++i) {
                // Undoes the half-pixel bias and the downward rows. In a window 64 high, point (4,
                // 20) arrives near (3.5, 43.5) and compares as (4, 44). A vertex that matches no
                // point adds no digit, so the expected text differs.
                const float dx = packet.real(at + 1) + 0.5f - points[i].x;
                const float dy = packet.real(at + 2) + 0.5f - (windowHeight - points[i].y);
                if (std::abs(dx) < 0.01f && std::abs(dy) < 0.01f) text += std::to_string(i);
            }
        }
    }
    return text;
}

// Both face the front.
Points zigzag(size_t count) {
    Points points;
    // The integer division pairs the points: 0 and 1 share x = 4, 2 and 3 share x = 12.
    for (size_t i = 0; i < count; ++i) points.push_back({4.0f + 8 * (i / 2), i % 2 ? 4.0f : 20.0f});
    return points;
}

Points ring(size_t count) {
    Points points = {{20, 4}, {40, 4}, {56, 20}, {56, 40}, {40, 56}, {20, 56}, {4, 40}, {4, 20}};
    // Every prefix of the octagon is itself convex. A count above 8 would append points at the
    // origin.
    points.resize(count);
    return points;
}

// A null `smooth` leaves the smooth pass out.
struct Case {
    GLenum mode;
    Points points;
    const char* flat;
    const char* smooth = nullptr;
};

void expectLoads(const GlWindow& window, const Case& c) {
    for (const auto& [model, expected] : {std::pair{GL_FLAT, c.flat}, {GL_SMOOTH, c.smooth}}) {
        if (!expected) continue;
        glShadeModel(model);
        const Packets packets = record([&] { drawPoints(c.mode, c.points); });
        EXPECT_EQ(describe(packets, c.points, window.height()), expected) << "mode " << c.mode;
    }
}

// A strip's new vertex replaces the oldest: 3 goes to slot 0, 4 to slot 1, 5 to slot 2. A fan
// keeps its hub in slot 0 and alternates the other two. With flat shading the low digit follows
// the slot that gives the colour; a polygon takes its first vertex's, in slot 0, so both models
// send the same words.
TEST(Batches, EachKindLoadsItsVerticesIntoTheSlots) {
    const Case cases[] = {
        {GL_TRIANGLE_STRIP, zigzag(7), "40200002:012 40000000:3 40080001:4 40100002:5 40000000:6 end",
         "40200000:012 40000000:3 40080000:4 40100000:5 40000000:6 end"},
        {GL_TRIANGLE_FAN, ring(6), "40200002:012 40080001:3 40100002:4 40080001:5 end",
         "40200000:012 40080000:3 40100000:4 40080000:5 end"},
        {GL_POLYGON, ring(5), "40200000:012 40080000:3 40100000:4 end", "40200000:012 40080000:3 40100000:4 end"},
        {GL_QUAD_STRIP, zigzag(8), "40200002:012 40000000:3 40080001:4 40100002:5 40000000:6 40080001:7 end",
         "40200000:012 40000000:3 40080000:4 40100000:5 40000000:6 40080000:7 end"},
        {GL_QUADS, ring(8), "40200002:013 40000002:2 40200002:457 40000002:6 end",
         "40200000:013 40000000:2 40200000:457 40000000:6 end"},
        {GL_TRIANGLES, ring(6), "40200002:012 50200006:345", "40200000:012 50200004:345"},
        {GL_TRIANGLES, ring(5), "50200006:012", "50200004:012"},
    };
    GlWindow window;
    window.usePixelCoordinates();
    // Every shape faces the front, so culling must not change a single load.
    for (const auto setCulling : {glDisable, glEnable}) {
        setCulling(GL_CULL_FACE);
        for (const Case& c : cases) expectLoads(window, c);
    }
}

TEST(Batches, CulledFacesAreSkippedAndTheNextOneStartsAfresh) {
    // A culled triangle breaks the sharing of vertices. In the strip 123 is dropped, so 234 is
    // loaded whole and 5 then replaces slot 0. In the last quad, twice the areas are 256 for 013
    // and 384 for the back-facing 123, so nothing but the dummy is sent.
    const Case cases[] = {
        {GL_TRIANGLE_STRIP,
         {{4, 20}, {4, 4}, {20, 20}, {8, 12}, {30, 10}, {20, 2}},
         "40200002:012 40200002:234 40000000:5 end"},
        {GL_TRIANGLE_FAN,
         {{4, 4}, {40, 4}, {40, 30}, {50, 20}, {30, 50}, {10, 50}},
         "40200002:012 40200002:034 40080001:5 end"},
        {GL_QUAD_STRIP,
         {{4, 20}, {4, 4}, {30, 20}, {30, 4}, {20, 22}, {20, 2}, {50, 20}, {50, 4}},
         "40200002:012 40000000:3 40200002:456 40000000:7 end"},
        {GL_TRIANGLES, {{4, 4}, {20, 4}, {4, 20}, {30, 4}, {30, 20}, {50, 4}}, "40200002:012 end"},
        // Twisted quads: the larger triangle decides, and the first one on a tie.
        {GL_QUADS, {{4, 4}, {20, 4}, {4, 20}, {20, 20}}, "40200002:013 40000002:2 end"},
        {GL_QUADS, {{4, 4}, {20, 4}, {4, 20}, {28, 20}}, "end"},
    };
    GlWindow window;
    window.usePixelCoordinates();
    glEnable(GL_CULL_FACE);
    for (const Case& c : cases) expectLoads(window, c);
}

TEST(Batches, AreSentOnceForEachClipRectangleAndLeaveTheCornerAlone) {
    GlWindow window({.doubleBuffer = false});
    window.usePixelCoordinates();
    cover(window, 40, 20, 100, 10);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const Packets packets = record([] { drawPoints(GL_TRIANGLE_STRIP, zigzag(3)); });
    ASSERT_EQ(commandsOf(packets), (Words{0x40200000, 0x50200004, 0x40200000, 0x50200004, 0x40200000, 0x50200004}));
    EXPECT_EQ(host::engine().traced(0x44), Words(3, 0x500D0301));
    EXPECT_EQ(host::engine().traced(0x30), Words(3, 0x10000008));
    // One entry for each visible rectangle around the covered area, top in the high half and left
    // in the low. The fourth puts the first rectangle back.
    EXPECT_EQ(host::engine().traced(0x54), (Words{0, 20 << 16, 30 << 16, 0}));
    EXPECT_EQ(host::engine().traced(0x58), (Words{19 << 16 | 63, 29 << 16 | 39, 63 << 16 | 63, 19 << 16 | 63}));
    // The dummy lies at the origin with a zero colour word, so drawing it would spoil the white
    // corner.
    EXPECT_EQ(window.shownPixel(0, 0), 0xFFFFu);

    // The scissor box empties the first rectangle, which must close the engine's scissor each time it is loaded.
    glScissor(0, 0, 64, 20);
    glEnable(GL_SCISSOR_TEST);
    glColor3f(0, 0, 0);
    record([] { glRecti(0, 0, 64, 64); });
    // Left and top of 1 against right and bottom of 0 admit no pixel.
    EXPECT_EQ(host::engine().traced(0x54).back(), 0x10001u);
    EXPECT_EQ(host::engine().traced(0x58).back(), 0u);
    EXPECT_EQ(window.shownPixel(5, 43), 0xFFFFu);
    // The scissor box keeps the lowest 20 of 64 rows, so black starts at row 44 from the top.
    EXPECT_EQ(window.shownPixel(5, 44), 0u);
}

TEST(Batches, AVertexCarriesItsFieldsInOrder) {
    GlWindow window({.x = 33, .displayBits = 32, .doubleBuffer = false});
    useSurfaceCoordinates(window);
    useWhiteTexture(64, 32);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_END, 2.5f);

    const Packets packets = record([] {
        glColor4f(1, 0.5f, 0, 0.2f);
        glTexCoord4f(0.5f, 0.5f, 0, 3);
        glBegin(GL_TRIANGLES);
        for (const Point& p : {Point{10, 20}, {30, 20}, {10, 40}}) glVertex3f(p.x, p.y, -0.5f);
        glEnd();
    });
    ASSERT_EQ(packets.size(), 1u);
    const Packet& load = packets[0];
    // Eight words for each of the three vertices; the checks below read the first vertex.
    ASSERT_EQ(load.data.size(), 24u);
    EXPECT_EQ(load.vertexFormat, 0xF4000008u);
    // Alpha is on top: 0.2 x 255 = 51 = 0x33, then red, green and blue.
    EXPECT_EQ(load.data[0], 0x33FF8000u);
    EXPECT_EQ(load.data[1], 51u << 24);  // a fifth of the way into the fog
    EXPECT_EQ(load.real(2), 3);
    // The coordinates are scaled to texels, 0.5 x 64 and 0.5 x 32, and not divided by the q of 3.
    EXPECT_EQ(load.real(3), 32);
    EXPECT_EQ(load.real(4), 16);
    EXPECT_NEAR(load.real(5), 0.75 * 0xFFFF00, 2);
    EXPECT_FLOAT_EQ(load.real(6), 10.4999f);  // the window starts one pixel into its aligned surface
    EXPECT_NEAR(load.real(7), 19.4999f, 0.001);
}

}  // namespace
}  // namespace sarne::test
