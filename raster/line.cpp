// Line set-up: which pixels a segment takes, and how its values change from one to the next.
#include "raster/line.h"

#include <cmath>

#include "raster/fog.h"
#include "raster/shading.h"
#include "raster/wide_depth.h"

namespace sarne {
namespace {

// Beyond this a float no longer resolves the pixels. It also keeps NaN and infinity out of the set-up.
constexpr float kMaxCoordinate = 1 << 20;

// An end of the line along and across its major axis, with half a pixel added: pixel n has its centre at n + 1.
struct LineEnd {
    float major, minor;
};

bool isRepresentable(const GlVertex* v) {
    return std::abs(v->window.x) < kMaxCoordinate && std::abs(v->window.y) < kMaxCoordinate;
}

LineEnd lineEnd(const GlVertex* v, bool yMajor) {
    const float x = roundToFloat(v->window.x + 0.5f), y = roundToFloat(v->window.y + 0.5f);
    return yMajor ? LineEnd{y, x} : LineEnd{x, y};
}

// The diamond rule: an end counts for the pixel nearest to it, unless it has left that pixel's diamond in the
// direction of travel. The first end's pixel is drawn, the second's is not.
int pixelOfEnd(LineEnd end, int direction) {
    const int centre = roundToInt(end.major);
    const float ahead = direction * (end.major - centre);
    const float aside = std::abs(end.minor - roundToInt(end.minor));
    return centre - 1 + (ahead + aside > 0.5f ? direction : 0);
}

// Leaves `pixelCount` 0 when there is nothing to draw.
void __glSetupLineSegment(GlContext* ctx, const GlVertex* a, const GlVertex* b) {
    GlLineState& line = ctx->line;
    line.first = a;
    line.second = b;
    line.width = ctx->state.line.aliasedWidth;
    line.pixelCount = 0;
    if (!isRepresentable(a) || !isRepresentable(b)) return;

    line.yMajor = std::abs(b->window.y - a->window.y) >= std::abs(b->window.x - a->window.x);
    const LineEnd from = lineEnd(a, line.yMajor), to = lineEnd(b, line.yMajor);
    line.majorLength = std::abs(to.major - from.major);
    if (line.majorLength == 0) return;
    const int majorStep = to.major > from.major ? 1 : -1;
    const int minorStep = to.minor > from.minor ? 1 : -1;
    const float slope = roundToFloat((to.minor - from.minor) / line.majorLength);

    const int major = pixelOfEnd(from, majorStep);
    const int count = std::abs(pixelOfEnd(to, majorStep) - major);
    if (count > kMaxSpanPixels) return;
    line.pixelCount = count;
    line.startOffset = majorStep * (major + 1 - from.major);

    // The rows of a wide line are centred on it. The whole pixels of half the width come off as an integer, so that
    // no width is too large for the float.
    const float across = roundToFloat(from.minor + line.startOffset * slope - (line.width % 2) * 0.5f);
    const int minor = truncToInt(across) - line.width / 2;
    line.fraction = truncToInt(std::abs(across - truncToInt(across)) * kFractionOne);
    line.fractionStep = truncToInt64(slope * kFractionOne);

    line.x = line.yMajor ? minor : major;
    line.y = line.yMajor ? major : minor;
    line.xStep = line.yMajor ? 0 : majorStep;
    line.yStep = line.yMajor ? majorStep : 0;
    line.xCarryStep = line.yMajor ? minorStep : majorStep;
    line.yCarryStep = line.yMajor ? majorStep : minorStep;
}

void setupLineValues(GlContext* ctx, const GlVertex* a, const GlVertex* b) {
    GlSpanState& span = ctx->span;
    const GlRasterFlags flags = span.rasterFlags;
    const float perPixel = 1 / ctx->line.majorLength, toFirstPixel = ctx->line.startOffset;
    const auto start = [=](float from, float to, float& value, float& step) {
        step = (to - from) * perPixel;
        value = from + toFirstPixel * step;
    };

    if (flags & kRasterDepthInterp) {
        const double step = (double{b->window.z} - a->window.z) * perPixel;
        span.z = toWideDepth(a->window.z + step * toFirstPixel);
        setDepthStep(span, step);
    }
    if (flags & kRasterFragmentFog) start(fogCoordinate(ctx, a), fogCoordinate(ctx, b), span.fog, span.fogDx);
    if (flags & kRasterTexture) {
        // The texture stage measures rho at each pixel, along the whole line.
        const GlTextureTerms from = textureTermsOf(a), to = textureTermsOf(b);
        for (int i = 0; i < kTextureTermCount; ++i) start(from[i], to[i], span.texture[i], span.textureDx[i]);
    }
    if (flags & kRasterColorVaries) {
        // The first pixel takes the first vertex's colour as it is.
        span.color = *a->color;
        for (int i = 0; i < colorChannelCount(flags); ++i) {
            span.colorDx[i] = ((*b->color)[i] - span.color[i]) * perPixel;
        }
    } else {
        span.color = *b->color;
    }
}

}  // namespace

void __glDrawLineSegment(GlContext* ctx, GlVertex* a, GlVertex* b) {
    GlLineState& line = ctx->line;
    __glSetupLineSegment(ctx, a, b);
    if (line.pixelCount == 0) return;
    if ((ctx->span.rasterFlags & kRasterLineStipple) && !line.lineContinues) {
        line.stippleBit = 0;
        line.stippleCount = 0;
        line.lineContinues = true;
    }
    setupLineValues(ctx, a, b);
    ctx->span.length = line.pixelCount;
    ctx->procs.runLine(ctx);
}

void __glDrawLineSegmentFogged(GlContext* ctx, GlVertex* a, GlVertex* b) {
    const GlColor* flat = b->color;
    const ScopedFoggedColor foggedA(ctx, a, flat), foggedB(ctx, b, flat);
    ctx->procs.renderLineSaved(ctx, a, b);
}

}  // namespace sarne
