// Contexts in pixel formats that the chip does not offer, on windows and on memory bitmaps. They come from a copy of
// the chip's device table, so only tests that link the driver in (*_internal_test.cpp) can have them.
#pragma once

#include "tests/support/gl_window.h"

namespace sarne {
struct GlDeviceProcs;
}

namespace sarne::test {

// Puts a copy of the chip's table in its place, for the test to change.
GlDeviceProcs& testDevice();

enum class Pixels { Index8, Rgb332, Xrgb1555, Argb1555, Rgb565, Rgb888, Xrgb8888, Argb8888 };

struct TestFormat {
    Pixels pixels = Pixels::Rgb565;
    bool doubleBuffer = false;
    int depthBits = 16;
    int stencilBits = 8;
};

// Adds the format to those that the test device offers, in place of the chip's, and returns its index.
int offerFormat(const TestFormat& format);

// For GlWindow: `config` with the format and a display of its depth. The screen shows 16-bit pixels as 5-6-5 whatever
// they mean, so look at others with read() or shownPixel().
WindowConfig withFormat(const TestFormat& format, WindowConfig config = {});

// A DIB section in a memory device context, with a current context.
class BitmapTarget {
public:
    explicit BitmapTarget(const TestFormat& format = {}, int width = 32, int height = 32, bool topDown = false);
    ~BitmapTarget();
    BitmapTarget(const BitmapTarget&) = delete;
    BitmapTarget& operator=(const BitmapTarget&) = delete;

    bool makeCurrent() const { return wglMakeCurrent(dc, context); }

    // Selects a new, black bitmap into the device context. The context learns of it when it is made current.
    void selectBitmap(int width, int height, bool topDown);

    // As GlWindow's.
    void usePixelCoordinates() const;

    // The stored value at OpenGL's window coordinates, after a glFinish.
    uint32_t pixel(int x, int y) const;

    HDC dc;
    HGLRC context;
    int width, height;

private:
    HBITMAP bitmap_ = nullptr;
    uint8_t* bits_;
    int bytesPerPixel_;
    bool topDown_;
};

}  // namespace sarne::test
