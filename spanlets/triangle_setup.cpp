// The generic triangle set-up: it snaps and sorts the vertices, starts the three edge walkers, and gives every
// attribute its value at the first pixel and its steps.
//
// Positions are shifted by half a pixel here, so that the centre of pixel (c, r) lies at (c + 1, r + 1) and the first
// row or column past a coordinate is its floor.
#include "spanlets/triangle_setup.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "codegen/codegen.h"
#include "context.h"
#include "fpu.h"
#include "icd/buffer_lock.h"
#include "spanlets/plane.h"
#include "spanlets/row_walk.h"
#include "spanlets/walk.h"

namespace sarne {
namespace {

// Adding 1.5 x 2^(52 - f) leaves the value with f fraction bits in the double's low word. This needs 53-bit precision.
uint32_t lowWord(double sum) { return std::bit_cast<uint64_t>(roundToDouble(sum)); }
uint32_t toFixed(double value) { return lowWord(value + 0x1.8p36); }
uint32_t toInteger(double value) { return lowWord(value + 0x1.8p52); }

int32_t floorToInt(double value) {
    const int32_t nearest = toInteger(value);
    return nearest - (nearest > value);
}

struct Corner {
    const GlVertex* vertex;
    double x, y;  // without the window bias; multiples of 1/16
};

// A viewport may lie anywhere, but one this far out shows nothing of any window. NaN is out as well.
bool isWithinReach(const GlVertex* v) {
    constexpr float kReach = 1 << 20;
    return __builtin_fabsf(v->window.x) < kReach && __builtin_fabsf(v->window.y) < kReach;
}

Corner snap(const GlVertex* v) {
    const auto snapped = [](double biased) { return floorToInt((biased - kWindowBias + 0.5) * 16) / 16.0; };
    return {v, snapped(v->window.x), snapped(v->window.y)};
}

// An edge walker, placed on the first row whose centre lies below `from`.
struct Edge {
    double dx, dy, slope;
    int32_t row, column;
    uint32_t fraction;
    int32_t smallStep, bigStep, fractionStep;

    Edge(const Corner& from, const Corner& to) : dx(to.x - from.x), dy(to.y - from.y), slope(dy == 0 ? 0 : dx / dy) {
        row = floorToInt(from.y);
        const double x = from.x + (row + 1 - from.y) * slope;
        column = floorToInt(x);
        fraction = toFraction(x - column);
        smallStep = slope >= 0 ? floorToInt(slope) : -floorToInt(-slope);
        fractionStep = toFraction(slope - smallStep);
        // A fraction that rounded up to a whole is a whole step or column more.
        if (fraction == kWhole) column += 1, fraction = 0;
        if (static_cast<uint32_t>(fractionStep) == kWhole) smallStep += 1, fractionStep = 0;
        bigStep = smallStep + (slope >= 0 ? 1 : -1);
    }

    // 0.31 with 22 significant bits, rounded up. Every error then lies to the right, so that an edge which ends on a
    // pixel's centre has the column of that centre on the last row; rounded down, edges meeting there would cross.
    static constexpr uint32_t kWhole = 1u << 31;
    static int32_t toFraction(double value) { return (-floorToInt(-value * 0x1p22)) << 9; }

    void start(int32_t& x, int32_t (&steps)[2], uint32_t& frac, int32_t& fracStep, int32_t pixelStep) const {
        x = pixelStep > 0 ? column : column - 1;  // walking left, the first pixel lies left of the edge
        steps[0] = smallStep;
        steps[1] = bigStep;
        frac = fraction;
        fracStep = fractionStep;
    }
};

class AttributeSetup {
public:
    AttributeSetup(GlContext* ctx, GlSpan& span, const PlaneFrame& frame, float longSlope)
        : ctx_(ctx), flags_(ctx->span.rasterFlags), span_(span), frame_(frame), longSlope_(longSlope) {}

