// The batch renderers: one walk for each kind of run, in a frame that they all share.
//
// A kind has `charge`, the bytes that it takes from the budget for `count` vertices of `d` words (an estimate, made
// once however many passes there are); `kWitnesses`, the vertices that tell whether a whole run is complete already;
// and `walk`, which returns true when its last load has closed the pass.
#include "chip/batches.h"

#include <algorithm>
#include <utility>

#include "chip/batch_pass.h"

namespace sarne {
namespace {

// Consecutive vertices of the vertex buffer.
struct Run {
    GlVertex* vertices;
    // `first` is the run's place in the vertex buffer. Indexing starts at 0 within the run, and
    // only a strip needs the absolute position, to know which way a triangle winds.
    int first, count;

    GlVertex* operator[](int i) const { return vertices + i; }
};

// Pointers to vertices that need not lie next to each other, as clipping leaves them.
struct VertexList {
    GlVertex** vertices;
    int count;

    GlVertex* operator[](int i) const { return vertices[i]; }
};

constexpr uint32_t slotAfter(uint32_t slot) { return slot == 2 ? 0 : slot + 1; }

// Without facing the whole run is one stretch, so each vertex is charged about once. With d = 6
// and count = 10 this is 24 + 4 * 7 * 13 + 16 * 8 = 516 bytes.
constexpr int32_t unjudgedSharedCharge(int32_t d, int32_t count) {
    return 24 + 4 * (d + 1) * (count + 3) + 16 * (count - 2);
}

struct Strip {
    static constexpr int kWitnesses[] = {2};

    static constexpr int32_t charge(BatchStyle style, int32_t d, int32_t count) {
        // When facing is judged, the face may change at every triangle, so three vertices are
        // allowed for each: d = 6 and count = 10 give 24 + 4 * 9 * 21 = 780 bytes.
        return style.judgesFacing ? 24 + 4 * (count - 1) * (3 * d + 3) : unjudgedSharedCharge(d, count);
    }

    // Expects at least three vertices, because the face of the first triangle is taken before the
    // loop tests the count.
    template <class Pass>
    static bool walk(const Pass& pass, Run run) {
        // Every second triangle of a strip winds the other way, so its first two vertices are
        // swapped before judging. The parity comes from the buffer position, so a run that starts
        // at an odd slot is still judged correctly.
        const auto faceEndingAt = [&](int i) {
            GlVertex *a = run[i - 2], *b = run[i - 1], *c = run[i];
            return (run.first + i) & 1 ? pass.faceOf(b, a, c) : pass.faceOf(a, b, c);
        };
        // A stretch of triangles with the same face takes one whole triangle, and then a vertex for each.
        for (int i = 2, face = faceEndingAt(i); i < run.count;) {
            const int stretchFace = face;
            // Moves to the next triangle; false when the stretch has ended.
            const auto advance = [&] { return ++i < run.count && (face = faceEndingAt(i)) == stretchFace; };
            // A culled triangle loads nothing. The result of advance() does not matter here, since
            // the outer loop starts a new stretch with whatever face it found.
            if (pass.culls(face)) {
                advance();
                continue;
            }
            // A new stretch cannot rely on what the engine holds, as the triangles before it may
            // have been culled, so it starts from all three vertices.
            pass.prepare(run[i - 2], face);
            pass.prepare(run[i - 1], face);
            pass.show(run[i], face);
            pass.loadTriangle(run[i - 2], run[i - 1], run[i], 2);
            // The new vertex replaces the oldest one and also gives the flat colour. Vertices 0,
            // 1, 2 fill slots 0, 1, 2; vertex 3 then goes to slot 0, vertex 4 to slot 1, vertex 5
            // to slot 2, and vertex 6 to slot 0 again.
            const auto extendInto = [&](uint32_t oldestSlot) {
                if (!advance()) return false;
                pass.show(run[i], face);
                pass.loadVertex(run[i], oldestSlot, oldestSlot);
                return true;
            };
            while (extendInto(0) && extendInto(1) && extendInto(2)) {
            }
        }
        // The last load was not marked as such, because triangles after it might have been culled,
        // so sendBatch closes the pass.
        return false;
    }
};

// The first vertex stays in slot 0 while the others take turns in slots 1 and 2. `Kind` says where flat colour comes
// from: the newest vertex, or the first.
template <class Kind, class Pass, class Vertices>
void walkFan(const Pass& pass, Vertices run) {
    // Matches no real face, so the first visible triangle is loaded whole.
    int previousFace = kFaceNone;
    uint32_t olderSlot = 1;
    for (int i = 2; i < run.count; ++i) {
        GlVertex *centre = run[0], *b = run[i - 1], *c = run[i];
        const int face = pass.faceOf(centre, b, c);
        // Culled triangles update previousFace too. As culling depends only on the face, a visible
        // triangle that continues must follow one that was loaded, and its centre and b are still
        // in the engine.
        const bool continues = std::exchange(previousFace, face) == face;
        if (pass.culls(face)) continue;
        // When the fan continues, the centre and b were completed for an earlier triangle of the
        // same face and need no more work.
        if (!continues) {
            Kind::prepareCentre(pass, centre, face);
            pass.prepare(b, face);
        }
        if (Kind::kCentreProvokes)
            pass.prepare(c, face);
        else
            pass.show(c, face);
        if (continues) {
            pass.loadVertex(c, olderSlot, Kind::kCentreProvokes ? 0 : olderSlot);
            // Switches between slots 1 and 2. After a whole triangle b is in slot 1 and c in slot
            // 2, so the next vertex replaces slot 1, the one after it slot 2, and so on.
            olderSlot = 3 - olderSlot;
        } else {
            pass.loadTriangle(centre, b, c, Kind::kCentreProvokes ? 0 : 2);
            olderSlot = 1;
        }
    }
}

struct Fan {
    static constexpr int kWitnesses[] = {2};
    // The newest vertex of each triangle gives the flat colour, as GL defines it for fans.
    static constexpr bool kCentreProvokes = false;

