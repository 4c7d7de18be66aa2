/*
 * Lets tests pick pixel formats from a list of their own. offerFormat turns a TestFormat into a
 * PIXELFORMATDESCRIPTOR by way of a table of channel widths, appends it to the list and makes a
 * private copy of the device table answer from there. withFormat and BitmapTarget both go through
 * offerFormat and use the index it returns. The list only grows, so an index keeps its meaning for
 * the rest of the process.
 */
#include "tests/support/test_device.h"

#include <cstring>
#include <stdexcept>

#include "device.h"

namespace sarne::test {
namespace {

struct Layout {
    BYTE bits;
    BYTE red, green, blue, alpha;  // packed from blue in the lowest bits to alpha in the highest
};

// In the order of Pixels.
constexpr Layout kLayouts[] = {
    {8, 0, 0, 0, 0},  {8, 3, 3, 2, 0},  {16, 5, 5, 5, 0}, {16, 5, 5, 5, 1},
    {16, 5, 6, 5, 0}, {24, 8, 8, 8, 0}, {32, 8, 8, 8, 0}, {32, 8, 8, 8, 8},
};

const Layout& layoutOf(const TestFormat& format) { return kLayouts[static_cast<int>(format.pixels)]; }

std::vector<PIXELFORMATDESCRIPTOR> gOffered;

int32_t describeOffered(HDC, PIXELFORMATDESCRIPTOR* destination, int32_t index) {
    if (!destination) return gOffered.size();
    // Counts from 0, whereas offerFormat returns the size after insertion: the first format is
    // announced as 1 and lies here at 0.
    if (index < 0 || index >= std::ssize(gOffered)) return 0;
    *destination = gOffered[index];
    return gOffered.size();
}

}  // namespace

// The copy is taken once, at the first call, so later calls return the same table with the test's
// earlier changes still in it.
GlDeviceProcs& testDevice() {
    static GlDeviceProcs device = *gDevice;
    gDevice = &device;
    return device;
}

int offerFormat(const TestFormat& format) {
    const Layout& layout = layoutOf(format);
    PIXELFORMATDESCRIPTOR d{.nSize = sizeof d, .nVersion = 1};
    d.dwFlags =
        PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | (format.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    d.iPixelType = format.pixels == Pixels::Index8 ? PFD_TYPE_COLORINDEX : PFD_TYPE_RGBA;
    d.cColorBits = layout.bits;
    d.cBlueBits = layout.blue;
    d.cGreenBits = layout.green;
    // Each channel starts where the one below it ends: 5-6-5 gives green shift 5 and red shift 11,
    // and 1-5-5-5 puts alpha at 10 + 5 = 15.
    d.cGreenShift = layout.blue;
    d.cRedBits = layout.red;
    d.cRedShift = d.cGreenShift + layout.green;
    d.cAlphaBits = layout.alpha;
    d.cAlphaShift = layout.alpha ? d.cRedShift + layout.red : 0;
    if (d.iPixelType == PFD_TYPE_RGBA) {
        d.cAccumBits = 64;
        d.cAccumRedBits = d.cAccumGreenBits = d.cAccumBlueBits = d.cAccumAlphaBits = 16;
    }
    d.cDepthBits = format.depthBits;
    d.cStencilBits = format.stencilBits;
    gOffered.push_back(d);
    testDevice().describePixelFormat = describeOffered;
    return gOffered.size();
}

WindowConfig withFormat(const TestFormat& format, WindowConfig config) {
    // The engine would take them for 5-6-5.
    if (layoutOf(format).green == 5) host::displayDriver().optionByte = host::kOptionSoftwareOnly;
    config.displayBits = layoutOf(format).bits;
    config.pixelFormat = offerFormat(format);
    return config;
}

BitmapTarget::BitmapTarget(const TestFormat& format, int width, int height, bool topDown)
    : dc(CreateCompatibleDC(nullptr)), bytesPerPixel_(layoutOf(format).bits / 8) {
    // A new memory device context holds a 1x1 monochrome bitmap, so the DIB goes in before the
    // pixel format is set.
    selectBitmap(width, height, topDown);
    if (!SetPixelFormat(dc, offerFormat(format), nullptr) || !(context = wglCreateContext(dc)) || !makeCurrent()) {
        throw std::runtime_error("no GL bitmap: " + host::takeDebuggerOutput());
    }
}

BitmapTarget::~BitmapTarget() {
    wglDeleteContext(context);
    // GDI does not delete a bitmap that is selected into a device context, so the context goes
    // first. selectBitmap swaps before deleting for the same reason.
    DeleteDC(dc);
    DeleteObject(bitmap_);
}

void BitmapTarget::selectBitmap(int newWidth, int newHeight, bool topDown) {
    width = newWidth;
    height = newHeight;
    topDown_ = topDown;
    const BITMAPINFO info{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                        .biWidth = width,
                                        .biHeight = topDown ? -height : height,
                                        .biPlanes = 1,
                                        .biBitCount = WORD(8 * bytesPerPixel_)}};
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    SelectObject(dc, bitmap);
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = bitmap;
}

void BitmapTarget::usePixelCoordinates() const { test::usePixelCoordinates(width, height); }

uint32_t BitmapTarget::pixel(int x, int y) const {
    glFinish();
    // DIB rows are padded to four bytes: 37 pixels of 3 bytes take 111, rounded up to 112.
    const int rowBytes = (width * bytesPerPixel_ + 3) & ~3;
    uint32_t value = 0;
    std::memcpy(&value, bits_ + (topDown_ ? height - 1 - y : y) * rowBytes + x * bytesPerPixel_, bytesPerPixel_);
    return value;
}

}  // namespace sarne::test
