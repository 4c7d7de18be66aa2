// What the two halves of the triangle set-up generator share: the edges (triangle_setup.cpp) and the attribute planes
// (setup_planes.cpp). All through a set-up ESP points at the span record and EBP at the working storage.
#pragma once

#include "codegen/caches.h"
#include "codegen/triangle_state.h"

namespace sarne {

// The order in which the sorted vertices are kept, in memory and in EAX, EBX and ECX.
enum Corner { kTop, kBottom, kMiddle, kCornerCount };
constexpr Reg kCornerRegs[kCornerCount] = {eax, ebx, ecx};

struct SetupWork {
    struct Edge {
        float dx, dy, slope;
    };
    struct SavedVertex {
        GlVertex* vertex;
        float x, y;
    };

    // Sums with a magic constant, whose low words are fixed-point numbers.
    double start, xStep, rowStep;
    uint32_t temporary;

    GlVertex* corners[kCornerCount];
    Edge longEdge, upperEdge, lowerEdge;  // the deltas of the first two end up divided by twice the area
    float dx0, dy0;                       // from the top vertex to the centre of the first pixel
    float middleDy0;                      // from the middle vertex to the centre of the lower half's first row
    float smallStep;                      // the long edge's
    uint32_t reverseMask;                 // all ones when rows are walked leftward
    uint32_t slopeMask;                   // all ones when the long edge leans left
    float walkSign, slopeSign;            // the same two as -1.0 or +1.0

    SavedVertex saved[kCornerCount];  // in the order of the arguments
    float staged[kCornerCount];       // vertex values that are scaled before their planes are set up
};

// A routine fills the first bytes of its cache entry; this table lies behind it.
constexpr uint32_t kSetupCodeBytes = 3840;

struct SetupTables {
    int32_t colorEdges[4];  // entry n: the offset of the edge of the colour that is set up when n are left to do
};

struct SetupGenerator {
    SetupGenerator(Assembler& assembler, const TriangleState& triangleState, SetupTables& entryTables)
        : a(assembler),
          ctx(a.context()),
          state(triangleState),
          span(ctx->og.spanLayout),
          w(scratchAs<SetupWork>(ctx)),
          work{ebp, addressOf(&w)},
          tables(entryTables),
          fixedPlane(a.label()),
          floatPlane(a.label()) {}

    Mem vertexField(Reg vertex, int32_t offset) const {
        return at(vertex, __glOgPlaceSpanField(&ctx->og.vertexLayout, offset, kWordBytes));
    }

    void loadCorners() const {
        for (int i = 0; i < kCornerCount; ++i) a.mov(kCornerRegs[i], work(w.corners[i]));
    }

    Assembler& a;
    GlContext* ctx;
    const TriangleState& state;
    SpanRecord span;
    SetupWork& w;
    RecordView work;
    SetupTables& tables;

    Label fixedPlane, floatPlane;
    const FixedGroup* fixedModel = nullptr;  // any group that the fixed-point subroutine is called for
    bool callsFloatPlane = false;
};

// The attribute planes. The edges, `dx0` and `dy0` must be ready, and the columns still in window direction.
void emitPlanes(SetupGenerator& g);

// The subroutines that the planes call; they go behind the routine's last jump.
void emitPlaneSubroutines(SetupGenerator& g);

}  // namespace sarne