    static constexpr int32_t charge(BatchStyle style, int32_t d, int32_t count) {
        return style.judgesFacing ? 12 * ((d + 1) * (count - 1) + 2) : unjudgedSharedCharge(d, count);
    }

    static void prepareCentre(const auto& pass, GlVertex* centre, int face) { pass.prepare(centre, face); }

    static bool walk(const auto& pass, Run run) {
        walkFan<Fan>(pass, run);
        return false;
    }
};

struct Polygon {
    static constexpr int kWitnesses[] = {0, 2};
    // A GL polygon takes its flat colour from its first vertex, so the centre is completed as the
    // shown vertex and slot 0 is named in every load.
    static constexpr bool kCentreProvokes = true;

    static constexpr int32_t charge(BatchStyle style, int32_t d, int32_t count) {
        return style.judgesFacing ? 24 + 4 * (count - 1) * (3 * d + 5) : unjudgedSharedCharge(d, count);
    }

    static void prepareCentre(const auto& pass, GlVertex* centre, int face) { pass.show(centre, face); }

    static bool walk(const auto& pass, Run run) {
        walkFan<Polygon>(pass, run);
        return false;
    }
};

// Its flat colour is that of the primitive it was cut from, whose provoking vertex may not have survived.
struct ClippedPolygon : Polygon {
    template <class Pass>
    static void prepareCentre(const Pass& pass, GlVertex* centre, int face) {
        // Must come before the colour is borrowed below, because show() may aim the centre's
        // pointer at the centre's own colour again.
        pass.show(centre, face);
        if (Pass::kSmooth) return;
        // The provoking vertex may be missing from the list, so it is completed separately and the
        // centre points at its colour while the fan is loaded.
        GlVertex* provoking = pass.context()->assembly.provoking;
        pass.show(provoking, face);
        centre->color = provoking->color;
    }

    template <class Pass>
    static bool walk(const Pass& pass, VertexList list) {
        // Passing this type as Kind selects the prepareCentre above instead of Polygon's.
        walkFan<ClippedPolygon>(pass, list);
        // Points both vertices back at their own front colours. The clean-up in sendBatch cannot
        // replace this: it runs only when back colours show, and it covers only the vertices in
        // the list.
        if (!Pass::kSmooth)
            for (GlVertex* v : {list[0], pass.context()->assembly.provoking}) v->color = &v->frontColor;
        return false;
    }
};

struct Triangles {
    static constexpr int kWitnesses[] = {2};

