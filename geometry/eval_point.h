// Evaluating the enabled maps at one parameter and issuing the result as a vertex.
#pragma once

#include "context.h"

namespace sarne {

// What a GlEvaluatedPoint holds.
enum : uint32_t {
    kEvaluatedColor = 0x1,  // or the index
    kEvaluatedNormal = 0x2,
    kEvaluatedTexCoord = 0x4,
    kEvaluatedVertex3 = 0x8,
    kEvaluatedVertex4 = 0x10,
};

struct GlEvaluatedPoint {
    uint32_t flags;
    GlColor color;
    GlCoord normal;
    GlCoord texCoord;
    GlCoord vertex;
};

// An evaluated vertex picks up its attributes as the current ones, but the application must not see them change.
class ScopedCurrentAttribs {
public:
    explicit ScopedCurrentAttribs(GlContext* ctx)
        : current_(ctx->state.current),
          scaledColor_(current_.scaledColor),
          normal_(current_.normal),
          texCoord_(current_.texCoord) {}
    ~ScopedCurrentAttribs() {
        current_.scaledColor = scaledColor_;
        current_.normal = normal_;
        current_.texCoord = texCoord_;
    }
    ScopedCurrentAttribs(const ScopedCurrentAttribs&) = delete;

private:
    GlCurrentState& current_;
    GlColor scaledColor_;
    GlCoord normal_, texCoord_;
};

// These three need a ScopedCurrentAttribs around them. `record`, unless null, keeps the point for issuing it again.
void __glEvalMaps1(GlContext* ctx, float u);
void __glEvalMaps2(GlContext* ctx, GlEvaluatedPoint* record, float u, float v);
void __glReissueEvalPoint(GlContext* ctx, const GlEvaluatedPoint* point);

// `procs.evalCoord1` and `procs.evalCoord2`
void __glEvaluateCoord1(GlContext* ctx, float u);
void __glEvaluateCoord2(GlContext* ctx, float u, float v);

}  // namespace sarne
