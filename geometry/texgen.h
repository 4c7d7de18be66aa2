// Final texture coordinates: generation, the texture matrix, and the forms that the rasterisers want them in.
#pragma once

#include "gl_state.h"

namespace sarne {

// Generation followed by the texture matrix. The ST forms generate s and t in one mode and nothing else.
void __glGenTexCoordsMatrixOnly(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsEyeLinearST(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsObjectLinearST(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsSphereMapST(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsGeneral(GlContext* ctx, GlVertex* v);

// Wrappers around procs.texCoordGenInner. The Matrix forms go with __glGenTexCoordsMatrixOnly and skip an identity.
void __glGenTexCoordsPerspective(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsMatrixPerspective(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsTexelScaled(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsMatrixTexelScaled(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsTexelScaledPerspective(GlContext* ctx, GlVertex* v);
void __glGenTexCoordsMatrixTexelScaledPerspective(GlContext* ctx, GlVertex* v);

inline bool usesSphereMap(const GlState& state) {
    return state.generates(kCoordS, GL_SPHERE_MAP) || state.generates(kCoordT, GL_SPHERE_MAP);
}

// Sphere mapping reads eye-space normals, so it needs the modelview inverse even with lighting off.
void __glPrepareSphereMap(GlContext* ctx);

// Multiplies s, t and q, the coordinates that are interpolated in perspective.
inline void scaleProjectedCoords(GlCoord& texture, float factor) {
    texture.x *= factor;
    texture.y *= factor;
    texture.w *= factor;
}

}  // namespace sarne
