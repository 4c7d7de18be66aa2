// One pass of a batch: what every kind of run needs in order to judge, complete and load its vertices.
//
// The engine holds three vertices and draws their triangle after every load, so a triangle that shares an edge with
// the one before it costs a single vertex.
#pragma once

#include <cmath>

#include "chip/sending.h"
#include "chip/vertex_writers.h"
#include "fpu.h"
#include "geometry/completion.h"

namespace sarne {

struct BatchStyle {
    bool smooth;
    bool judgesFacing;      // otherwise nothing is culled and every face is a front face
    bool completes = true;  // false for a run whose vertices are known to be complete
};

template <BatchStyle style>
class BatchPass {
public:
    static constexpr bool kSmooth = style.smooth;

    explicit BatchPass(GlContext* ctx)
        : ctx_(ctx),
          regs_(ctx->hw.regs),
          emitTriangle_(gHwTriangleEmitters[ctx->hw.vertexLayout]),
          emitVertex_(gHwVertexEmitters[ctx->hw.vertexLayout]) {}

    GlContext* context() const { return ctx_; }

    int faceOf(const GlVertex* a, const GlVertex* b, const GlVertex* c) const {
        if (!style.judgesFacing) return kFaceFront;
        return ctx_->span.faceOfArea[cross(a, b, c) - cross(a, c, b) > 0];
    }

    // A quad faces as the larger of its two triangles does.
    int faceOf(const GlVertex* a, const GlVertex* b, const GlVertex* c, const GlVertex* d) const {
        if (!style.judgesFacing) return kFaceFront;
        const float first = roundToFloat(cross(a, b, c)) - roundToFloat(cross(a, c, b));
        const float second = roundToFloat(cross(a, c, d)) - roundToFloat(cross(a, d, c));
        return ctx_->span.faceOfArea[(std::abs(second) > std::abs(first) ? second : first) > 0];
    }

    bool culls(int face) const { return style.judgesFacing && face == ctx_->span.cullFace; }

    static bool showsBackColors(const GlContext* ctx) {
        return style.judgesFacing && (ctx->span.rasterFlags & kRasterTwoSided);
    }

    // Completes a vertex whose colour is shown, and aims it at the colour of that face.
    void show(GlVertex* v, int face) const {
        int side = kFaceFront;
        if (showsBackColors(ctx_)) {
            side = face;
            v->color = &v->faceColor(side);
        }
        if (style.completes) completeVertex(ctx_, v, ctx_->assembly.provokingNeeds[side]);
    }

    // Completes one of the other vertices, whose colours only smooth shading shows.
    void prepare(GlVertex* v, int face) const {
        if (style.smooth)
            show(v, face);
        else
            completeVertex(ctx_, v, ctx_->assembly.vertexNeeds);
    }

    // `colorSlot` names the slot whose colour a flat triangle takes.
    void loadTriangle(const GlVertex* a, const GlVertex* b, const GlVertex* c, uint32_t colorSlot,
                      bool last = false) const {
        sendCommand(reg::command::kLoadTriangle | (last ? reg::command::kLastLoad : 0), colorSlot);
        emitTriangle_(ctx_, a, b, c);
    }

    void loadVertex(const GlVertex* v, uint32_t slot, uint32_t colorSlot) const {
        sendCommand(reg::command::loadVertex(slot), colorSlot);
        emitVertex_(ctx_, v);
    }

private:
    // cross(a, b, c) - cross(a, c, b) is twice the triangle's signed area.
    static float cross(const GlVertex* a, const GlVertex* b, const GlVertex* c) {
        return (b->window.x - a->window.x) * (c->window.y - a->window.y);
    }

    void sendCommand(uint32_t load, uint32_t colorSlot) const {
        writeRegister(regs_, reg::kCommand, style.smooth ? load : load | colorSlot);
    }

    GlContext* ctx_;
    GlHwRegisters* regs_;
    GlHwTriangleEmitter emitTriangle_;
    GlHwVertexEmitter emitVertex_;
};

}  // namespace sarne
