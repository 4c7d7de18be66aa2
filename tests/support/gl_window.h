// What most tests start with: a window with a current context, on a chosen road. Includes all that they need.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/machine.h"
#include "tests/support/gl.h"
#include "tests/support/pictures.h"

namespace sarne::test {

// The ways in which a triangle can become pixels. The last three need a 16-bit display, and a state that the fast path
// cannot draw inline takes a chain on them too.
enum class Road { Chip, Generic, Chain, Integer, Mmx };

// Sets the switches for a road. The driver reads them once, so this comes before the first window.
void selectRoad(Road road);
std::string roadName(Road road);

struct WindowConfig {
    int width = 64, height = 64;
    int x = 32, y = 32;
    int displayBits = 16;  // the display changes to this depth if it has another
    bool doubleBuffer = true;
    bool depth = true;
    std::string className = "Application", title = "OpenGL";
    int pixelFormat = 0;  // 0 has one chosen by the fields above
};

class GlWindow {
public:
    explicit GlWindow(const WindowConfig& config = {});
    GlWindow(Road road, const WindowConfig& config = {}) : GlWindow((selectRoad(road), config)) {}
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool makeCurrent() const { return wglMakeCurrent(dc, context); }
    bool swap() const { return SwapBuffers(dc); }

    RECT screenArea() const;
    int width() const { return screenArea().right - screenArea().left; }
    int height() const { return screenArea().bottom - screenArea().top; }

    // Object x and y become window coordinates; z runs from 1 at the near plane to -1 at the far one.
    void usePixelCoordinates() const;

    // The read buffer, through glReadPixels.
    Image read() const;

    // What the screen shows where the window is, and one pixel of it as stored, with rows top-down. Neither flushes.
    Image shown() const { return host::readScreen(screenArea()); }
    uint32_t shownPixel(int x, int row) const;

    HWND window;
    HDC dc;
    HGLRC context;
};

void usePixelCoordinates(int width, int height);

GLint getInteger(GLenum name);
GLfloat getFloat(GLenum name);

}  // namespace sarne::test
