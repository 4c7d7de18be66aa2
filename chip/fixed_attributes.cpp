// Converts and writes the attribute words that lines, points and set-up packets have in common.
#include "chip/fixed_attributes.h"

#include <algorithm>
#include <bit>

namespace sarne {
namespace {

void putSlopes(Burst& burst, GlHwSlopes slopes) {
    burst.put(slopes.x);
    burst.put(slopes.y);
}

}  // namespace

void putAttributes(Burst& burst, const GlHwAttributes& attributes, AttributeGroups groups, uint32_t depthRangeEnd) {
    if (groups.texture) {
        burst.put(attributes.s0);
        burst.put(attributes.t0);
        putSlopes(burst, attributes.ds);
        putSlopes(burst, attributes.dt);
    }
    if (groups.perspective) {
        burst.put(attributes.q0);
        putSlopes(burst, attributes.dq);
    }
    burst.put(attributes.color);
    if (groups.smooth) {
        const auto& [red, green, blue, alpha] = attributes.dColor;
        for (const GlHwSlopes& slopes : {blue, green, red, alpha}) putSlopes(burst, slopes);
    }
    if (groups.fog) {
        burst.put(fogWord(attributes.fog0));
        if (groups.smooth) putSlopes(burst, attributes.dFog);
    }
    if (groups.depth) {
        burst.put(attributes.z0);
        putSlopes(burst, attributes.dz);
        burst.put(0);
        burst.put(depthRangeEnd);
    }
}

float textureNormaliser(const GlContext* ctx, std::span<const GlVertex* const> vertices) {
    if (!(ctx->span.rasterFlags & kRasterPerspective)) return 1;

    // With E the largest biased exponent the answer is 2^(126 - E), whose own biased exponent is 253 - E.
    constexpr uint32_t kExponentShift = 23, kExponentMask = 0xFF, kExponentSum = 253;
    uint32_t exponent = 0;
    for (const GlVertex* v : vertices)
        exponent = std::max(exponent, std::bit_cast<uint32_t>(v->texture.w) >> kExponentShift & kExponentMask);
    return std::bit_cast<float>((kExponentSum - std::min(exponent, kExponentSum - 1)) << kExponentShift);
}

}  // namespace sarne