    static constexpr int32_t charge(BatchStyle style, int32_t d, int32_t count) {
        if (!style.judgesFacing) return 24 + 4 * (d + 3) * (count + 3);
        return style.smooth ? 12 * ((d + 1) * count + 2) : 24 + 4 * (d + 1) * (count + 3);
    }

    static bool walk(const auto& pass, Run run) {
        bool closed = false;
        // Steps over whole triples, so one or two vertices left at the end are ignored.
        for (int i = 2; i < run.count; i += 3) {
            GlVertex *a = run[i - 2], *b = run[i - 1], *c = run[i];
            const int face = pass.faceOf(a, b, c);
            if (pass.culls(face)) continue;
            pass.prepare(a, face);
            pass.prepare(b, face);
            pass.show(c, face);
            // True only when the run's final triangle is itself loaded. With count = 6 that is i =
            // 5; if that triangle is culled, `closed` stays false and sendBatch closes the pass.
            closed = i + 3 >= run.count;
            pass.loadTriangle(a, b, c, 2, closed);
        }
        return closed;
    }
};

struct Quads {
    static constexpr int kWitnesses[] = {3};

    static constexpr int32_t charge(BatchStyle style, int32_t d, int32_t count) {
        // With d = 6 and 8 vertices this is 4 * 44 * 2 + 108 = 460 bytes when facing is judged,
        // and 4 * 30 * 2 + 108 = 348 otherwise.
        return 4 * (style.judgesFacing ? 6 * d + 8 : 4 * d + 6) * (count / 4) + 12 * (d + 3);
    }

    static bool walk(const auto& pass, Run run) {
        for (int i = 3; i < run.count; i += 4) {
            GlVertex *a = run[i - 3], *b = run[i - 2], *c = run[i - 1], *d = run[i];
            // One face is found for the whole quad, so its two triangles are culled together or
            // drawn with the same side's colours.
            const int face = pass.faceOf(a, b, c, d);
            if (pass.culls(face)) continue;
            pass.prepare(a, face);
            pass.prepare(b, face);
            pass.prepare(c, face);
            pass.show(d, face);
            // Draws a, b, d; then c replaces a in slot 0, which draws c, b, d. Vertex d stays in
            // slot 2 and gives both halves their flat colour.
            pass.loadTriangle(a, b, d, 2);
            pass.loadVertex(c, 0, 2);
        }
        return false;
    }
};

struct QuadStrip {
    static constexpr int kWitnesses[] = {3};

    static constexpr int32_t charge(BatchStyle style, int32_t d, int32_t count) {
        // Each quad after the first adds two vertices, so 10 vertices make 4 quads.
        const int32_t quads = count / 2 - 1;
        const int32_t loads = style.judgesFacing ? 4 * (6 * d + 8) * quads : 8 * ((quads + 1) * (d + 1) + 4 * quads);
        return loads + 12 * (d + 3);
    }

