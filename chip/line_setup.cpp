// A line's position words and draw mode, and the colours of its ends.
#include "chip/line_setup.h"

#include <cmath>
#include <cstdlib>

namespace sarne {
namespace {

// A line's extent along one axis of the surface.
struct Axis {
    int32_t start, end;

    Axis(float from, float to, int32_t origin) : start(surfacePixel(from, origin)), end(surfacePixel(to, origin)) {}

    int32_t length() const { return std::abs(end - start); }
    bool decreases() const { return end < start; }
};

// Where the passes of a wide line start on the minor axis, whose visible part ends at `limit`. They cover the pixels
// whose centres lie within half the width of the line: an odd width is centred on the pixel that the line passes
// through, and an even one on the pixel edge nearest to the line, as with points.
PixelRange widthPasses(Axis minor, float from, int32_t origin, int32_t width, int32_t limit) {
    const int32_t drift = minor.end - minor.start;
    const int32_t first = (width & 1 ? minor.start : surfacePixel(from + 0.5f, origin)) - (width >> 1);
    return PixelRange{first, width}.visible(-std::max(drift, 0), limit - std::min(drift, 0));
}

}  // namespace

bool __hwSetupLineEndpoints(const GlContext* ctx, GlHwLineSetup& setup, const GlVertex* a, const GlVertex* b) {
    namespace line = reg::line;
    // An end that is not a number has no pixel, and as one far away it would make a wide line thousands of passes
    // long on every clip rectangle. The processor's set-up draws nothing of such a line either.
    if (!std::isfinite(a->window.x + a->window.y + b->window.x + b->window.y)) return false;
    const Axis x(a->window.x, b->window.x, ctx->hw.vertexOrigin.x);
    const Axis y(a->window.y, b->window.y, ctx->hw.vertexOrigin.y);
    const bool xMajor = x.length() > y.length();
    const Axis major = xMajor ? x : y, minor = xMajor ? y : x;
    if (major.length() == 0) return false;

    const PixelRange passes =
        xMajor ? widthPasses(y, a->window.y, ctx->hw.vertexOrigin.y, ctx->state.line.aliasedWidth, surfaceBottom(ctx))
               : widthPasses(x, a->window.x, ctx->hw.vertexOrigin.x, ctx->state.line.aliasedWidth, surfaceRight(ctx));
    setup.invLength = 1.0f / major.length();
    setup.startWord = line::start(major.start, passes.first);
    setup.stepWord = (major.decreases() ? line::kMajorDecreases : 0) | (minor.decreases() ? line::kMinorDecreases : 0) |
                     (xMajor ? line::kXMajor : 0) |
                     line::steps(2 * (major.length() - minor.length()), -2 * minor.length());
    setup.errorWord = line::error(major.length() - 2 * minor.length());
    setup.endWord = reg::command::coordinate(major.end);
    setup.passes = passes.count;
    setup.length = major.length();
    return true;
}

uint32_t lineDrawMode(GlContext* ctx) {
    namespace mode = reg::mode;
    GlHwContext& hw = ctx->hw;
    const uint32_t common = (hw.packetValue & ~(mode::kSolid | mode::kStipple)) | mode::kLine;
    if (!(ctx->span.rasterFlags & kRasterLineStipple)) return common | mode::kSolid;
    hw.lineStipple = reg::lineStipple(ctx->state.line.stippleRepeat, ctx->state.line.stipplePattern);
    return common | mode::kStipple;
}

int32_t stipplePosition(GlContext* ctx) {
    GlLineState& line = ctx->line;
    if (!line.lineContinues) {
        line.stippleBit = line.stippleCount = 0;
        line.lineContinues = true;
    }
    return line.stippleBit * ctx->state.line.stippleRepeat + line.stippleCount;
}

void keepStipplePosition(GlContext* ctx, int32_t position, int32_t pixels) {
    const int32_t repeat = ctx->state.line.stippleRepeat;
    position = (position + pixels) % (reg::kStippleBits * repeat);
    ctx->line.stippleBit = position / repeat;
    ctx->line.stippleCount = position % repeat;
}

bool startStippleAt(GlContext* ctx, int32_t position, LineModes modes, int32_t rect) {
    namespace line = reg::line;
    GlHwContext& hw = ctx->hw;
    const int32_t repeat = ctx->state.line.stippleRepeat;
    const int32_t bitsUsed = position / repeat % reg::kStippleBits, pixelsLeft = position % repeat;
    writeRegister(hw.regs, reg::kLineStipple,
                  reg::lineStipple(repeat, reg::turnedPattern(ctx->state.line.stipplePattern, bitsUsed)));
    if (pixelsLeft == 0) return true;

    // A line along row 0 that the closed scissor lets no pixel of through, with no attributes in its burst.
    constexpr int32_t kHiddenLineCharge = (4 + 3 + kLinePositionWords) * kWordCharge;
    if (!chargeBudget(hw, kHiddenLineCharge)) return false;
    writeRegister(hw.regs, reg::kScissorFirst, reg::kClosedScissorFirst);
    writeRegister(hw.regs, reg::kScissorLast, reg::kClosedScissorLast);
    GlHwLineSetup hidden{};
    hidden.startWord = line::start(0, 0);
    hidden.stepWord = line::kXMajor | line::steps(2 * pixelsLeft, 0);
    hidden.errorWord = line::error(pixelsLeft);
    hidden.endWord = reg::command::coordinate(pixelsLeft);
    const LineModes bare = {modes.drawMode, modes.vertexFormat & ~reg::format::kAttributes};
    startLine(hw.regs, bare, reg::command::kLine | hidden.endWord, hidden);
    loadScissor(ctx, rect);
    return true;
}

GlColor shownColor(GlContext* ctx, const GlVertex* v, const GlVertex* provoking) {
    const GlRasterFlags flags = ctx->span.rasterFlags;
    GlColor color = flags & kRasterSmooth ? *v->color : *provoking->color;
    if (needsFlatFog(flags)) ctx->procs.fogColor(ctx, &color, &color, v->fog);
    return color;
}

}  // namespace sarne
