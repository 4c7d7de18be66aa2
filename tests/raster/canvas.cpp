/*
 * Sets up a window in which one object unit is one pixel, draws simple shapes into it and reads
 * the buffers back for comparison. Reads go through readGrid, which keeps OpenGL's bottom-up row
 * order, and then through converted, which turns bytes or floats into buffer units; Grid::at
 * undoes the flip. Drawing helpers act on the current context and rely on the matrices that
 * useRasterCoordinates loaded. State they switch on, such as the scissor test or texturing, stays
 * on until the caller changes it.
 */
#include "tests/raster/canvas.h"

#include <cmath>

namespace sarne::test {
namespace {

template <class Value>
Grid<Value> readGrid(const GlWindow& window, GLenum format, GLenum type) {
    Grid<Value> grid{window.width(), window.height(), std::vector<Value>(window.width() * window.height())};
    glReadPixels(0, 0, grid.width, grid.height, format, type, grid.values.data());
    return grid;
}

template <class To, class From, class Convert>
Grid<To> converted(const Grid<From>& grid, Convert convert) {
    Grid<To> result{grid.width, grid.height, {}};
    for (const From& value : grid.values) result.values.push_back(convert(value));
    return result;
}

}  // namespace

// The viewport of a window lies this much above the pixel grid; the projection takes it back.
void useRasterCoordinates(int width, int height, double farZ) {
    constexpr double kViewportNudge = 0x1p-11;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing the larger y as the bottom makes rows run downwards. The far argument is negated
    // because glOrtho takes distances along negative z: with farZ -16, z = -16 gets depth 1 and z
    // = -4 gets 0.25.
    glOrtho(0, width, height - kViewportNudge, -kViewportNudge, 0, -farZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Canvas::Canvas(const WindowConfig& config, Road road) : GlWindow(road, config) {
    maxima = config.displayBits == 16 ? Levels{31, 63, 31, 255} : Levels{255, 255, 255, 255};
    useRasterCoordinates(width(), height());
    glDisable(GL_DITHER);
    clearAll();
}

Grid<Levels> Canvas::colors() const {
    return converted<Levels>(readGrid<Rgba>(*this, GL_RGBA, GL_UNSIGNED_BYTE), [this](Rgba color) {
        // Adding 127 rounds to the nearest level: with a maximum of 31, byte 132 gives (4092 +
        // 127) / 255 = 16. With 255 the byte comes back unchanged.
        const auto level = [this](int byte, int channel) { return (byte * maxima[channel] + 127) / 255; };
        return Levels{level(color.r, 0), level(color.g, 1), level(color.b, 2), level(color.a, 3)};
    });
}

Grid<int> Canvas::depths() const {
    return converted<int>(readGrid<float>(*this, GL_DEPTH_COMPONENT, GL_FLOAT),
                          [](float depth) { return std::lround(depth * 65535.0); });
}

Grid<int> Canvas::stencils() const { return readGrid<int>(*this, GL_STENCIL_INDEX, GL_INT); }

PixelSet Canvas::drawn() const {
    const Grid<Levels> grid = colors();
    PixelSet pixels;
    forEachPixel(*this, [&](int x, int row) {
        const Levels& color = grid.at(x, row);
        // Alpha is ignored, so a black pixel does not count even if its alpha was written.
        if (color[0] || color[1] || color[2]) pixels.insert({x, row});
    });
    return pixels;
}

void Canvas::setLevels(double red, double green, double blue, double alpha) const {
    glColor4d(red / maxima[0], green / maxima[1], blue / maxima[2], alpha / maxima[3]);
}

PixelSet block(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    PixelSet pixels;
    // Both ends are inclusive; a last row or column before the first gives an empty set.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int x = firstColumn; x <= lastColumn; ++x) pixels.insert({x, row});
    }
    return pixels;
}

void forEachPixel(const GlWindow& window, const std::function<void(int x, int row)>& visit) {
    const int width = window.width(), height = window.height();
    for (int row = 0; row < height; ++row) {
        // A failed ASSERT inside visit leaves only that callback, so the loop itself has to stop,
        // or one fault would be reported for pixel after pixel.
        for (int x = 0; x < width && !testing::Test::HasFatalFailure(); ++x) visit(x, row);
    }
}

void clearAll() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); }

void scissorRows(const GlWindow& window, int x, int row, int width, int height) {
    glEnable(GL_SCISSOR_TEST);
    // glScissor counts from the bottom: row 2 with height 9 in a window of 14 rows starts at y =
    // 3.
    glScissor(x, window.height() - row - height, width, height);
}

void vertex(Point p) { glVertex3d(p.x, p.y, p.z); }

void draw(GLenum mode, std::initializer_list<Point> points) {
    glBegin(mode);
    for (const Point& p : points) vertex(p);
    glEnd();
}

void drawRect(double x0, double y0, double x1, double y1, double z) {
    draw(GL_QUADS, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
}

std::ostream& operator<<(std::ostream& stream, Primitive primitive) {
    // The names must stay in the order of the enumerators, whose values index them.
    return stream << std::array{"spans", "lines", "points"}[static_cast<int>(primitive)];
}

void cover(Primitive primitive, int x, int row, int width, int height, double z) {
    if (primitive == Primitive::Spans) return drawRect(x, row, x + width, row + height, z);
    glBegin(primitive == Primitive::Lines ? GL_LINES : GL_POINTS);
    for (double y = row + 0.5; y < row + height; ++y) {
        const int step = primitive == Primitive::Lines ? width : 1;
        // A line leaves out its final pixel, so its end vertex lies one column past the block:
        // from 0.5 to 4.5 it fills columns 0 to 3. Points need a vertex in each column.
        const int last = primitive == Primitive::Lines ? width : width - 1;
        for (int i = 0; i <= last; i += step) vertex({x + i + 0.5, y, z});
    }
    glEnd();
}

void useTexture(const std::vector<Rgba>& texels) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texels.size(), 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and not applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace sarne::test
