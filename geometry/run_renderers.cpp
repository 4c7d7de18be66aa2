// The run renderers. Each mode's primitives are written once, over a sequence of vertices, and serve three forms:
//
//   consecutive  the vertex cache's slots; the whole run goes to the chip when nothing needs clipping
//   resident     a locked range that is processed already, reached through the indices
//   chunked      any other indexed run, processed 192 elements at a time so that its slots stay in the data cache
#include "geometry/run_renderers.h"

#include <algorithm>
#include <utility>

#include "geometry/completion.h"
#include "geometry/polygon_clip.h"
#include "geometry/primitives.h"
#include "raster/line.h"

namespace sarne {
namespace {

// ---- The clipping way. A culled vertex was neither fetched in full nor transformed, so that comes first.

uint32_t __glArrayElementOfSlot(const GlContext* ctx, int slot) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    const bool keepsItsPlace = arrays.chunkFirst <= arrays.runFirst || (slot == 0 && keepsFirstVertex(arrays.runMode));
    const int position = slot + (keepsItsPlace ? arrays.runFirst : arrays.chunkFirst - carriedCount(arrays.runMode));
    return arrays.runIndices ? arrays.runIndices[position] : position;
}

void transformIfCulled(GlContext* ctx, GlVertex* v) {
    if (v->flags & VERTEX_PROJECTED) return;
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    const int slot = arrays.slotOf(v);
    arrays.transformVertex(ctx, v, arrays.flags & ARRAYS_STALE ? __glArrayElementOfSlot(ctx, slot) : slot);
}

// False when the vertices turn out to share a plane after all.
bool prepareForClipper(GlContext* ctx, auto*... v) {
    (transformIfCulled(ctx, v), ...);
    return !allRejected(v...);
}

void __glDoClipLine(GlContext* ctx, GlVertex* a, GlVertex* b) {
    if (prepareForClipper(ctx, a, b)) __glClipLineSegment(ctx, a, b);
}

void __glDoClipTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    if (prepareForClipper(ctx, a, b, c)) ctx->procs.clipTriangle(ctx, a, b, c, anyRejectBits(a, b, c));
}

void __glDoClipQuad(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, GlVertex* d) {
    GlVertex* corners[] = {a, b, c, d};
    if (prepareForClipper(ctx, a, b, c, d)) __glClipAndRenderPolygon(ctx, corners, 4, anyRejectBits(a, b, c, d));
}

// ---- Single primitives

void drawPoint(GlContext* ctx, GlVertex* v) {
    if (anyRejectBits(v)) return;
    completeVertex(ctx, v, ctx->assembly.provokingNeeds[kFaceFront] | VERTEX_FRONT_COLOR);
    ctx->procs.renderPoint(ctx, v);
}

void drawSegment(GlContext* ctx, GlVertex* a, GlVertex* b) {
    if (!anyRejectBits(a, b)) {
        completeVertex(ctx, a, ctx->assembly.provokingNeeds[kFaceFront]);
        completeVertex(ctx, b, ctx->assembly.provokingNeeds[kFaceFront]);
        ctx->procs.renderLine(ctx, a, b);
    } else if (!allRejected(a, b)) {
        __glDoClipLine(ctx, a, b);
    }
}

inline void drawTriangle(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c) {
    if (!anyRejectBits(a, b, c)) {
        ctx->procs.renderTriangle(ctx, a, b, c);
    } else if (!allRejected(a, b, c)) {
        __glDoClipTriangle(ctx, a, b, c);
    }
}

// True when the quad needs no clipping, and the caller is to draw its halves.
bool acceptOrClipQuad(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, GlVertex* d) {
    if (!anyRejectBits(a, b, c, d)) return true;
    if (!allRejected(a, b, c, d)) __glDoClipQuad(ctx, a, b, c, d);
    return false;
}

// ---- The primitives of each mode, over the vertices w[0] to w[count - 1]

struct ConsecutiveVertices {
    GlVertex* first;
    GlVertex* operator[](int i) const { return first + i; }
};

