// The attribute words of lines, points and set-up packets, which the processor works out in fixed point.
//
// Those set-ups run under ScopedFpuControl(kFpuSingleTruncate), so a plain conversion truncates.
#pragma once

#include <span>

#include "chip/sending.h"
#include "fpu.h"

namespace sarne {

inline int32_t __hwFloatToInt(float value) { return roundToInt(value); }

constexpr int32_t kWordCharge = sizeof(uint32_t);  // what a register write takes from the budget

// What stands for 1.0 in each kind of word.
constexpr float kTexelOne = 1 << 16;
constexpr float kQOne = 1 << 28;
constexpr float kColorSlopeOne = 1 << 12;  // fog's too
constexpr float kDepthOne = 1 << 7;

// The change from one pixel to the next. A line's y counts its steps, and its x is unused.
struct GlHwSlopes {
    int32_t x, y;
};

struct GlHwAttributes {
    int32_t s0, t0, q0;
    GlHwSlopes ds, dt, dq;
    uint32_t color;
    GlHwSlopes dColor[4];  // red to alpha
    uint32_t fog0;
    GlHwSlopes dFog;
    int32_t z0;
    GlHwSlopes dz;
};

// Which of them a burst carries.
struct AttributeGroups {
    bool texture, perspective, fog, depth;
    bool smooth;  // colour and fog have slopes

    AttributeGroups(GlRasterFlags flags, bool withSlopes, bool withDepth)
        : texture(flags & (kRasterTexture | kRasterPerspective)),
          perspective(flags & kRasterPerspective),
          fog(flags & kRasterFragmentFog),
          depth(withDepth),
          smooth(withSlopes) {}

    // As validation has announced them in the vertex format.
    explicit AttributeGroups(const GlContext* ctx)
        : AttributeGroups(ctx->span.rasterFlags, !(ctx->hw.batchValue & reg::format::kFlat),
                          ctx->span.rasterFlags & kRasterDepthTest) {}

    int32_t words() const {
        return (texture ? 6 : 0) + (perspective ? 3 : 0) + (smooth ? 9 : 1) + (fog ? (smooth ? 3 : 1) : 0) +
               (depth ? 5 : 0);
    }
};

void putAttributes(Burst& burst, const GlHwAttributes& attributes, AttributeGroups groups, uint32_t depthRangeEnd);

// The power of two that brings the largest |q| into [0.5, 1), where its word holds it best. Scaling s, t and q alike
// leaves s / q and t / q as they were. Without perspective it is 1.
float textureNormaliser(const GlContext* ctx, std::span<const GlVertex* const> vertices);

struct TexelCoords {
    float s, t, q;
};

inline TexelCoords texelCoords(const GlHwContext& hw, const GlVertex* v, float normaliser) {
    return {v->texture.x * normaliser * hw.texScale.width, v->texture.y * normaliser * hw.texScale.height,
            v->texture.w * normaliser};
}

inline void setTextureStart(GlHwAttributes& attributes, const TexelCoords& start) {
    attributes.s0 = __hwFloatToInt(start.s * kTexelOne);
    attributes.t0 = __hwFloatToInt(start.t * kTexelOne);
    attributes.q0 = __hwFloatToInt(start.q * kQOne);
}

}  // namespace sarne
