// Fog. A factor of 1 leaves a colour alone and 0 replaces it by the fog colour.
#pragma once

#include "context.h"

namespace sarne {

// The factor at an eye-space z of either sign, by the current mode.
float fogFactorAt(const GlContext* ctx, float eyeZ);

// `procs.fogVertex`
float __glComputeVertexFogFactor(GlContext* ctx, const GlVertex* v);
float __glComputeVertexFogFactorLinear(GlContext* ctx, const GlVertex* v);

// The factor of a completed vertex, which holds none under the fog hint GL_NICEST.
float __glComputeVertexFogValue(GlContext* ctx, const GlVertex* v);

// `procs.fogFragment`
void __glComputeFragmentFog(GlContext* ctx, GlFragment* fragment, float eyeZ);

// `procs.fogColor`; `result` may be `color`.
void __glComputeFoggedColor(GlContext* ctx, GlColor* result, const GlColor* color, float factor);

// For its lifetime a vertex shows `color` as its own fog factor leaves it. Smooth shading has no need of this: there
// the lighting procedures fog each vertex's own colour.
class ScopedFoggedColor {
public:
    ScopedFoggedColor(GlContext* ctx, GlVertex* v, const GlColor* color) : vertex_(v), saved_(v->color) {
        ctx->procs.fogColor(ctx, &fogged_, color, v->fog);
        v->color = &fogged_;
    }
    ~ScopedFoggedColor() { vertex_->color = saved_; }
    ScopedFoggedColor(const ScopedFoggedColor&) = delete;

private:
    GlVertex* vertex_;
    GlColor* saved_;
    GlColor fogged_;
};

}  // namespace sarne