    SteppedGroups run() {
        setAddresses(span_.colorAddr, ctx_->drawBuffer->head);
        groups_.secondColorAddr = ctx_->bufferAccess.bothBuffers;
        if (groups_.secondColorAddr) setAddresses(span_.colorAddr2, ctx_->frontBuffer.head);
        groups_.stencil = flags_ & kRasterStencilTest;
        if (groups_.stencil) setAddresses(span_.stencilAddr, ctx_->stencilBuffer.head);
        if (flags_ & kRasterDepthTest) setDepth();
        if (flags_ & kRasterColorVaries) {
            setSmoothColor();
        } else {
            setFlatColor();
        }
        if (flags_ & kRasterTexture) setTexture();
        if (flags_ & kRasterFragmentFog) setFog();
        return groups_;
    }

private:
    void setAddresses(GlSpanIter& group, const GlBufferHead& buffer) const {
        const GlBuffer& surface = *buffer.surface;
        const uint32_t pitch = surface.pitchBytes, bytes = surface.bytesPerPixel;
        group.edge = reinterpret_cast<uintptr_t>(surface.base) + (span_.yStart + surface.yOffset) * pitch +
                     (span_.xLong + surface.xOffset) * bytes;
        group.xStep = bytes;
        for (int big : {0, 1}) group.rowStep[big] = pitch + span_.longStep[big] * bytes;
    }

    void setGroup(GlSpanIter& group, const AttributePlane& plane, double bias, uint32_t (*convert)(double)) const {
        const uint32_t xStep = convert(plane.dx), rowStep = convert(plane.rowStep);
        group.edge = convert(plane.start + bias);
        group.xStep = xStep;
        group.rowStep[0] = rowStep;
        group.rowStep[1] = rowStep + frame_.bigStepSign * xStep;
    }

    void setDepth() {
        groups_.depth = true;
        setAddresses(span_.depthAddr, ctx_->depthBuffer.head);
        const float nearest = nearestVertexDepth(hasWideDepth(ctx_));
        const AttributePlane plane = frame_.planeOf([=](const GlVertex& v) { return std::max(nearest, v.window.z); });
        setGroup(span_.z, plane, 0.5, toInteger);
        if (!(flags_ & kRasterPolygonOffset)) return;

        const GlPolygonState& polygon = ctx_->state.polygon;
        const double steepest = std::max(__builtin_fabs(plane.dx), __builtin_fabs(plane.dy));
        const double offset = polygon.offsetUnits * ctx_->depthBuffer.resolution + polygon.offsetFactor * steepest;
        span_.polygonOffset = toInteger(std::clamp<double>(offset, INT32_MIN, INT32_MAX));
    }

    // Stores truncate, so the bias makes them round; a dither word averages 15/32 and needs only the rest of the half.
    double colorBias() const { return flags_ & kRasterDither ? 1.0 / 32 : 0.5; }
    int channelCount() const { return flags_ & kRasterRgba ? 4 : 1; }

    GlSpanIter& colorGroup(int c) const {
        GlSpanIter* const groups[] = {&span_.red, &span_.green, &span_.blue, &span_.alpha};
        return *groups[c];
    }

    void setSmoothColor() {
        groups_.red = true;
        groups_.greenBlueAlpha = flags_ & kRasterRgba;
        for (int c = 0; c < channelCount(); ++c) {
            const AttributePlane plane = frame_.planeOf([c](const GlVertex& v) { return (*v.color)[c]; });
            setGroup(colorGroup(c), plane, colorBias(), toFixed);
        }
    }

    void setFlatColor() const {
        const GlColor& color = *ctx_->assembly.provoking->color;
        for (int c = 0; c < channelCount(); ++c) colorGroup(c).current = toFixed(color[c] + colorBias());
        if (!(flags_ & kRasterDither))
            span_.flatPixel = flags_ & kRasterRgba ? packFlatColor() : span_.red.current >> 16;
    }

    uint32_t packFlatColor() const {
        const auto place = [](const GlSpanIter& group, int32_t largest, uint32_t shift) {
            return saturate(group.current, largest << 16) >> 16 << shift;
        };
        const GlColorBuffer& buffer = *ctx_->drawBuffer;
        return place(span_.red, buffer.redMax, buffer.redShift) |
               place(span_.green, buffer.greenMax, buffer.greenShift) |
               place(span_.blue, buffer.blueMax, buffer.blueShift) |
               (ctx_->format.alphaBits > 0 ? place(span_.alpha, buffer.alphaMax, buffer.alphaShift) : 0);
    }

