// The thirty clip-boundary interpolators, most of which no offered pixel format selects.
#include "context.h"
#include "geometry/polygon_clip.h"
#include "raster_flags.h"
#include "tests/geometry/stage.h"

namespace sarne::test {
namespace {

// Calls the routines that make a new vertex where an edge crosses a clip plane, straight from
// ctx->procs. The first test sets up 64 state combinations, has __glChooseClipInterpolators pick
// the routines, and compares a flat list of attributes with what each state needs. The second
// takes one edge through the line routine by number.
Floats attributesOf(const GlVertex& v) {
    return {v.clip.x,      v.clip.w, v.invW,  v.frontColor.r, v.frontColor.a, v.backColor.r,
            v.backColor.a, v.fog,    v.eye.z, v.texture.x,    v.texture.z};
}

// Every attribute is 2 at the inside end and 6 at the outside one, so 3 at a quarter of the way.
GlVertex uniformVertex(float value, uint32_t flags) {
    const GlCoord coord = {value, value, value, value};
    const GlColor color = {value, value, value, value};
    return {.clip = coord,
            .flags = flags,
            .fog = value,
            .eye = coord,
            .texture = coord,
            .frontColor = color,
            .backColor = color};
}

TEST(ClipInterpolators, EachWritesJustWhatItsStateNeeds) {
    enum : int { kSmooth = 1, kRgba = 2, kTwoSided = 4, kFog = 8, kTextured = 16, kDivided = 32, kStates = 64 };
    Stage stage;
    GlContext* ctx = currentContext();
    glEnable(GL_LIGHTING);
    const GlVertex outside = uniformVertex(6, VERTEX_CLIP_TOP | VERTEX_FOG), inside = uniformVertex(2, VERTEX_FOG);

    for (int state = 0; state < kStates; ++state) {
        ctx->state.lighting.shadeModel = state & kSmooth ? GL_SMOOTH : GL_FLAT;
        ctx->format.rgbaMode = (state & kRgba) != 0;
        ctx->state.lighting.twoSide = (state & kTwoSided) != 0;
        ctx->textures.texturingActive = state & kTextured;
        ctx->span.rasterFlags = (state & kFog ? kRasterFragmentFog : 0) | (state & kDivided ? kRasterTexDivided : 0);
        // The fields above are written past the GL entry points, so the choice has to be made
        // again before either proc is called.
        __glChooseClipInterpolators(ctx);

        for (const bool line : {false, true}) {
            // v starts zeroed, so an attribute that the routine leaves alone reads 0.
            const auto given = [state](int all) { return (state & all) == all ? 3.0f : 0.0f; };
            // state stays below kStates, so that bit is never set and lines are expected to leave
            // the back colour at 0.
            const int back = line ? kStates : kSmooth | kTwoSided;
            const float s = given(kTextured | kDivided) ? 4.5f : given(kTextured);  // the inside end's is 2 w = 4
            GlVertex v{};
            (line ? ctx->procs.clipInterpLine : ctx->procs.clipInterp)(&v, &outside, &inside, 0.25f);
            EXPECT_TRUE(near(attributesOf(v), {3, 3, 1 / 3.0f, given(kSmooth), given(kSmooth | kRgba), given(back),
                                               given(back | kRgba), given(kFog), 0, s, given(kTextured)}))
                << "state " << state << ", line " << line;
            EXPECT_EQ(v.flags, kVertexClipCodes);
        }
    }
}

TEST(ClipInterpolators, TakeTheFogFactorOrElseEyeDepthAndMayWorkInPlace) {
    Stage stage;
    GlContext* ctx = currentContext();
    ctx->textures.texturingActive = true;
    ctx->span.rasterFlags = kRasterFragmentFog | kRasterTexDivided;
    __glChooseClipInterpolators(ctx);
    const GlVertex inside = {.clip = {0, 0, 0, 2}, .fog = 1, .eye = {0, 0, -2, 1}, .texture = {1, 1, 1, 0.5f}};
    // inside lacks VERTEX_FOG in both passes, so the outside end's flag alone decides.
    for (uint32_t fogFlag : {0u, VERTEX_FOG}) {
        GlVertex v = {
            .clip = {8, 0, 0, -6}, .flags = VERTEX_CLIP_RIGHT | fogFlag, .eye = {0, 0, 6, 1}, .texture = {6, 2, 5, 1}};
        ctx->procs.clipInterpLine(&v, &v, &inside, 0.25f);
        // With the flag, fog is 1 + 0.25 * (0 - 1) = 0.75; without it, eye.z is -2 + 0.25 * (6 +
        // 2) = 0.
        EXPECT_EQ(v.fog, fogFlag ? 0.75f : 0);
        EXPECT_EQ(v.eye.z, fogFlag ? 6 : 0);
        // The inside x, y and w are first multiplied by its clip.w of 2, z is not: x is 2 + 0.25 *
        // (6 - 2) = 3.
        EXPECT_EQ((Vec4{v.texture.x, v.texture.y, v.texture.z, v.texture.w}), (Vec4{3, 2, 2, 1}));
        // clip.w comes to 2 + 0.25 * (-6 - 2) = 0, for which invW is 0 and not infinity.
        EXPECT_EQ(v.invW, 0);
    }
}

}  // namespace
}  // namespace sarne::test
