/*
 * Sets up a small drawing context over two guarded surfaces, runs generated triangle code in it,
 * and works out in double precision which pixels and values that code should produce. Flags and
 * texture are set first; draw then generates the span loop and the triangle setup for that state
 * and passes on to run, which makes the checked call. setFlags replaces the raster flags and
 * setTexture adds to them, so they have to be called in that order. In chain mode the recorder
 * appends to a static list, which run empties before each call.
 */
#include "tests/codegen/triangle_rig.h"

#include <sys/mman.h>

#include <cmath>
#include <cstring>

#include "codegen/codegen.h"

namespace sarne::test {
namespace {

// At 4 bytes a pixel the surface takes 48 x 24 x 4 = 4608 bytes, more than one page. Padding must
// keep it within the 8192 available.
constexpr int kPage = 4096, kSurfaceRoom = 2 * kPage;

// Twice the signed area of a, b and a point.
double side(const GlVertex& a, const GlVertex& b, double x, double y) {
    return (double{b.window.x} - a.window.x) * (y - a.window.y) - (double{b.window.y} - a.window.y) * (x - a.window.x);
}

double centre(int pixel) { return kWindowBias + pixel + 0.5; }

// Chains are called with a stack that is only 4-aligned, which a local of 16 must survive.
void SPANLET recordChunk(uint32_t coverage, GlSpan* span) {
    alignas(16) volatile float aligned[4];
    // movaps faults on an address that is not 16-aligned, so a stack that was not realigned shows
    // itself at once.
    asm volatile("movaps %%xmm0, %0" : "=m"(aligned));
    // The span is stored by value, so what later code does to it does not alter the record.
    TriangleRig::chunks.push_back({coverage, *span});
    for (int i = 0; i < kChunkPixels; ++i) {
        void* pixel = reinterpret_cast<void*>(span->colorAddr.current + i * span->colorAddr.xStep);
        if (coverage & kFirstPixelBit >> i) memset(pixel, 0xFF, span->context->drawBuffer->head.surface->bytesPerPixel);
    }
}

}  // namespace

GuardedSurface::GuardedSurface(int bytesPerPixel, int padPixels, bool atEnd) {
    // The whole range starts out inaccessible and only the middle is opened, which leaves a guard
    // page on either side.
    pages_ = static_cast<uint8_t*>(mmap(nullptr, kSurfaceRoom + 2 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANON, -1, 0));
    mprotect(pages_ + kPage, kSurfaceRoom, PROT_READ | PROT_WRITE);
    buffer.bytesPerPixel = bytesPerPixel;
    buffer.bitsPerPixel = 8 * bytesPerPixel;
    buffer.pitch = kRigWidth + padPixels;
    buffer.pitchBytes = buffer.pitch * bytesPerPixel;
    // The last row needs no padding behind it. At the end of the room, the final pixel's last byte
    // then touches the guard page even when rows are padded.
    const int bytes = kRigHeight * buffer.pitchBytes - padPixels * bytesPerPixel;
    buffer.base = pages_ + kPage + (atEnd ? kSurfaceRoom - bytes : 0);
}

GuardedSurface::~GuardedSurface() { munmap(pages_, kSurfaceRoom + 2 * kPage); }

uint32_t GuardedSurface::get(int x, int y) const {
    uint32_t value = 0;
    // Byte by byte, lowest first, so that a three-byte pixel beside the guard page is read without
    // touching a fourth.
    for (int i = 0; i < buffer.bytesPerPixel; ++i) value |= uint32_t{address(x, y)[i]} << 8 * i;
    return value;
}

void GuardedSurface::set(int x, int y, uint32_t value) {
    // Bytes of the value beyond the pixel's width are dropped: UINT32_MAX becomes 0xFFFF in a
    // two-byte buffer.
    for (int i = 0; i < buffer.bytesPerPixel; ++i) address(x, y)[i] = value >> 8 * i;
}

void GuardedSurface::fill(const std::function<uint32_t(int x, int y)>& valueAt) {
    for (int y = 0; y < kRigHeight; ++y)
        for (int x = 0; x < kRigWidth; ++x) set(x, y, valueAt(x, y));
}

Triangle triangleAt(Point a, Point b, Point c) {
    Triangle triangle{};
    int i = 0;
    for (const Point& point : {a, b, c}) triangle[i++].window = {kWindowBias + point[0], kWindowBias + point[1], 0};
    return triangle;
}

Triangle randomTriangle(std::mt19937& random, const RigFormat& format) {
    const auto point = [&] {
        return Point{random() % (16 * kRigWidth + 1) / 16.0f, random() % (16 * kRigHeight + 1) / 16.0f};
    };
    // The draw runs from -0.25 to 1.249 before clamping, so about one value in six lands on each
    // end of the range.
    const auto upTo = [&](float max) { return std::clamp(random() % 1500 / 1000.0f - 0.25f, 0.0f, 1.0f) * max; };
    Triangle triangle = triangleAt(point(), point(), point());
    for (GlVertex& v : triangle) {
        for (int i = 0; i < 3; ++i) v.frontColor[i] = upTo(format.max[i]);
        v.frontColor.a = upTo(255);
        v.window.z = 0x1p20f + upTo(0x7F000000);
    }
    return triangle;
}

std::optional<bool> covers(const Triangle& triangle, int x, int y) {
    const double area = side(triangle[0], triangle[1], triangle[2].window.x, triangle[2].window.y);
    if (area == 0) return false;
    bool certain = true;
    for (int i = 0; i < 3; ++i) {
        const GlVertex &a = triangle[i], &b = triangle[(i + 1) % 3];
        // The sign of the area is taken out, so both windings count as inside on the same side.
        const double inside = side(a, b, centre(x), centre(y)) * (area > 0 ? 1 : -1);
        // Moving a point sideways by d changes the edge function by the edge's height times d, so
        // this margin is 1/512 of a pixel horizontally. A horizontal edge has no margin, and a
        // centre exactly on it remains undecided.
        const double margin = std::abs(b.window.y - a.window.y) / 512;
        if (inside < -margin) return false;
        // Doubt about one edge does not end the loop, since another edge may still put the pixel
        // clearly outside.
        certain &= inside > margin;
    }
    return certain ? std::optional(true) : std::nullopt;
}

double interpolate(const Triangle& triangle, int x, int y, const std::function<double(const GlVertex&)>& valueOf) {
    double sum = 0, area = 0;
    for (int i = 0; i < 3; ++i) {
        // The weight of a vertex is the area opposite it. Dividing by the sum cancels the winding,
        // but the triangle must have an area.
        const double weight = side(triangle[(i + 1) % 3], triangle[(i + 2) % 3], centre(x), centre(y));
        sum += weight * valueOf(triangle[i]);
        area += weight;
    }
    return sum / area;
}

TriangleRig::TriangleRig(const RigConfig& given)
    : config(given),
      color(config.format.bytes, 0, config.atEnd),
      depth(config.depthBytes, config.depthPad, config.atEnd) {
    const RigFormat& format = config.format;
    GlColorBuffer& buffer = ctx->frontBuffer;
    buffer.head.surface = &color.buffer;
    buffer.spanletFormat = format.code;
    std::tie(buffer.redMax, buffer.greenMax, buffer.blueMax) = std::tuple(format.max[0], format.max[1], format.max[2]);
    std::tie(buffer.redShift, buffer.greenShift, buffer.blueShift) =
        std::tuple(format.shift[0], format.shift[1], format.shift[2]);
    ctx->drawBuffer = &buffer;
    ctx->depthBuffer.head.surface = &depth.buffer;
    ctx->format.rgbaMode = format.channelCount == 3;
    ctx->format.colorIndexMode = !ctx->format.rgbaMode;
    ctx->format.depthBits = depth.buffer.bitsPerPixel;
    // The integer loop is obtained by reporting no processor features; the chain and MMX
    // configurations report MMX.
    ctx->cpuFeatures = config.loop == Loop::Integer ? 0u : kCpuMmx;
    ctx->state.depth = {GL_LESS, GL_TRUE, 1};
    ctx->state.texture.texEnv = &texEnv;
    // Comes last because it reads the rgbaMode set above.
    setFlags(config.flags);
}

void TriangleRig::setFlags(GlRasterFlags flags) {
    ctx->span.rasterFlags = flags | (ctx->format.rgbaMode ? kRasterRgba | kRasterAlpha : 0);
}

void TriangleRig::setTexture(GLenum baseFormat, int log2Width, int log2Height, const uint8_t* texels, GLenum envMode) {
    level.texels = const_cast<uint8_t*>(texels);
    level.baseFormat = texture.envBase = baseFormat;
    level.innerWidthF = level.width = 1 << (level.log2Width = log2Width);
    level.innerHeightF = level.height = 1 << (level.log2Height = log2Height);
    texture.levels = levels;
    texture.minFilter = texture.magFilter = GL_NEAREST;
    texEnv.mode = envMode;
    ctx->textures.currentTexture = &texture;
    ctx->span.rasterFlags |= kRasterTexture | kRasterTexDivided | kRasterPerspective;
}

void TriangleRig::installChain() {
    ctx->procs.spanletAfterDepth = recordChunk;
    ctx->procs.spanletHead = isDepthActive(ctx) ? __glOgGenDepthTest(ctx) : recordChunk;
}

uint32_t TriangleRig::draw(Triangle triangle, uint16_t control) {
    const bool chain = config.loop == Loop::Chain;
    if (chain) installChain();
    ctx->procs.generatedSpan = __glOgGenSpanLoop(ctx, chain);
    const void* fill = reinterpret_cast<const void*>(__glOgGenTriangleSetup(ctx, chain));
    if (!ctx->procs.generatedSpan || !fill) throw std::runtime_error("the routines were not generated");
    return run(fill, triangle, control);
}

uint32_t TriangleRig::run(const void* fill, Triangle triangle, uint16_t control) {
    // The triangle was passed by value, so the colour pointers have to be aimed at this copy. That
    // also has to happen before the snapshot below, which would otherwise differ from it.
    for (GlVertex& v : triangle) v.color = &v.frontColor;
    ctx->assembly.provoking = &triangle[2];
    chunks.clear();
    const Triangle before = triangle;
    const uint32_t result = checkedCall(
        Routine::Fill, fill, {word(ctx.get()), word(&triangle[0]), word(&triangle[1]), word(&triangle[2])}, control);
    EXPECT_EQ(memcmp(&before, &triangle, sizeof triangle), 0) << "the vertices were changed";
    return result;
}

}  // namespace sarne::test
