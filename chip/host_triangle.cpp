// Triangles that the processor sets up: the engine gets edges, start values and gradients, and only walks the rows.
//
// With the vertices sorted by y, the long edge runs from the top one to the bottom one. The triangle goes out as one
// part for each of the two short edges that crosses the middle of a row; the second part reuses all but its edge.
#include <array>

#include "chip/fixed_attributes.h"
#include "chip/triangles.h"
#include "raster/fog.h"

namespace sarne {
namespace {

using Corners = std::array<const GlVertex*, 3>;

struct GlHwTriangleSetup {
    bool negative;  // the middle vertex lies left of the long edge
    float area;
    float dx2, dy2;  // from the top vertex to the bottom one
    float dx1, dy1;  // and to the middle one
    GlHwAttributes attributes;
};

struct GlHwEdge {
    uint32_t x, row, slope, direction;
};

enum EdgeNumber { kLongEdge = 1, kUpperEdge, kLowerEdge };

constexpr int32_t kTriangleCharge = 72;  // besides the attributes, which are charged for both parts

constexpr float kEdgeXOne = 1 << 4;
constexpr float kEdgeSlopeOne = 1 << 14;

struct SurfacePoint {
    float x, y;

    SurfacePoint(const GlHwContext& hw, const GlVertex* v)
        : x(v->window.x + hw.vertexOrigin.x), y(v->window.y + hw.vertexOrigin.y) {}

    // The first row whose middle lies below the point, and how far below.
    int32_t row() const { return __hwFloatToInt(y + 0.5f); }
    float toRow() const { return row() + 0.5f - y; }
};

struct Gradient {
    float x, y;

    GlHwSlopes fixed(float one) const { return {__hwFloatToInt(x * one), __hwFloatToInt(y * one)}; }
};

// Solves for the plane through three values.
class GradientSolver {
public:
    explicit GradientSolver(const GlHwTriangleSetup& setup) {
        const float perArea = 1.0f / setup.area;
        cx1_ = perArea * setup.dy2;
        cx2_ = perArea * setup.dy1;
        cy1_ = perArea * setup.dx1;
        cy2_ = perArea * setup.dx2;
    }

