// The evaluation grids: glMapGrid, glEvalPoint and the meshes.
#include "core/command.h"
#include "fpu.h"
#include "geometry/eval_point.h"

namespace sarne {
namespace {

// Wider than the commands' arguments, so that a loop can run up to and including any of them.
using GridIndex = int64_t;

// The last grid point is the end of the range exactly, so that neighbouring patches meet.
float gridParameter(const GlGridAxis& axis, GridIndex i) {
    if (i == axis.segments) return axis.end;
    return i * roundToFloat((axis.end - axis.start) / axis.segments) + axis.start;
}

class ScopedPrimitive {
public:
    ScopedPrimitive(GlContext* ctx, GLenum mode) : ctx_(ctx) { ctx->execDispatch->entries.Begin(mode); }
    ~ScopedPrimitive() { ctx_->execDispatch->entries.End(); }
    ScopedPrimitive(const ScopedPrimitive&) = delete;

private:
    GlContext* ctx_;
};

void evalGridPoint(GlContext* ctx, GridIndex i, GridIndex j, GlEvaluatedPoint* record = nullptr) {
    const GlEvalState& grids = ctx->state.eval;
    __glEvalMaps2(ctx, record, gridParameter(grids.grid2U, i), gridParameter(grids.grid2V, j));
}

// The points that one strip of a mesh shares with the next, so that they are evaluated once. Each call issues the grid
// point (i, j); an entry that there is no room for is simply evaluated twice.
class RowCache {
public:
    explicit RowCache(GlContext* ctx) : ctx_(ctx) {}

    void record(GridIndex i, GridIndex j, GridIndex entry) {
        evalGridPoint(ctx_, i, j, entry < kEntries ? &points_[entry] : nullptr);
    }

    void replayIf(bool recorded, GridIndex i, GridIndex j, GridIndex entry) {
        if (recorded && entry < kEntries) return __glReissueEvalPoint(ctx_, &points_[entry]);
        evalGridPoint(ctx_, i, j);
    }

private:
    static constexpr int kEntries = 1024;

    GlContext* ctx_;
    GlEvaluatedPoint points_[kEntries];
};

template <GLenum mode>
void evalMesh1(GlContext* ctx, GLint i1, GLint i2) {
    const ScopedCurrentAttribs keep(ctx);
    const ScopedPrimitive primitive(ctx, mode);
    for (GridIndex i = i1; i <= i2; ++i) __glEvalMaps1(ctx, gridParameter(ctx->state.eval.grid1, i));
}

constexpr auto __glEvalMesh1Points = evalMesh1<GL_POINTS>;
constexpr auto __glEvalMesh1Lines = evalMesh1<GL_LINE_STRIP>;

void __glEvalMesh2Points(GlContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2) {
    const ScopedCurrentAttribs keep(ctx);
    const ScopedPrimitive points(ctx, GL_POINTS);
    for (GridIndex i = i1; i <= i2; ++i) {
        for (GridIndex j = j1; j <= j2; ++j) evalGridPoint(ctx, i, j);
    }
}

// Every cell draws its left and lower edge as one strip, and the last column closes the mesh: no edge is drawn twice.
void __glEvalMesh2Lines(GlContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2) {
    const ScopedCurrentAttribs keep(ctx);
    RowCache row(ctx);
    GridIndex i = i1;
    for (; i < i2; ++i) {
        for (GridIndex j = j1; j <= j2; ++j) {
            const GridIndex entry = j - j1;
            const ScopedPrimitive strip(ctx, GL_LINE_STRIP);
            if (j != j2 && i == i1) row.record(i, j + 1, entry + 1);
            if (j != j2 && i != i1) row.replayIf(true, i, j + 1, entry + 1);
            row.replayIf(i != i1 && j != j1, i, j, entry);
            row.record(i + 1, j, entry);
        }
    }
    const ScopedPrimitive lastColumn(ctx, GL_LINE_STRIP);
    for (GridIndex j = j2; j >= j1; --j) row.replayIf(i != i1, i, j, j - j1);
}

void __glEvalMesh2Fill(GlContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2) {
    const ScopedCurrentAttribs keep(ctx);
    RowCache row(ctx);
    for (GridIndex i = i1; i < i2; ++i) {
        const ScopedPrimitive strip(ctx, GL_QUAD_STRIP);
        for (GridIndex j = j2; j >= j1; --j) {
            row.replayIf(i != i1, i, j, j2 - j);
            row.record(i + 1, j, j2 - j);
        }
    }
}

}  // namespace

void GLAPIENTRY glMapGrid1f(GLint n, GLfloat u1, GLfloat u2) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (n <= 0) return __glSetError(GL_INVALID_VALUE);
    ctx->state.eval.grid1 = {u1, u2, n};
}

void GLAPIENTRY glMapGrid2f(GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (un <= 0 || vn <= 0) return __glSetError(GL_INVALID_VALUE);
    ctx->state.eval.grid2U = {u1, u2, un};
    ctx->state.eval.grid2V = {v1, v2, vn};
}

void GLAPIENTRY glMapGrid1d(GLint n, GLdouble u1, GLdouble u2) { glMapGrid1f(n, u1, u2); }

void GLAPIENTRY glMapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2) {
    glMapGrid2f(un, u1, u2, vn, v1, v2);
}

void GLAPIENTRY glEvalPoint1(GLint i) {
    GlContext* ctx = currentContext();
    ctx->procs.evalCoord1(ctx, gridParameter(ctx->state.eval.grid1, i));
}

void GLAPIENTRY glEvalPoint2(GLint i, GLint j) {
    GlContext* ctx = currentContext();
    ctx->procs.evalCoord2(ctx, gridParameter(ctx->state.eval.grid2U, i), gridParameter(ctx->state.eval.grid2V, j));
}

void GLAPIENTRY glEvalMesh1(GLenum mode, GLint i1, GLint i2) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    switch (mode) {
    case GL_POINT: return __glEvalMesh1Points(ctx, i1, i2);
    case GL_LINE: return __glEvalMesh1Lines(ctx, i1, i2);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

void GLAPIENTRY glEvalMesh2(GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    validateIfNeeded(ctx);
    switch (mode) {
    case GL_POINT: return __glEvalMesh2Points(ctx, i1, i2, j1, j2);
    case GL_LINE: return __glEvalMesh2Lines(ctx, i1, i2, j1, j2);
    case GL_FILL: return __glEvalMesh2Fill(ctx, i1, i2, j1, j2);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

}  // namespace sarne