    void setTexture() {
        const GlTextureObject& texture = *ctx_->textures.currentTexture;
        const GlTexLevel& level = *texture.levels[0];
        span_.texels = level.texels;
        span_.texWidth = level.width;
        span_.texHeight = level.height;
        span_.texLog2Width = level.log2Width;
        span_.texLog2Height = level.log2Height;

        // A fetch that measures the level of detail reads the x and y steps of s/w, t/w and q/w.
        groups_.perspectiveTexture = needsLevelOfDetail(texture) || (flags_ & kRasterPerspective);
        groups_.affineTexture = !groups_.perspectiveTexture;
        if (groups_.affineTexture) {
            setGroup(span_.s, frame_.planeOf([](const GlVertex& v) { return v.texture[kCoordS]; }), 0, toFixed);
            setGroup(span_.t, frame_.planeOf([](const GlVertex& v) { return v.texture[kCoordT]; }), 0, toFixed);
            return;
        }
        setPerspectiveCoord(span_.sOverW, kCoordS);
        setPerspectiveCoord(span_.tOverW, kCoordT);
        setPerspectiveCoord(span_.qOverW, kCoordQ);
    }

    void setPerspectiveCoord(GlSpanFloatIter& group, TexCoordIndex coord) const {
        const AttributePlane plane = frame_.planeOf(
            [&](const GlVertex& v) { return v.texture[coord] * perspectiveFactor(v, flags_ & kRasterTexDivided); });
        frame_.setFloatGroup(group, plane);
        group.yStep = plane.dy;
    }

    void setFog() {
        groups_.fog = true;
        if (ctx_->state.hints.fog != GL_NICEST) {
            return setGroup(span_.fog, frame_.planeOf([](const GlVertex& v) { return v.fog * 255; }), 0.5, toFixed);
        }
        // Distances that 16.16 cannot hold are measured in a larger unit.
        constexpr float kLongestFixed = 32000;
        const auto distance = [](const GlVertex* v) { return __builtin_fabsf(v->eye.z); };
        const float farthest = std::max({distance(frame_.top), distance(frame_.bottom), distance(frame_.middle)});
        span_.fogUnit = std::max(1.0f, farthest / kLongestFixed);
        setGroup(span_.fog, frame_.planeOf([&](const GlVertex& v) { return v.eye.z / span_.fogUnit; }), 0, toFixed);
    }

    GlContext* const ctx_;
    const GlRasterFlags flags_;
    GlSpan& span_;
    const PlaneFrame& frame_;
    const float longSlope_;
    SteppedGroups groups_{};
};

}  // namespace

int FASTCALL __glFillTriangleGeneric(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    // The vertex cache runs at 24 bits when it expects the chip to draw.
    const ScopedFpuControl precision(kFpuDoubleNearest);
    if (!isWithinReach(a) || !isWithinReach(b) || !isWithinReach(c)) return 0;

    Corner top = snap(a), bottom = snap(b), middle = snap(c);
    if (bottom.y < top.y) std::swap(top, bottom);
    if (middle.y < top.y) std::swap(top, middle);
    if (bottom.y < middle.y) std::swap(bottom, middle);

    const Edge longEdge(top, bottom), upper(top, middle), lower(middle, bottom);
    const double area = longEdge.dy * upper.dx - upper.dy * longEdge.dx;
    if (area == 0) return 0;

    GlSpan span;
    span.context = ctx;
    span.pixelStep = area > 0 ? 1 : -1;  // away from the long edge, towards the middle vertex
    span.yStart = longEdge.row;
    span.yEnd = lower.row;
    span.yBottom = floorToInt(bottom.y);
    longEdge.start(span.xLong, span.longStep, span.longFrac, span.longFracStep, span.pixelStep);
    upper.start(span.xShort, span.shortStep, span.shortFrac, span.shortFracStep, span.pixelStep);
    lower.start(span.xLower, span.lowerStep, span.lowerFrac, span.lowerFracStep, span.pixelStep);

    const double inverseArea = 1 / area;
    const PlaneFrame frame{
        .top = top.vertex,
        .bottom = bottom.vertex,
        .middle = middle.vertex,
        .dxLong = longEdge.dx * inverseArea,
        .dyLong = longEdge.dy * inverseArea,
        .dxUpper = upper.dx * inverseArea,
        .dyUpper = upper.dy * inverseArea,
        .dx0 = span.xLong + 1 - top.x,
        .dy0 = span.yStart + 1 - top.y,
        .smallStep = longEdge.smallStep,
        .bigStepSign = longEdge.bigStep - longEdge.smallStep,
    };

    // Locking may move the buffers. One that cannot be had is diverted to a scratch row, so drawing reaches nothing.
    const ScopedDrawing drawing(ctx);
    walkTriangle(span, AttributeSetup(ctx, span, frame, longEdge.slope).run());
    return 1;
}

}  // namespace sarne
