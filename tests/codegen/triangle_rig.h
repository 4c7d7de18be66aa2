// A hand-filled context that draws single triangles into memory between guard pages, and what OpenGL's formulas say
// such a triangle should look like. Coordinates are those of the buffers: no bias, and row 0 first in memory.
#pragma once

#include <functional>
#include <random>

#include "span.h"
#include "tests/codegen/bare_context.h"
#include "tests/support/dither_matrix.h"

namespace sarne::test {

constexpr int kRigWidth = 48, kRigHeight = 24;
constexpr GlRasterFlags kSmooth = kRasterSmooth | kRasterColorVaries;

struct RigFormat {
    GlSpanletFormat code;
    int bytes;
    int channelCount;
    int max[3], shift[3];

    int channel(uint32_t pixel, int i) const { return pixel >> shift[i] & max[i]; }
};

constexpr RigFormat kRigIndex8{kSpanFormatCi8, 1, 1, {255, 0, 0}, {0, 0, 0}};
constexpr RigFormat kRig332{kSpanFormatRgb332, 1, 3, {7, 7, 3}, {5, 2, 0}};
constexpr RigFormat kRig555{kSpanFormatRgb555, 2, 3, {31, 31, 31}, {10, 5, 0}};
constexpr RigFormat kRig565{kSpanFormatRgb565, 2, 3, {31, 63, 31}, {11, 5, 0}};
constexpr RigFormat kRig888{kSpanFormatRgb888, 3, 3, {255, 255, 255}, {16, 8, 0}};
constexpr RigFormat kRig8888{kSpanFormatXrgb8888, 4, 3, {255, 255, 255}, {16, 8, 0}};

// Pixels that touch an inaccessible page with their first byte or, if `atEnd`, with their last.
class GuardedSurface {
public:
    GuardedSurface(int bytesPerPixel, int padPixels, bool atEnd);
    ~GuardedSurface();

    uint8_t* address(int x, int y) const { return buffer.base + y * buffer.pitchBytes + x * buffer.bytesPerPixel; }
    uint32_t get(int x, int y) const;
    void set(int x, int y, uint32_t value);
    void fill(const std::function<uint32_t(int x, int y)>& valueAt);

    GlBuffer buffer{};

private:
    uint8_t* pages_;
};

using Triangle = std::array<GlVertex, 3>;
using Point = std::array<float, 2>;

Triangle triangleAt(Point a, Point b, Point c);

// On the sixteenth-pixel grid, with colours up to the format's maxima and often at one end of their range.
Triangle randomTriangle(std::mt19937& random, const RigFormat& format);

// Whether the triangle covers a pixel; nothing when its centre is too close to an edge for single precision to tell.
std::optional<bool> covers(const Triangle& triangle, int x, int y);

// A value of the vertices, interpolated linearly to the centre of a pixel.
double interpolate(const Triangle& triangle, int x, int y, const std::function<double(const GlVertex&)>& valueOf);

enum class Loop { Chain, Integer, Mmx };

struct RigConfig {
    Loop loop = Loop::Integer;
    RigFormat format = kRig565;
    GlRasterFlags flags = 0;
    int depthBytes = 2;
    int depthPad = 0;  // pixels; any but a multiple of 4 puts depth and colour in different lanes
    bool atEnd = false;
};

class TriangleRig {
public:
    explicit TriangleRig(const RigConfig& config);

    void setFlags(GlRasterFlags flags);

    // A repeating texture with a byte for each component, and perspective unless the flags are changed afterwards.
    void setTexture(GLenum baseFormat, int log2Width, int log2Height, const uint8_t* texels, GLenum envMode);

    // Generates the routines for the state, or finds them, and runs them with the last vertex as the provoking one.
    uint32_t draw(Triangle triangle, uint16_t control = kFpuDoubleNearest);
    uint32_t run(const void* fill, Triangle triangle, uint16_t control = kFpuDoubleNearest);

    // In chain mode: the depth spanlet, if one is needed, and then one that records its calls and stores all ones.
    struct Chunk {
        uint32_t coverage;
        GlSpan span;
    };
    static inline std::vector<Chunk> chunks;
    void installChain();

    const RigConfig config;
    BareContext ctx;
    GuardedSurface color, depth;
    GlTexEnvState texEnv{};
    GlTexLevel level{};
    GlTexLevel* levels[1] = {&level};
    GlTextureObject texture{};
};

}  // namespace sarne::test
