// Primitive assembly, the road of geometry while the vertex cache is off. Each mode is a state machine whose state is
// procs.vertex: a step keeps its vertex or draws with it, says which slot the next vertex goes to, and installs the
// step for that vertex. Strips and fans rotate through their slots, so shared vertices are never copied.
#include "geometry/assembly.h"

#include "core/default_procs.h"
#include "geometry/completion.h"
#include "geometry/polygon_clip.h"
#include "geometry/primitives.h"
#include "icd/buffer_lock.h"
#include "raster/line.h"

namespace sarne {
namespace {

GlVertex* slot(GlContext* ctx, int index) { return &ctx->assembly.slots[index]; }

void expect(GlContext* ctx, GlVertex* next, GlVertexProc step) {
    ctx->assembly.next = next;
    ctx->procs.vertex = step;
}

void takeEdgeFlag(const GlContext* ctx, GlVertex* v) { v->flags |= ctx->state.current.edgeFlag; }

// ---- procs.completeKeptVertices: lights the vertices that later primitives will use, before the material changes.

void completeKept(GlContext* ctx, auto*... kept) { (completeVertex(ctx, kept, ctx->assembly.keptNeeds), ...); }

void __glCompleteKeptSlots(GlContext* ctx) {
    for (GlVertex* v = slot(ctx, 0); v < ctx->assembly.next; ++v) completeKept(ctx, v);
}

void __glCompleteKeptFirstLast(GlContext* ctx) { completeKept(ctx, slot(ctx, 0), ctx->assembly.keptA); }
void __glCompleteKeptLast(GlContext* ctx) { completeKept(ctx, ctx->assembly.keptA); }
void __glCompleteKeptLast2(GlContext* ctx) { completeKept(ctx, ctx->assembly.keptA, ctx->assembly.keptB); }
void __glCompleteKeptOlder2(GlContext* ctx) { completeKept(ctx, ctx->assembly.keptB, ctx->assembly.keptC); }

void __glCompleteKeptLast3(GlContext* ctx) {
    completeKept(ctx, ctx->assembly.keptA, ctx->assembly.keptB, ctx->assembly.keptC);
}

// With flat shading nothing is lit at a material change, because the vertex that gives a primitive its colour comes
// last. The first vertex of a polygon or a loop is the exception, so it is lit when it arrives.
void lightFirstVertexIfFlat(GlContext* ctx, GlVertex* v) {
    if (!ctx->assembly.keptNeeds) completeVertex(ctx, v, ctx->assembly.bothFacesNeeds());
}

void start(GlContext* ctx, GlVertexProc firstStep) {
    expect(ctx, slot(ctx, 0), firstStep);
    ctx->procs.completeKeptVertices = __glCompleteKeptSlots;
}

// ---- Drawing

void drawClipTestedLine(GlContext* ctx, GlVertex* a, GlVertex* b) {
    if (allRejected(a, b)) return;
    ScopedDrawing drawing(ctx);
    ctx->procs.clipLine(ctx, a, b);
}

// The newest vertex comes first, and provokes.
void drawTriangle(GlContext* ctx, GlVertex* newest, GlVertex* b, GlVertex* c) {
    startPrimitive(ctx, newest);
    if (allRejected(newest, b, c)) return;
    ScopedDrawing drawing(ctx);
    if (const uint32_t planes = anyRejectBits(newest, b, c)) return ctx->procs.clipTriangle(ctx, newest, b, c, planes);
    ctx->procs.renderTriangle(ctx, newest, b, c);
}

// The corners are in winding order. A quad that needs clipping is clipped whole; `renderHalves` draws any other.
void drawQuad(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, GlVertex* d, auto renderHalves) {
    if (allRejected(a, b, c, d)) return;
    ScopedDrawing drawing(ctx);
    GlVertex* corners[] = {a, b, c, d};
    if (const uint32_t planes = anyRejectBits(a, b, c, d)) return __glClipAndRenderPolygon(ctx, corners, 4, planes);
    renderHalves();
}

void drawPolygon(GlContext* ctx, int count) {
    ScopedDrawing drawing(ctx);
    ctx->procs.clipPolygon(ctx, slot(ctx, 0), count);
}

// Moves a line strip on by one vertex and returns the one before.
GlVertex* advanceLineStrip(GlContext* ctx, GlVertex* v) {
    GlVertex* previous = ctx->assembly.next = ctx->assembly.keptA;
    ctx->assembly.keptA = v;
    return previous;
}

// The same for a triangle strip, whose triangles wind alternately.
template <bool odd>
void advanceTriStrip(GlContext* ctx, GlVertex* v) {
    GlPrimAssembly& assembly = ctx->assembly;
    GlVertex *older = assembly.keptB, *newer = assembly.keptA;
    v->flags |= VERTEX_EDGE;
    expect(ctx, older, odd ? ctx->procs.stripEvenVertex : ctx->procs.stripOddVertex);
    assembly.keptB = newer;
    assembly.keptA = v;
    drawTriangle(ctx, v, odd ? older : newer, odd ? newer : older);
}

// ---- The steps that only keep their vertex

void takeLinesVertex1(GlContext* ctx, GlVertex*) { expect(ctx, slot(ctx, 1), ctx->procs.lineSecondVertex); }

void takeLineStripVertex1(GlContext* ctx, GlVertex* v) {
    ctx->assembly.keptA = v;
    expect(ctx, v + 1, ctx->procs.lineStripVertex);
    ctx->procs.completeKeptVertices = __glCompleteKeptLast;
    completeVertex(ctx, v, ctx->assembly.provokingNeeds[kFaceFront]);
}

void takeLineLoopVertex1(GlContext* ctx, GlVertex* v) {
    lightFirstVertexIfFlat(ctx, v);
    expect(ctx, slot(ctx, 1), ctx->procs.lineLoopSecondVertex);
}

// Keeps `remaining` vertices of a triangle or quad, and then hands over to the step in the slot `last`.
template <int remaining, GlVertexProc GlProcs::*last>
void takeCorner(GlContext* ctx, GlVertex* v) {
    takeEdgeFlag(ctx, v);
    if constexpr (remaining > 1) {
        expect(ctx, v + 1, takeCorner<remaining - 1, last>);
    } else {
        expect(ctx, v + 1, ctx->procs.*last);
    }
}

constexpr GlVertexProc takeTrianglesVertex1 = takeCorner<2, &GlProcs::trianglesThirdVertex>;
constexpr GlVertexProc takeQuadsVertex1 = takeCorner<3, &GlProcs::quadsFourthVertex>;

// In strips and fans every edge is a boundary edge.
void keepShared(GlContext* ctx, GlVertex* v, GlVertex*& kept, GlVertexProc step) {
    v->flags |= VERTEX_EDGE;
    kept = v;
    expect(ctx, v + 1, step);
}

void takeTriStripVertex2(GlContext* ctx, GlVertex* v) {
    keepShared(ctx, v, ctx->assembly.keptA, ctx->procs.stripOddVertex);
    ctx->procs.completeKeptVertices = __glCompleteKeptLast2;
}

void takeTriStripVertex1(GlContext* ctx, GlVertex* v) { keepShared(ctx, v, ctx->assembly.keptB, takeTriStripVertex2); }

void takeTriFanVertex2(GlContext* ctx, GlVertex* v) {
    keepShared(ctx, v, ctx->assembly.keptA, ctx->procs.fanVertex);
    ctx->procs.completeKeptVertices = __glCompleteKeptFirstLast;
}

void takeTriFanVertex1(GlContext* ctx, GlVertex* v) { keepShared(ctx, v, ctx->assembly.keptA, takeTriFanVertex2); }

void takeQuadStripVertexOdd(GlContext* ctx, GlVertex* v) {
    keepShared(ctx, v, ctx->assembly.keptA, ctx->procs.quadStripEvenVertex);
    ctx->procs.completeKeptVertices = __glCompleteKeptLast3;
}

void takeQuadStripVertex2(GlContext* ctx, GlVertex* v) {
    keepShared(ctx, v, ctx->assembly.keptB, takeQuadStripVertexOdd);
}

void takeQuadStripVertex1(GlContext* ctx, GlVertex* v) {
    keepShared(ctx, v, ctx->assembly.keptC, takeQuadStripVertex2);
}

void __glClosePoints(GlContext* ctx) { __glResetPrimitiveProcs(ctx); }

}  // namespace

// ---- Points

void __glStartPoints(GlContext* ctx) {
    expect(ctx, slot(ctx, 0), ctx->procs.pointVertex);
    ctx->procs.end = __glClosePoints;
    ctx->procs.completeKeptVertices = noOp<GlContextProc>;
}

void __glTakePointVertex(GlContext* ctx, GlVertex* v) {
    if (anyRejectBits(v)) return;
    ScopedDrawing drawing(ctx);
    ctx->procs.renderPoint(ctx, v);
}

void __glTakePointVertexComplete(GlContext* ctx, GlVertex* v) {
    if (anyRejectBits(v)) return;
    completeVertex(ctx, v, ctx->assembly.provokingNeeds[kFaceFront] | VERTEX_FRONT_COLOR);
    __glTakePointVertex(ctx, v);
}

// ---- Lines

void __glStartLines(GlContext* ctx) { start(ctx, takeLinesVertex1); }

void __glTakeLinesVertex2(GlContext* ctx, GlVertex* v) {
    startPrimitive(ctx, v);
    expect(ctx, slot(ctx, 0), takeLinesVertex1);
    drawClipTestedLine(ctx, slot(ctx, 0), v);
}

void __glStartLineStrip(GlContext* ctx) {
    ctx->line.lineContinues = false;
    start(ctx, takeLineStripVertex1);
}

void __glTakeLineStripVertex(GlContext* ctx, GlVertex* v) {
    GlVertex* previous = advanceLineStrip(ctx, v);
    if (anyRejectBits(previous, v)) return drawClipTestedLine(ctx, previous, v);
    ScopedDrawing drawing(ctx);
    ctx->procs.renderLine(ctx, previous, v);
}

void __glTakeLineStripVertexComplete(GlContext* ctx, GlVertex* v) {
    GlVertex* previous = advanceLineStrip(ctx, v);
    if (allRejected(previous, v)) return;
    ScopedDrawing drawing(ctx);
    if (anyRejectBits(previous, v)) return __glClipLineSegment(ctx, previous, v);
    completeVertex(ctx, v, ctx->assembly.provokingNeeds[kFaceFront]);
    ctx->procs.renderLine(ctx, previous, v);
}

void __glStartLineLoop(GlContext* ctx) {
    ctx->line.lineContinues = false;
    ctx->assembly.keptA = nullptr;  // until there is a segment
    start(ctx, takeLineLoopVertex1);
    ctx->procs.end = ctx->procs.lineLoopEnd;
}

// From here on the loop is a strip in slots 1 and 2, while slot 0 waits for the closing segment.
void __glTakeLineLoopVertex2(GlContext* ctx, GlVertex* v) {
    ctx->assembly.keptA = v;
    expect(ctx, slot(ctx, 2), ctx->procs.lineStripVertex);
    ctx->procs.completeKeptVertices = __glCompleteKeptFirstLast;
    drawClipTestedLine(ctx, slot(ctx, 0), v);
}

void __glCloseLineLoop(GlContext* ctx) {
    if (ctx->assembly.keptA) drawClipTestedLine(ctx, ctx->assembly.keptA, slot(ctx, 0));
    __glResetPrimitiveProcs(ctx);
}

// ---- Triangles

void __glStartTriangles(GlContext* ctx) { start(ctx, takeTrianglesVertex1); }

void __glTakeTrianglesVertex3(GlContext* ctx, GlVertex* v) {
    takeEdgeFlag(ctx, v);
    expect(ctx, slot(ctx, 0), takeTrianglesVertex1);
    drawTriangle(ctx, v, slot(ctx, 0), slot(ctx, 1));
}

void __glStartTriStrip(GlContext* ctx) { start(ctx, takeTriStripVertex1); }
void __glTakeTriStripVertexOdd(GlContext* ctx, GlVertex* v) { advanceTriStrip<true>(ctx, v); }
void __glTakeTriStripVertexEven(GlContext* ctx, GlVertex* v) { advanceTriStrip<false>(ctx, v); }

void __glStartTriFan(GlContext* ctx) { start(ctx, takeTriFanVertex1); }

void __glTakeTriFanVertexN(GlContext* ctx, GlVertex* v) {
    v->flags |= VERTEX_EDGE;
    drawTriangle(ctx, v, slot(ctx, 0), advanceLineStrip(ctx, v));  // the rim is a line strip
}

// ---- Quads

void __glStartQuads(GlContext* ctx) { start(ctx, takeQuadsVertex1); }

void __glTakeQuadsVertex4(GlContext* ctx, GlVertex* v) {
    takeEdgeFlag(ctx, v);
    expect(ctx, slot(ctx, 0), takeQuadsVertex1);
    startPrimitive(ctx, v);
    GlVertex *a = slot(ctx, 0), *b = slot(ctx, 1), *c = slot(ctx, 2);
    drawQuad(ctx, a, b, c, v, [=] {
        renderQuadHalf(ctx, v, a, b, b);
        renderQuadHalf(ctx, v, b, c, v);
    });
}

void __glStartQuadStrip(GlContext* ctx) { start(ctx, takeQuadStripVertex1); }

void __glTakeQuadStripVertexEven(GlContext* ctx, GlVertex* v) {
    GlPrimAssembly& assembly = ctx->assembly;
    GlVertex *first = assembly.keptC, *second = assembly.keptB, *third = assembly.keptA;
    v->flags |= VERTEX_EDGE;
    assembly.keptC = third;
    assembly.keptB = v;
    expect(ctx, first, takeQuadStripVertexOdd);
    ctx->procs.completeKeptVertices = __glCompleteKeptOlder2;
    startPrimitive(ctx, v);
    drawQuad(ctx, first, second, v, third, [=] {
        renderQuadHalf(ctx, third, first, second, second);
        renderQuadHalf(ctx, third, second, v, third);
    });
}

// ---- Polygons

void __glStartPolygon(GlContext* ctx) {
    ctx->line.lineContinues = false;
    start(ctx, ctx->procs.polygonVertex);
    ctx->procs.end = ctx->procs.polygonEnd;
}

// When the slots are full, what they hold is drawn and the polygon goes on as a fan around slot 0.
void __glTakePolygonVertex(GlContext* ctx, GlVertex* v) {
    takeEdgeFlag(ctx, v);
    if (v == slot(ctx, 0)) lightFirstVertexIfFlat(ctx, v);
    ctx->assembly.next = v + 1;
    if (v != slot(ctx, kAssemblySlots - 1)) return;

    {
        HiddenEdge seam(v - 1);
        drawPolygon(ctx, kAssemblySlots - 1);
    }
    slot(ctx, 0)->flags &= ~VERTEX_EDGE;
    copyVertex(slot(ctx, 1), v - 1);
    copyVertex(slot(ctx, 2), v);
    ctx->assembly.next = slot(ctx, 3);
}

void __glClosePolygon(GlContext* ctx) {
    const int count = ctx->assembly.next - slot(ctx, 0);
    if (count >= 3) drawPolygon(ctx, count);
    __glResetPrimitiveProcs(ctx);
}

}  // namespace sarne
