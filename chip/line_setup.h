// What lines, points and line runs share: the engine's line unit steps whole pixels by Bresenham's rule, from a start
// up to but not including an end on the major axis, and draws them one pixel wide.
#pragma once

#include <algorithm>

#include "chip/fixed_attributes.h"

namespace sarne {

constexpr int32_t kLinePositionWords = 3;
constexpr bool kNoDepth = false, kDepth = true;

struct GlHwLineSetup {
    float invLength;  // of the major axis
    uint32_t startWord, stepWord, errorWord, endWord;
    int32_t passes;  // parallel lines, each a pixel further along the minor axis
    int32_t length;  // pixels along the major axis
    GlHwAttributes attributes;
};

// A viewport can lie anywhere. The engine's coordinates wrap long before this bound, which keeps the sums in range.
inline int32_t surfacePixel(float window, int32_t origin) {
    constexpr int32_t kFarAway = 1 << 24;
    return std::clamp(__hwFloatToInt(window), -kFarAway, kFarAway) + origin;
}

// Neighbouring columns or rows.
struct PixelRange {
    int32_t first, count;

    // A width or size beyond the supported range is honoured too, but only where it can be seen: from `begin` up to
    // `end`. Without that bound it would wrap around the engine's coordinates, and could take for ever.
    PixelRange visible(int32_t begin, int32_t end) const {
        constexpr int32_t kLargestSupported = 10;
        if (count <= kLargestSupported) return *this;
        begin = std::max(begin, first);
        end = std::min(end, first + count);
        return {begin, std::clamp<int32_t>(end - begin, 0, reg::command::kCoordinateMask)};
    }
};

// One past the drawable's last column and row on the surface.
inline int32_t surfaceRight(const GlContext* ctx) { return ctx->hw.scissorOrigin.x + ctx->drawableInfo.width; }
inline int32_t surfaceBottom(const GlContext* ctx) { return ctx->hw.scissorOrigin.y + ctx->drawableInfo.height; }

// Fills all but the attributes. False when both ends fall on one pixel, or an end is not a number.
bool __hwSetupLineEndpoints(const GlContext* ctx, GlHwLineSetup& setup, const GlVertex* a, const GlVertex* b);

// The draw mode of a line; brings `hw.lineStipple` up to date when the line is stippled.
uint32_t lineDrawMode(GlContext* ctx);

// The colour at `v` of a line or point whose flat colour is `provoking`'s. Lighting folds per-vertex fog into smooth
// colours, but a flat one is shared, so that is fogged here.
GlColor shownColor(GlContext* ctx, const GlVertex* v, const GlVertex* provoking);

struct LineModes {
    uint32_t drawMode, vertexFormat;
};

// ---- The line stipple
//
// The engine starts its stipple pattern again whenever the stipple register is written, and otherwise carries it on
// from one line to the next. It has no way to start part-way through the pattern, which a segment of a strip, a wide
// line's later passes and a line's copy on a later clip rectangle all need. So such a line is given the pattern turned
// by the bits that are used up; when the last of them is only partly used, a line under a closed scissor first steps
// the engine through the rest of it. The position lives in the context's line state, as the generic rasteriser's does.

// Pixels of the pattern that the next line starts after. A line that starts a new pattern starts it from the beginning.
int32_t stipplePosition(GlContext* ctx);

// Remembers the position `pixels` further on, where the next segment of the same line takes the pattern up.
void keepStipplePosition(GlContext* ctx, int32_t position, int32_t pixels);

// Writes the stipple register so that the next line, sent in `modes`, starts `position` pixels into the pattern. The
// scissor is on clip rectangle `rect`, and is left there. False when the engine made no room.
bool startStippleAt(GlContext* ctx, int32_t position, LineModes modes, int32_t rect);

// Sends the command and the position words of one pass. The attributes, if any, follow in the burst returned.
inline Burst startLine(GlHwRegisters* regs, LineModes modes, uint32_t command, const GlHwLineSetup& setup,
                       int32_t pass = 0) {
    writeRegister(regs, reg::kDrawMode, modes.drawMode);
    writeRegister(regs, reg::kVertexFormat, modes.vertexFormat);
    writeRegister(regs, reg::kCommand, command);
    Burst burst(regs);
    burst.put(setup.startWord + pass * reg::line::kMinorPixel);
    burst.put(setup.stepWord);
    burst.put(setup.errorWord);
    return burst;
}

}  // namespace sarne
