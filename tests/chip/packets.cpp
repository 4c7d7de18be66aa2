/*
 * Turns the register writes that a drawing function causes into packets, each a command with its
 * data and the state it found. The other helpers prepare what is drawn, through coordinates,
 * textures and covering windows, or measure the picture that results. Recordings share the one
 * engine, and each clears its trace first.
 */
#include "tests/chip/packets.h"

#include <algorithm>
#include <map>

namespace sarne::test {

Packets record(const std::function<void()>& draw) {
    host::Engine& engine = host::engine();
    // Flushed before tracing starts and again before it stops, so that the trace holds this
    // drawing's writes and no earlier ones.
    glFlush();
    engine.setTracing(true);
    engine.clearTrace();
    draw();
    glFlush();
    engine.setTracing(false);

    Packets packets;
    // A register that this recording has not written yet reads as 0, whatever the engine holds.
    std::map<uint32_t, uint32_t> state;
    for (const auto& [offset, value, inBurst] : engine.trace()) {
        if (inBurst) {
            packets.back().data.push_back(value);
        } else if (offset == 0x3c) {
            packets.push_back({value, {}, state[0x44], state[0x30], state[0x54], state[0x58]});
        } else {
            state[offset] = value;
        }
    }
    return packets;
}

Words commandsOf(const Packets& packets) {
    Words commands;
    for (const Packet& packet : packets) commands.push_back(packet.command);
    return commands;
}

void drawPoints(GLenum mode, const Points& points) {
    glBegin(mode);
    for (const Point& point : points) glVertex2f(point.x, point.y);
    glEnd();
}

void useSurfaceCoordinates(const GlWindow& window) {
    window.usePixelCoordinates();
    glMatrixMode(GL_PROJECTION);
    // Row 10 of a window 64 high becomes y = 54.
    glTranslatef(0, window.height(), 0);
    glScalef(1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void cover(const GlWindow& window, int left, int top, int width, int height) {
    host::createWindow(window.screenArea().left + left, window.screenArea().top + top, width, height);
}

Footprint footprint(const Image& image) {
    // Starts inside out: an all-black image returns right and bottom as -1, with 0 pixels.
    Footprint box{image.width, image.height, -1, -1, 0};
    for (int row = 0; row < image.height; ++row) {
        for (int x = 0; x < image.width; ++x) {
            if (colorDistance(image.at(x, row), {}) == 0) continue;
            box = {std::min(box.left, x), std::min(box.top, row), std::max(box.right, x), row, box.pixels + 1};
        }
    }
    return box;
}

std::ostream& operator<<(std::ostream& stream, const Footprint& box) {
    return stream << box.pixels << " pixels in columns " << box.left << "-" << box.right << ", rows " << box.top << "-"
                  << box.bottom;
}

void useWhiteTexture(int width, int height) {
    const std::vector<uint8_t> texels(4 * width * height, 255);
    // The default filter needs mipmaps, and only level 0 is given.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glEnable(GL_TEXTURE_2D);
}

}  // namespace sarne::test
