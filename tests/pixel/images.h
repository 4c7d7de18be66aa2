// What the tests of the pixel paths and textures share.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/gl_window.h"

namespace sarne::test {

using Bytes = std::vector<uint8_t>;

// Eight bits for each channel, alpha too, and no dithering: what is drawn is what is read.
inline WindowConfig trueColor(int width = 16, int height = 16) {
    return {.width = width, .height = height, .displayBits = 32};
}

// In this window textures keep eight bits for each component as well.
inline WindowConfig exactTextures(WindowConfig config = trueColor()) {
    config.className = "ctkLibWClass";
    config.title = "Conform Test";
    return config;
}

// Anywhere, also outside the window. Needs pixel coordinates.
inline void moveRasterTo(float x, float y) {
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0, 0, x, y, nullptr);
}

// No two pixels alike, and none black. Rows run upward, as in every client image.
inline std::vector<Rgba> numberedPixels(int width, int height) {
    std::vector<Rgba> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back({uint8_t(x), uint8_t(y), uint8_t(1 + x / 256 + 32 * (y / 256)), 255});
        }
    }
    return pixels;
}

inline void drawImage(int width, int height, const std::vector<Rgba>& pixels) {
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

inline std::vector<Rgba> readImage(int x, int y, int width, int height) {
    std::vector<Rgba> pixels(width * height);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline Rgba readPixel(int x = 0, int y = 0) { return readImage(x, y, 1, 1)[0]; }

template <class T>
std::vector<T> readValues(int count, GLenum format, GLenum type) {
    std::vector<T> values(count);
    glReadPixels(0, 0, count, 1, format, type, values.data());
    return values;
}

inline void useFilters(GLenum min, GLenum mag, GLenum target = GL_TEXTURE_2D) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
}

inline void solidLevel(int level, int width, int height, Rgba color, GLint internalFormat = GL_RGB) {
    const std::vector<Rgba> texels(width * height, color);
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}

inline GLint levelParameter(GLenum name, GLint level = 0, GLenum target = GL_TEXTURE_2D) {
    GLint value = -1;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

inline std::vector<Rgba> levelImage(GLint level = 0, GLenum target = GL_TEXTURE_2D) {
    std::vector<Rgba> texels(levelParameter(GL_TEXTURE_WIDTH, level, target) *
                             levelParameter(GL_TEXTURE_HEIGHT, level, target));
    glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// What the software samplers make of one fragment: a drawn pixel takes the texel at the raster position, magnified.
inline Rgba texturedFragment(float s, float t, Rgba fragment = kWhite) {
    glTexCoord2f(s, t);
    glRasterPos2i(0, 0);
    drawImage(1, 1, {fragment});
    return readPixel();
}

// A square at the origin that shows the texture `repeats` times each way.
inline void texturedSquare(int size, float repeats = 1) {
    glBegin(GL_QUADS);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        glTexCoord2f(x * repeats, y * repeats);
        glVertex2i(x * size, y * size);
    }
    glEnd();
}

// A road and a display for a texturing test to run on.
struct Course {
    const char* name;
    Road road;
    int displayBits;
    bool borderColor;       // which the chip leaves to software
    bool fastPath = false;  // which then draws the triangles
};

inline void PrintTo(const Course& course, std::ostream* stream) { *stream << course.name; }
inline std::string courseName(const testing::TestParamInfo<Course>& info) { return info.param.name; }

// A call that must be refused.
struct Refusal {
    GLenum error;
    void (*call)();
};

inline void expectRefusals(std::initializer_list<Refusal> refusals) {
    int row = 0;
    for (const Refusal& refusal : refusals) {
        refusal.call();
        EXPECT_EQ(glGetError(), refusal.error) << "row " << row;
        ++row;
    }
}

}  // namespace sarne::test