    Gradient operator()(float p0, float p1, float p2) const {
        return {(p1 - p0) * cx1_ - (p2 - p0) * cx2_, (p2 - p0) * cy1_ - (p1 - p0) * cy2_};
    }

private:
    float cx1_, cx2_, cy1_, cy2_;
};

Corners __hwSortTriangleVertices(const GlVertex* a, const GlVertex* b, const GlVertex* c) {
    const float ya = a->window.y, yb = b->window.y, yc = c->window.y;
    if (ya < yb) return yb < yc ? Corners{a, b, c} : ya < yc ? Corners{a, c, b} : Corners{c, a, b};
    if (yb < yc) return ya < yc ? Corners{b, a, c} : Corners{b, c, a};
    return {c, b, a};
}

void __hwTriangleArea(const Corners& p, GlHwTriangleSetup& setup) {
    setup.dx1 = p[1]->window.x - p[0]->window.x;
    setup.dy1 = p[1]->window.y - p[0]->window.y;
    setup.dx2 = p[2]->window.x - p[0]->window.x;
    setup.dy2 = p[2]->window.y - p[0]->window.y;
    setup.area = setup.dy2 * setup.dx1 - setup.dx2 * setup.dy1;
    setup.negative = setup.area < 0;
}

// Unlike the other attributes, the texture starts where the long edge crosses the middle of the first row.
void setUpTexture(const GlContext* ctx, const Corners& p, const GradientSolver& solve, GlHwAttributes& attributes) {
    const float normaliser = textureNormaliser(ctx, p);
    const TexelCoords t0 = texelCoords(ctx->hw, p[0], normaliser);
    const TexelCoords t1 = texelCoords(ctx->hw, p[1], normaliser);
    const TexelCoords t2 = texelCoords(ctx->hw, p[2], normaliser);
    const Gradient ds = solve(t0.s, t1.s, t2.s), dt = solve(t0.t, t1.t, t2.t), dq = solve(t0.q, t1.q, t2.q);
    attributes.ds = ds.fixed(kTexelOne);
    attributes.dt = dt.fixed(kTexelOne);
    attributes.dq = dq.fixed(kQOne);

    const SurfacePoint top(ctx->hw, p[0]), bottom(ctx->hw, p[2]);
    const float down = top.toRow();
    const float across = down * (bottom.x - top.x) / (bottom.y - top.y);
    const auto stepped = [&](float value, Gradient gradient) {
        return value + across * gradient.x + down * gradient.y;
    };
    setTextureStart(attributes, {stepped(t0.s, ds), stepped(t0.t, dt), stepped(t0.q, dq)});
}

// Returns the number of attribute words.
int32_t __hwTriangleGradients(GlContext* ctx, GlHwTriangleSetup& setup, const Corners& p) {
    const AttributeGroups groups(ctx);
    const GradientSolver solve(setup);
    GlHwAttributes& attributes = setup.attributes;

    attributes.color = packedColor(ctx->hw, *p[0]->color);
    if (groups.smooth) {
        for (int channel = 0; channel < 4; ++channel) {
            const auto at = [&](int i) { return (*p[i]->color)[channel] * ctx->hw.channelScale[channel]; };
            attributes.dColor[channel] = solve(at(0), at(1), at(2)).fixed(kColorSlopeOne);
        }
    }
    if (groups.depth) {
        const float z0 = engineDepth(ctx, p[0]);
        attributes.z0 = __hwFloatToInt(z0 * kDepthOne);
        attributes.dz = solve(z0, engineDepth(ctx, p[1]), engineDepth(ctx, p[2])).fixed(kDepthOne);
    }
    if (groups.texture) setUpTexture(ctx, p, solve, attributes);
    if (groups.fog) {
        const auto at = [&](int i) { return fogAmount(__glComputeVertexFogValue(ctx, p[i])); };
        const float fog0 = at(0);
        attributes.fog0 = __hwFloatToInt(fog0);
        attributes.dFog = solve(fog0, at(1), at(2)).fixed(kColorSlopeOne);
    }
    return groups.words();
}

// A level edge crosses no row and is never sent.
GlHwEdge __hwTriangleEdges(const GlHwTriangleSetup& setup, SurfacePoint from, SurfacePoint to, EdgeNumber number) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (dy == 0) return {};
    const float slope = dx / dy;
    float x = from.x + from.toRow() * slope;
    if (number == (setup.negative ? kUpperEdge : kLongEdge)) x -= 0.5f;  // the left edge from the top vertex
    return {.x = __hwFloatToInt(x * kEdgeXOne) & reg::edge::kXMask,
            .row = reg::command::coordinate(from.row()),
            .slope = __hwFloatToInt(slope * kEdgeSlopeOne) & reg::edge::kSlopeMask,
            .direction = dx < 0 ? reg::edge::kLeftward : 0};
}

void putEdge(Burst& burst, const GlHwEdge& edge) {
    burst.put(edge.row << 16 | edge.x);
    burst.put(edge.slope | edge.direction);
}

// The attributes go with the long edge.
void __hwWriteTriangleSetup(const GlContext* ctx, uint32_t partWord, const GlHwTriangleSetup& setup,
                            const GlHwEdge* longEdge, const GlHwEdge& shortEdge) {
    writeRegister(ctx->hw.regs, reg::kCommand, partWord);
    Burst burst(ctx->hw.regs);
    if (longEdge) {
        putEdge(burst, *longEdge);
        putAttributes(burst, setup.attributes, AttributeGroups(ctx), reg::edge::kDepthRangeEnd);
    }
    putEdge(burst, shortEdge);
}

bool __hwSetupTriangle(GlContext* ctx, const Corners& p, GlHwTriangleSetup& setup) {
    namespace command = reg::command;
    GlHwContext& hw = ctx->hw;
    if (!engineTakesPrimitives(ctx)) return false;

    const int32_t words = __hwTriangleGradients(ctx, setup, p);
    const SurfacePoint top(hw, p[0]), middle(hw, p[1]), bottom(hw, p[2]);
    const GlHwEdge longEdge = __hwTriangleEdges(setup, top, bottom, kLongEdge);
    const GlHwEdge upperEdge = __hwTriangleEdges(setup, top, middle, kUpperEdge);
    const GlHwEdge lowerEdge = __hwTriangleEdges(setup, middle, bottom, kLowerEdge);

    hw.packetValue &= ~reg::mode::kOperationMask;
    if (!chargeBudget(hw, kTriangleCharge + 2 * kWordCharge * words)) return false;
    sendTriangleMode(hw);

    const uint32_t part = command::kPart | command::kShortEdge | (setup.negative ? command::kNegativeArea : 0) |
                          (ctx->state.enabled(kEnablePolygonSmooth) ? command::kSmoothEdges : 0);
    const uint32_t lastPart = part | command::kLastPart | command::coordinate(bottom.row());
    const bool flatTop = top.row() == middle.row();
    if (flatTop || middle.row() == bottom.row()) {
        __hwWriteTriangleSetup(ctx, lastPart | command::kLongEdge, setup, &longEdge, flatTop ? lowerEdge : upperEdge);
    } else {
        const uint32_t upperPart = part | command::kLongEdge | command::coordinate(middle.row());
        __hwWriteTriangleSetup(ctx, upperPart, setup, &longEdge, upperEdge);
        __hwWriteTriangleSetup(ctx, lastPart, setup, nullptr, lowerEdge);
    }
    return true;
}

}  // namespace

int FASTCALL __hwHostTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    if (!engineTakesPrimitives(ctx)) return 0;
    const Corners corners = __hwSortTriangleVertices(a, b, c);
    GlHwTriangleSetup setup{};
    __hwTriangleArea(corners, setup);
    if (setup.area == 0) return 0;

    setup = ScopedFpuControl::pin(setup);
    const ScopedFpuControl truncating(kFpuSingleTruncate);
    setup = ScopedFpuControl::pin(setup);
    if (SurfacePoint(ctx->hw, corners[0]).row() == SurfacePoint(ctx->hw, corners[2]).row()) return 0;  // covers no row
    forEachClipRect<ScissorCost::kCharged>(ctx, [&] { return __hwSetupTriangle(ctx, corners, setup); });
    return 0;
}

}  // namespace sarne
