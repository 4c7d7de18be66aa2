// A picture in memory, and writing it as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sarne::host {

struct Rgba {
    uint8_t r, g, b, a;

    bool operator==(const Rgba&) const = default;
};

// Rows run top-down.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int width, int height) : width(width), height(height), pixels(width * height) {}

    Rgba& at(int x, int row) { return pixels.at(row * width + x); }
    const Rgba& at(int x, int row) const { return pixels.at(row * width + x); }

    // The same pixels by OpenGL's window coordinates, whose y runs upward.
    Rgba& window(int x, int y) { return at(x, height - 1 - y); }
    const Rgba& window(int x, int y) const { return at(x, height - 1 - y); }
};

// Alpha is left out, as the screen leaves it out.
bool writePng(const Image& image, const std::string& path);

}  // namespace sarne::host