    template <class Pass>
    static bool walk(const Pass& pass, Run run) {
        int previousFace = kFaceNone;
        uint32_t oldestSlot = 0;
        for (int i = 3; i < run.count; i += 2) {
            GlVertex *a = run[i - 3], *b = run[i - 2], *c = run[i - 1], *d = run[i];
            // The corners are passed in order around the outline, a, b, d, c, because a strip
            // stores each pair in the same direction.
            const int face = pass.faceOf(a, b, d, c);
            const bool continues = std::exchange(previousFace, face) == face;
            if (pass.culls(face)) continue;
            // When the strip continues, a and b are the previous quad's c and d, already completed
            // and still in the engine.
            if (!continues) {
                pass.prepare(a, face);
                pass.prepare(b, face);
            }
            pass.prepare(c, face);
            pass.show(d, face);

            // The quad's first triangle is drawn before d arrives, so c carries the flat colour for it.
            if (!Pass::kSmooth) c->color = d->color;
            // After the first quad loads vertices 0, 1, 2 and puts 3 in slot 0, slot 1 is the
            // oldest. Vertex 4 goes there, leaving 2, 3, 4, and vertex 5 then takes slot 2,
            // leaving 3, 4, 5.
            if (continues) {
                pass.loadVertex(c, oldestSlot, oldestSlot);
                oldestSlot = slotAfter(oldestSlot);
            } else {
                pass.loadTriangle(a, b, c, 2);
                oldestSlot = 0;
            }
            // Only now that c has been loaded may its pointer leave d's colour; it must not keep
            // pointing into another vertex.
            if (!Pass::kSmooth) c->color = &c->frontColor;
            pass.loadVertex(d, oldestSlot, oldestSlot);
            oldestSlot = slotAfter(oldestSlot);
        }
        return false;
    }
};

// The frame around every walk: check the engine, charge the budget once, then repeat the walk for
// each clip rectangle. If either check fails, it returns before sending anything.
template <class Kind, BatchStyle style, class Vertices>
void sendBatch(GlContext* ctx, Vertices run) {
    if (!engineTakesPrimitives(ctx)) return;
    if (!chargeBudget(ctx, Kind::charge(style, gHwVertexDwords[ctx->hw.vertexLayout], run.count))) return;
    makeSoftwarePointsWait(ctx->procs);

    const BatchPass<style> pass(ctx);
    forEachClipRect<ScissorCost::kIncluded>(ctx, [&] {
        // Sent within each pass, ahead of the pass's first load.
        sendTriangleMode(ctx->hw);
        if (!Kind::walk(pass, run)) __hwSendVertexList(ctx);
        return true;
    });
    // show() may have aimed vertices at their back colours, so they are set to front again, but
    // only after the last pass has read them.
    if (pass.showsBackColors(ctx))
        for (int i = 0; i < run.count; ++i) run[i]->color = &run[i]->frontColor;
}

// Processing completes all of a run's new vertices or none, unless a change of material has completed some early.
template <class Kind>
bool isComplete(const GlContext* ctx, Run run) {
    // The front face's needs are enough, because only runs that do not judge facing ask, and those
    // show front colours alone.
    const uint32_t needs = ctx->assembly.provokingNeeds[kFaceFront];
    return !(ctx->vertexCache.flags & kCacheCompletedEarly) &&
           std::ranges::none_of(Kind::kWitnesses, [&](int i) { return lacksResults(run[i]->flags, needs); });
}

template <class Kind, BatchStyle style>
void renderRun(GlContext* ctx, int first, int count) {
    const Run run{ctx->vertexArrays.slot(first), first, count};
    // Flat runs are left out because they complete their other vertices to a different set of
    // needs, and judged runs because the back side can have needs of its own.
    if constexpr (style.smooth && !style.judgesFacing) {
        constexpr BatchStyle kAlreadyComplete{.smooth = true, .judgesFacing = false, .completes = false};
        // This variant drops the completion test for each vertex at compile time, so looking at
        // one or two witnesses saves a check on the whole run.
        if (isComplete<Kind>(ctx, run)) return sendBatch<Kind, kAlreadyComplete>(ctx, run);
    }
    sendBatch<Kind, style>(ctx, run);
}

template <BatchStyle style>
void renderClippedPolygon(GlContext* ctx, GlVertex** vertices, int count) {
    sendBatch<ClippedPolygon, style>(ctx, VertexList{vertices, count});
}

// `completes` keeps its default of true in these four; only renderRun chooses the style without
// it.
constexpr BatchStyle kFlat{.smooth = false, .judgesFacing = true};
constexpr BatchStyle kSmooth{.smooth = true, .judgesFacing = true};
constexpr BatchStyle kFlatNoCull{.smooth = false, .judgesFacing = false};
constexpr BatchStyle kSmoothNoCull{.smooth = true, .judgesFacing = false};

constexpr auto __hwRenderTriStripFlat = renderRun<Strip, kFlat>;
constexpr auto __hwRenderTriStripSmooth = renderRun<Strip, kSmooth>;
constexpr auto __hwRenderTriStripFlatNoCull = renderRun<Strip, kFlatNoCull>;
constexpr auto __hwRenderTriStripSmoothNoCull = renderRun<Strip, kSmoothNoCull>;
constexpr auto __hwRenderTriFanFlat = renderRun<Fan, kFlat>;
constexpr auto __hwRenderTriFanSmooth = renderRun<Fan, kSmooth>;
constexpr auto __hwRenderTriFanFlatNoCull = renderRun<Fan, kFlatNoCull>;
constexpr auto __hwRenderTriFanSmoothNoCull = renderRun<Fan, kSmoothNoCull>;
constexpr auto __hwRenderQuadStripFlat = renderRun<QuadStrip, kFlat>;
constexpr auto __hwRenderQuadStripSmooth = renderRun<QuadStrip, kSmooth>;
constexpr auto __hwRenderQuadStripFlatNoCull = renderRun<QuadStrip, kFlatNoCull>;
constexpr auto __hwRenderQuadStripSmoothNoCull = renderRun<QuadStrip, kSmoothNoCull>;
constexpr auto __hwRenderTrianglesFlat = renderRun<Triangles, kFlat>;
constexpr auto __hwRenderTrianglesSmooth = renderRun<Triangles, kSmooth>;
constexpr auto __hwRenderTrianglesFlatNoCull = renderRun<Triangles, kFlatNoCull>;
constexpr auto __hwRenderTrianglesSmoothNoCull = renderRun<Triangles, kSmoothNoCull>;
constexpr auto __hwRenderQuadsFlat = renderRun<Quads, kFlat>;
constexpr auto __hwRenderQuadsSmooth = renderRun<Quads, kSmooth>;
constexpr auto __hwRenderQuadsFlatNoCull = renderRun<Quads, kFlatNoCull>;
constexpr auto __hwRenderQuadsSmoothNoCull = renderRun<Quads, kSmoothNoCull>;
constexpr auto __hwRenderPolygonFlat = renderRun<Polygon, kFlat>;
constexpr auto __hwRenderPolygonSmooth = renderRun<Polygon, kSmooth>;
constexpr auto __hwRenderPolygonFlatNoCull = renderRun<Polygon, kFlatNoCull>;
constexpr auto __hwRenderPolygonSmoothNoCull = renderRun<Polygon, kSmoothNoCull>;
constexpr auto __hwRenderClippedPolygonFlat = renderClippedPolygon<kFlat>;
constexpr auto __hwRenderClippedPolygonSmooth = renderClippedPolygon<kSmooth>;

// By smoothness, then by whether facing is judged, then in the order of `procs.hwBatch`.
constexpr GlHwRunProc kRenderers[2][2][kHwBatchSlots] = {
    {{__hwRenderTriStripFlatNoCull, __hwRenderTriFanFlatNoCull, __hwRenderQuadStripFlatNoCull,
      __hwRenderTrianglesFlatNoCull, __hwRenderQuadsFlatNoCull, __hwRenderPolygonFlatNoCull},
     {__hwRenderTriStripFlat, __hwRenderTriFanFlat, __hwRenderQuadStripFlat, __hwRenderTrianglesFlat,
      __hwRenderQuadsFlat, __hwRenderPolygonFlat}},
    {{__hwRenderTriStripSmoothNoCull, __hwRenderTriFanSmoothNoCull, __hwRenderQuadStripSmoothNoCull,
      __hwRenderTrianglesSmoothNoCull, __hwRenderQuadsSmoothNoCull, __hwRenderPolygonSmoothNoCull},
     {__hwRenderTriStripSmooth, __hwRenderTriFanSmooth, __hwRenderQuadStripSmooth, __hwRenderTrianglesSmooth,
      __hwRenderQuadsSmooth, __hwRenderPolygonSmooth}},
};

}  // namespace

// Both flags are used as indices, false as 0 and true as 1. The clipped polygon has no variant
// without facing, so only smoothness selects it.
void installBatchRenderers(GlContext* ctx, bool smooth, bool judgeFacing) {
    std::ranges::copy(kRenderers[smooth][judgeFacing], ctx->procs.hwBatch);
    ctx->procs.hwClippedPolygon = smooth ? __hwRenderClippedPolygonSmooth : __hwRenderClippedPolygonFlat;
}

void __hwSendVertexList(GlContext* ctx) {
    // Closes a pass with a dummy triangle that carries the last-load mark, for walks that could
    // not mark a real load. The command goes first and the vertex data follows, as for any other
    // triangle.
    writeRegister(ctx->hw.regs, reg::kCommand, reg::command::kLoadTriangle | reg::command::kLastLoad);
    gHwDummyTriangleEmitters[ctx->hw.vertexLayout](ctx->hw.regs);
}

}  // namespace sarne