struct IndexedVertices {
    const GlVertexArrayState& arrays;
    const uint32_t* indices;
    GlVertex* operator[](int i) const { return arrays.slot(indices[i]); }
};

// Which ends of the whole primitive a sequence holds. A later piece starts with the carried vertices.
struct Piece {
    bool first = true, last = true;
};

// In strips and fans every edge is a boundary edge.
GlVertex* withEdge(GlVertex* v) {
    v->flags |= VERTEX_EDGE;
    return v;
}

void drawLines(GlContext* ctx, auto w, int count) {
    for (int i = 1; i < count; i += 2) {
        startPrimitive(ctx, w[i]);
        drawSegment(ctx, w[i - 1], w[i]);
    }
}

// The stipple pattern of a strip, a loop or a polygon's outline starts with the primitive, not with each piece of it.
void drawLineStrip(GlContext* ctx, auto w, int from, int count, Piece piece) {
    if (piece.first) ctx->line.lineContinues = false;
    for (int i = from + 1; i < count; ++i) drawSegment(ctx, w[i - 1], ctx->assembly.provoking = w[i]);
}

void drawLineLoop(GlContext* ctx, auto w, int count, Piece piece) {
    drawLineStrip(ctx, w, piece.first ? 0 : 1, count, piece);
    if (piece.last) drawSegment(ctx, w[count - 1], w[0]);
}

void drawTriangles(GlContext* ctx, auto w, int count) {
    for (int i = 2; i < count; i += 3) {
        startPrimitive(ctx, w[i]);
        drawTriangle(ctx, w[i - 2], w[i - 1], w[i]);
    }
}

// Each new vertex takes the place of the one before last, which keeps the winding of (a, b, c) that of the strip.
void drawTriangleStrip(GlContext* ctx, auto w, int count) {
    GlVertex *a = withEdge(w[0]), *b = withEdge(w[1]);
    for (int i = 2; i < count; ++i) {
        GlVertex* c = withEdge(w[i]);
        startPrimitive(ctx, c);
        drawTriangle(ctx, a, b, c);
        (i % 2 ? b : a) = c;
    }
}

void drawTriangleFan(GlContext* ctx, auto w, int count) {
    GlVertex *centre = withEdge(w[0]), *previous = withEdge(w[1]);
    for (int i = 2; i < count; ++i) {
        GlVertex* v = withEdge(w[i]);
        startPrimitive(ctx, v);
        drawTriangle(ctx, centre, std::exchange(previous, v), v);
    }
}

void drawQuads(GlContext* ctx, auto w, int count) {
    for (int i = 3; i < count; i += 4) {
        GlVertex *a = w[i - 3], *b = w[i - 2], *c = w[i - 1], *d = w[i];
        startPrimitive(ctx, d);
        if (!acceptOrClipQuad(ctx, a, b, c, d)) continue;
        renderQuadHalf(ctx, a, b, d, b);
        renderQuadHalf(ctx, b, c, d, d);
    }
}

void drawQuadStrip(GlContext* ctx, auto w, int count) {
    for (int i = 3; i < count; i += 2) {
        GlVertex *a = withEdge(w[i - 3]), *b = withEdge(w[i - 2]), *c = withEdge(w[i - 1]), *d = withEdge(w[i]);
        startPrimitive(ctx, d);
        if (!acceptOrClipQuad(ctx, a, b, d, c)) continue;
        renderQuadHalf(ctx, a, b, c, b);
        renderQuadHalf(ctx, c, b, d, c);
    }
}

void drawPolygonAsFan(GlContext* ctx, auto w, int count, Piece piece) {
    if (piece.first) ctx->line.lineContinues = false;
    ctx->assembly.provoking = w[0];
    for (int i = 2; i < count; ++i) {
        HiddenEdge entering(w[0], !(piece.first && i == 2)), leaving(w[i], !(piece.last && i == count - 1));
        drawTriangle(ctx, w[0], w[i - 1], w[i]);
    }
}

