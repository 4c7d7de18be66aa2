// A window on the generic road whose object coordinates are the rasteriser's own: x and y in pixels with rows running
// top-down, and z the depth from 0 to 1.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <vector>

#include "tests/support/dither_matrix.h"
#include "tests/support/gl_window.h"

namespace sarne::test {

struct Point {
    double x, y, z = 0.5;
};

using Pixel = std::pair<int, int>;  // column and row
using PixelSet = std::set<Pixel>;
using Levels = std::array<int, 4>;  // red, green, blue and alpha in the colour buffer's own units

template <class Value>
struct Grid {
    int width, height;
    std::vector<Value> values;  // bottom row first, as glReadPixels gives them

    const Value& at(int x, int row) const { return values.at((height - 1 - row) * width + x); }
    bool operator==(const Grid&) const = default;
};

// Sets the viewport and the matrices for a drawable of this size. `farZ` is the eye-space z of depth 1.
void useRasterCoordinates(int width, int height, double farZ = 1);

// Starts cleared to zero colour, depth 1 and stencil 0, with dithering off.
class Canvas : public GlWindow {
public:
    explicit Canvas(int bits = 32, int size = 32) : Canvas({.width = size, .height = size, .displayBits = bits}) {}
    explicit Canvas(const WindowConfig& config, Road road = Road::Generic);

    Grid<Levels> colors() const;
    Grid<int> depths() const;  // in 16 bits
    Grid<int> stencils() const;
    PixelSet drawn() const;  // the pixels that are not black

    // Sets the current colour so that it is these levels, which need not be whole.
    void setLevels(double red, double green, double blue, double alpha = 255) const;

    Levels maxima;
};

PixelSet block(int firstColumn, int lastColumn, int firstRow, int lastRow);
void forEachPixel(const GlWindow& window, const std::function<void(int x, int row)>& visit);

void clearAll();
void scissorRows(const GlWindow& window, int x, int row, int width, int height);
void vertex(Point p);
void draw(GLenum mode, std::initializer_list<Point> points);
void drawRect(double x0, double y0, double x1, double y1, double z = 0.5);

// Spans, lines and points each have their own code for the fragment operations.
enum class Primitive { Spans, Lines, Points };
constexpr Primitive kPrimitives[] = {Primitive::Spans, Primitive::Lines, Primitive::Points};
std::ostream& operator<<(std::ostream& stream, Primitive primitive);

// Draws each pixel of a block exactly once.
void cover(Primitive primitive, int x, int row, int width, int height, double z = 0.5);

// A texture of one row, replacing the colour.
void useTexture(const std::vector<Rgba>& texels);

}  // namespace sarne::test
