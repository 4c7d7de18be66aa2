/*
 * Opens a window on the host's machine, gives it a pixel format and a current context, and reads
 * pictures back. A picture can come from GL's read buffer or from the host's screen, where window
 * positions are first shifted by the window's corner. The remaining helpers set up a projection
 * and query single state values.
 */
#include "tests/support/gl_window.h"

#include <cstdlib>
#include <stdexcept>

namespace sarne::test {

void selectRoad(Road road) {
    // Every road but Chip starts from the software-only option; Mmx needs nothing more. The
    // variables stay set for the rest of the process.
    host::displayDriver().optionByte = road == Road::Chip ? 0 : host::kOptionSoftwareOnly;
    if (road == Road::Generic) setenv("__GL_DISABLE_FASTPATH", "1", true);
    if (road == Road::Chain) setenv("__GL_DISABLE_OG", "1", true);
    if (road == Road::Integer) setenv("__GL_FORCE_MMX", "0", true);
}

std::string roadName(Road road) {
    // The enum's value is the index, so the names must keep the order of Road.
    constexpr const char* kNames[] = {"Chip", "Generic", "Chain", "Integer", "Mmx"};
    return kNames[static_cast<int>(road)];
}

GlWindow::GlWindow(const WindowConfig& config) {
    window = host::createWindow(config.x, config.y, config.width, config.height, config.className, config.title);
    // The depth changes before the pixel format is chosen, since the formats on offer depend on
    // the display.
    if (host::DisplayMode mode = host::displayMode(); mode.bitsPerPixel != config.displayBits) {
        mode.bitsPerPixel = config.displayBits;
        host::setDisplayMode(mode);
    }
    dc = GetDC(window);

    PIXELFORMATDESCRIPTOR wanted{.nSize = sizeof wanted, .nVersion = 1};
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (config.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    wanted.cColorBits = config.displayBits;
    wanted.cDepthBits = config.depth ? 16 : 0;
    const int format = config.pixelFormat ? config.pixelFormat : ChoosePixelFormat(dc, &wanted);
    // The order matters: a context can only be made for a device context whose pixel format is
    // set, and the first failure skips the remaining steps.
    if (!SetPixelFormat(dc, format, &wanted) || !(context = wglCreateContext(dc)) || !makeCurrent()) {
        throw std::runtime_error("no GL window: " + host::takeDebuggerOutput());
    }
}

GlWindow::~GlWindow() {
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

RECT GlWindow::screenArea() const { return host::findWindow(window)->area; }

void GlWindow::usePixelCoordinates() const { test::usePixelCoordinates(width(), height()); }

void usePixelCoordinates(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Image GlWindow::read() const {
    Image image(width(), height());
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // glReadPixels delivers the bottom row first, so rows are swapped in pairs to run top-down.
    // With 5 rows there are two swaps and the middle row stays.
    for (int row = 0; row < image.height / 2; ++row) {
        std::swap_ranges(&image.at(0, row), &image.at(0, row) + image.width, &image.window(0, row));
    }
    return image;
}

uint32_t GlWindow::shownPixel(int x, int row) const {
    return host::screenPixel(screenArea().left + x, screenArea().top + row);
}

GLint getInteger(GLenum name) {
    // Some queries write a whole matrix of 16 values. A name that GL rejects writes nothing and
    // gives 0.
    GLint values[16] = {};
    glGetIntegerv(name, values);
    return values[0];
}

GLfloat getFloat(GLenum name) {
    GLfloat values[16] = {};
    glGetFloatv(name, values);
    return values[0];
}

}  // namespace sarne::test