template <GLenum mode>
void drawPrimitives(GlContext* ctx, auto w, int count, Piece piece = {}) {
    if constexpr (mode == GL_POINTS) {
        for (int i = 0; i < count; ++i) drawPoint(ctx, w[i]);
    }
    if constexpr (mode == GL_LINES) drawLines(ctx, w, count);
    if constexpr (mode == GL_LINE_LOOP) drawLineLoop(ctx, w, count, piece);
    if constexpr (mode == GL_LINE_STRIP) drawLineStrip(ctx, w, 0, count, piece);
    if constexpr (mode == GL_TRIANGLES) drawTriangles(ctx, w, count);
    if constexpr (mode == GL_TRIANGLE_STRIP) drawTriangleStrip(ctx, w, count);
    if constexpr (mode == GL_TRIANGLE_FAN) drawTriangleFan(ctx, w, count);
    if constexpr (mode == GL_QUADS) drawQuads(ctx, w, count);
    if constexpr (mode == GL_QUAD_STRIP) drawQuadStrip(ctx, w, count);
    if constexpr (mode == GL_POLYGON) drawPolygonAsFan(ctx, w, count, piece);
}

// ---- The chunked form

// The chunk size is a multiple of 2, 3 and 4, so no line, triangle or quad straddles two chunks and strips keep their
// parity.
template <GLenum mode>
void renderChunked(GlContext* ctx, int first, int count, const uint32_t* indices) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    arrays.runMode = mode;
    arrays.runFirst = arrays.chunkFirst = first;
    arrays.runIndices = indices;
    for (int carried = 0;; carried = carriedCount(mode)) {
        const int fresh = std::min(arrays.chunkSize, count);
        const Piece piece = {.first = arrays.chunkFirst == first, .last = fresh == count};
        arrays.processRun(ctx, carried, arrays.chunkFirst, fresh, indices);
        drawPrimitives<mode>(ctx, ConsecutiveVertices{arrays.base}, carried + fresh, piece);
        if (piece.last) break;
        carrySharedVertices(mode, arrays.base, carried + fresh);
        arrays.chunkFirst += fresh;
        count -= fresh;
    }
    arrays.runIndices = nullptr;
}

// ---- The consecutive form

// The chip's renderer for a whole run, or null. Its lines have one colour for the run.
template <GLenum mode>
GlHwRunProc chipRenderer(const GlContext* ctx) {
    const GlProcs& procs = ctx->procs;
    if (isLineMode(mode) && ctx->vertexCache.colorChanged) return nullptr;
    switch (mode) {
    case GL_LINES: return procs.hwLine[kHwLines];
    case GL_LINE_LOOP: return procs.hwLine[kHwLineLoop];
    case GL_LINE_STRIP: return procs.hwLine[kHwLineStrip];
    case GL_TRIANGLES: return procs.hwBatch[kHwTriangles];
    case GL_TRIANGLE_STRIP: return procs.hwBatch[kHwStrip];
    case GL_TRIANGLE_FAN: return procs.hwBatch[kHwFan];
    case GL_QUADS: return procs.hwBatch[kHwQuads];
    case GL_QUAD_STRIP: return procs.hwBatch[kHwQuadStrip];
    case GL_POLYGON: return procs.hwBatch[kHwPolygon];
    default: return nullptr;
    }
}

// A run that the chip would take whole if nothing needed clipping. The line clipper draws through procs.renderLine.
void drawClippedChipLines(GlContext* ctx, GLenum mode, GlVertex* first, int count) {
    const GlLineProc saved = std::exchange(ctx->procs.renderLine, ctx->procs.hwSingleLine);
    const auto draw = [ctx](GlVertex* a, GlVertex* b) {
        if (!anyRejectBits(a, b)) return ctx->procs.renderLine(ctx, a, b);
        if (!allRejected(a, b)) __glDoClipLine(ctx, a, b);
    };
    for (int i = 1; i < count; i += mode == GL_LINES ? 2 : 1) {
        if (mode == GL_LINES) ctx->line.lineContinues = false;
        draw(first + i - 1, first + i);
    }
    if (mode == GL_LINE_LOOP) draw(first + count - 1, first);
    ctx->procs.renderLine = saved;
}

