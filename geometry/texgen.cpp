// Texture-coordinate generation, the texture matrix, and the wrappers that scale the result for the rasterisers.
#include "geometry/texgen.h"

#include <cmath>

#include "context.h"
#include "geometry/matrix_math.h"
#include "geometry/matrix_state.h"

namespace sarne {
namespace {

// The result lands in v->texture, which __glGenTexCoordsMatrixOnly also passes as the source, so
// xform4 has to read its whole source before it stores.
void applyTextureMatrix(const GlContext* ctx, GlVertex* v, const GlCoord& coords) {
    const GlMatrix& matrix = ctx->matrixStacks.textureTop->matrix;
    matrix.xform4(&v->texture, &coords, &matrix);
}

// The vertex's coordinates with s and t taken from the line of sight u, reflected: r = u - 2 (n . u) n.
GlCoord sphereMap(const GlContext* ctx, const GlVertex* v) {
    GlVector3 u;
    ctx->procs.normalize(u.data(), v->eye.data());
    if (v->eye.w < 0) u = {-u.x, -u.y, -u.z};  // the point is eye.xyz / w, on the other side of the eye
    const GlVector3& n = v->normal;
    // With n = (0, 0, 1) and u = (0, 0, -1), twice is -2 and towardMap is (0, 0, 2); the scale of
    // 1/4 then gives s = t = 0.5, the middle of the map.
    const float twice = 2 * dot3(n, u);
    const GlVector3 towardMap = {u.x - twice * n.x, u.y - twice * n.y, u.z - twice * n.z + 1};
    // The length is 0 when r is (0, 0, -1), so a plain division would not do here.
    const float scale = reciprocalOrZero(2 * std::sqrt(double{dot3(towardMap, towardMap)}));
    return {towardMap.x * scale + 0.5f, towardMap.y * scale + 0.5f, v->texture.z, v->texture.w};
}

// The member pointer lets one body serve both kinds of plane; the caller must pass the point in
// the same space. The vertex's own r and q go through the matrix with the new s and t.
void generateLinearST(GlContext* ctx, GlVertex* v, GlCoord GlTexGen::*plane, const GlCoord& point) {
    const GlTexGen* texGen = ctx->state.texture.texGen;
    applyTextureMatrix(
        ctx, v, {dot4(texGen[kCoordS].*plane, point), dot4(texGen[kCoordT].*plane, point), v->texture.z, v->texture.w});
}

enum : uint32_t {
    kSkipIdentity = 0x1,
    kScaleToTexels = 0x2,
    kDivideByW = 0x4,
};

template <uint32_t steps>
void wrapGeneration(GlContext* ctx, GlVertex* v) {
    // Skipping is right only for an inner proc that does nothing but apply the matrix. A
    // generating one still has coordinates to compute when the matrix is the identity.
    if (!(steps & kSkipIdentity) || ctx->matrixStacks.textureTop->matrix.type != kMatrixIdentity) {
        ctx->procs.texCoordGenInner(ctx, v);
    }
    if constexpr (steps & kScaleToTexels) {
        // Needs a current texture. With an innerWidthF of 64, s = 0.5 becomes 32; r and q stay as
        // they are.
        const GlTexLevel* level = ctx->textures.currentTexture->levels[0];
        v->texture.x *= level->innerWidthF;
        v->texture.y *= level->innerHeightF;
    }
    // A vertex with a clip code stays undivided: its w may be 0, and the clipper interpolates undivided values.
    if constexpr (steps & kDivideByW) {
        if (!(v->flags & kVertexClipCodes) && !isExactlyOne(v->invW)) scaleProjectedCoords(v->texture, v->invW);
    }
}

}  // namespace

void __glGenTexCoordsMatrixOnly(GlContext* ctx, GlVertex* v) { applyTextureMatrix(ctx, v, v->texture); }

void __glGenTexCoordsEyeLinearST(GlContext* ctx, GlVertex* v) { generateLinearST(ctx, v, &GlTexGen::eyePlane, v->eye); }

void __glGenTexCoordsObjectLinearST(GlContext* ctx, GlVertex* v) {
    generateLinearST(ctx, v, &GlTexGen::objectPlane, v->obj);
}

void __glGenTexCoordsSphereMapST(GlContext* ctx, GlVertex* v) { applyTextureMatrix(ctx, v, sphereMap(ctx, v)); }

void __glGenTexCoordsGeneral(GlContext* ctx, GlVertex* v) {
    const GlState& state = ctx->state;
    // Computed once, before the loop, because s and t may both need it.
    const GlCoord sphere = usesSphereMap(state) ? sphereMap(ctx, v) : v->texture;
    GlCoord coords = v->texture;
    for (int c = kCoordS; c < kTexCoordCount; ++c) {
        // Relies on the enable bits for s, t, r and q being adjacent and in the order of the
        // coordinate indices.
        if (!(state.enables.textureEnables & (kEnableTexGenS << c))) continue;
        const GlTexGen& texGen = state.texture.texGen[c];
        switch (texGen.mode) {
        case GL_EYE_LINEAR: coords[c] = dot4(texGen.eyePlane, v->eye); break;
        case GL_OBJECT_LINEAR: coords[c] = dot4(texGen.objectPlane, v->obj); break;
        // Takes s or t from the sphere map. For r and q, sphere holds the vertex's own values, so
        // they pass through unchanged.
        default: coords[c] = sphere[c];
        }
    }
    applyTextureMatrix(ctx, v, coords);
}

void __glGenTexCoordsPerspective(GlContext* ctx, GlVertex* v) { wrapGeneration<kDivideByW>(ctx, v); }

void __glGenTexCoordsMatrixPerspective(GlContext* ctx, GlVertex* v) {
    wrapGeneration<kSkipIdentity | kDivideByW>(ctx, v);
}

void __glGenTexCoordsTexelScaled(GlContext* ctx, GlVertex* v) { wrapGeneration<kScaleToTexels>(ctx, v); }

void __glGenTexCoordsMatrixTexelScaled(GlContext* ctx, GlVertex* v) {
    wrapGeneration<kSkipIdentity | kScaleToTexels>(ctx, v);
}

void __glGenTexCoordsTexelScaledPerspective(GlContext* ctx, GlVertex* v) {
    wrapGeneration<kScaleToTexels | kDivideByW>(ctx, v);
}

void __glGenTexCoordsMatrixTexelScaledPerspective(GlContext* ctx, GlVertex* v) {
    wrapGeneration<kSkipIdentity | kScaleToTexels | kDivideByW>(ctx, v);
}

void __glPrepareSphereMap(GlContext* ctx) {
    if (usesSphereMap(ctx->state)) modelviewInverse(ctx);
}

}  // namespace sarne