void drawWholePolygon(GlContext* ctx, GlVertex* first, int count, Piece piece) {
    if (piece.first) ctx->line.lineContinues = false;
    ctx->assembly.provoking = first;
    if (ctx->vertexCache.clipCodes & VERTEX_CULLED) {
        for (int i = 0; i < count; ++i) transformIfCulled(ctx, first + i);
    }
    __glClipPolygonRun(ctx, first, count);
}

template <GLenum mode>
void renderConsecutive(GlContext* ctx, int first, int count) {
    const GlVertexArrayState& arrays = ctx->vertexArrays;
    if (arrays.flags & ARRAYS_STALE) {
        const int processed = !arrays.carriedProcessed ? 0 : isLineMode(mode) ? 1 : carriedCount(mode);
        arrays.processRun(ctx, first + processed, 0, count - processed, nullptr);
    }

    // The vertex cache draws a long primitive in pieces.
    const Piece piece = {.first = !(ctx->vertexCache.flags & kCacheAnyPieceContinues)};
    const bool needsClipping = ctx->vertexCache.clipCodes & VERTEX_REJECT_MASK;
    if (const GlHwRunProc chip = chipRenderer<mode>(ctx)) {
        if (isLineMode(mode) && piece.first) ctx->line.lineContinues = false;
        if (!needsClipping) return chip(ctx, first, count);
        if (isLineMode(mode)) return drawClippedChipLines(ctx, mode, arrays.slot(first), count);
    }
    if (mode == GL_POLYGON) return drawWholePolygon(ctx, arrays.slot(first), count, piece);
    drawPrimitives<mode>(ctx, ConsecutiveVertices{arrays.slot(first)}, count, piece);
}

template <GLenum mode>
void renderRun(GlContext* ctx, int first, int count, const uint32_t* indices) {
    if (count < kMinimumCount[mode]) return;
    count -= count % (mode == GL_QUADS ? 4 : mode == GL_LINES || mode == GL_QUAD_STRIP ? 2 : 1);

    if (!indices) return renderConsecutive<mode>(ctx, first, count);
    if (ctx->vertexArrays.flags & ARRAYS_STALE) return renderChunked<mode>(ctx, first, count, indices);
    drawPrimitives<mode>(ctx, IndexedVertices{ctx->vertexArrays, indices + first}, count);
}

constexpr GlRenderRunProc __glRenderRunPoints = renderRun<GL_POINTS>;
constexpr GlRenderRunProc __glRenderRunLines = renderRun<GL_LINES>;
constexpr GlRenderRunProc __glRenderRunLineLoop = renderRun<GL_LINE_LOOP>;
constexpr GlRenderRunProc __glRenderRunLineStrip = renderRun<GL_LINE_STRIP>;
constexpr GlRenderRunProc __glRenderRunTriangles = renderRun<GL_TRIANGLES>;
constexpr GlRenderRunProc __glRenderRunTriangleStrip = renderRun<GL_TRIANGLE_STRIP>;
constexpr GlRenderRunProc __glRenderRunTriangleFan = renderRun<GL_TRIANGLE_FAN>;
constexpr GlRenderRunProc __glRenderRunQuads = renderRun<GL_QUADS>;
constexpr GlRenderRunProc __glRenderRunQuadStrip = renderRun<GL_QUAD_STRIP>;
constexpr GlRenderRunProc __glRenderRunPolygon = renderRun<GL_POLYGON>;

}  // namespace

void installRunRenderers(GlContext* ctx) {
    static constexpr GlRenderRunProc kRenderers[kPrimitiveModeCount] = {
        __glRenderRunPoints,    __glRenderRunLines,         __glRenderRunLineLoop,    __glRenderRunLineStrip,
        __glRenderRunTriangles, __glRenderRunTriangleStrip, __glRenderRunTriangleFan, __glRenderRunQuads,
        __glRenderRunQuadStrip, __glRenderRunPolygon,
    };
    std::copy_n(kRenderers, kPrimitiveModeCount, ctx->vertexArrays.renderMode);
}

}  // namespace sarne
