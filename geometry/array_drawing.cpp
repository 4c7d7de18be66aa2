// The array drawing commands. The per-vertex way turns each element into immediate-mode commands through the table in
// force, which also serves display lists. The batched way, for glDrawElements, fetches straight into the vertex buffer.
#include <algorithm>
#include <utility>

#include "core/command.h"
#include "dlist/special_commands.h"
#include "geometry/array_processing.h"
#include "geometry/array_record.h"
#include "icd/buffer_lock.h"

namespace sarne {
namespace {

// The caller's indices as 32-bit numbers; narrower ones are widened into a temporary block.
class IndexList {
public:
    IndexList(GlContext* ctx, GLsizei count, GLenum type, const void* indices) : ctx_(ctx), count_(count) {
        if (type == GL_UNSIGNED_INT || count == 0) {
            indices_ = static_cast<const uint32_t*>(indices);
            return;
        }
        if (count <= kMaxWidened)
            widened_ = static_cast<uint32_t*>(ctx->allocators.alloc(ctx, count * sizeof(uint32_t)));
        indices_ = widened_;
        if (!widened_) {
            __glSetError(GL_OUT_OF_MEMORY);
            failed_ = true;
        } else if (type == GL_UNSIGNED_BYTE) {
            std::copy_n(static_cast<const GLubyte*>(indices), count, widened_);
        } else {
            std::copy_n(static_cast<const GLushort*>(indices), count, widened_);
        }
    }
    ~IndexList() { ctx_->allocators.free(ctx_, widened_); }
    IndexList(const IndexList&) = delete;

    bool failed() const { return failed_; }
    int size() const { return count_; }
    const uint32_t* begin() const { return indices_; }
    const uint32_t* end() const { return indices_ + count_; }

private:
    static constexpr GLsizei kMaxWidened = INT32_MAX / sizeof(uint32_t);

    GlContext* ctx_;
    int count_;
    const uint32_t* indices_;
    uint32_t* widened_ = nullptr;
    bool failed_ = false;
};

// Holds the drawable lock across a whole draw, so that the pieces it is drawn in need not take it.
class ArrayDrawLock {
public:
    ArrayDrawLock(GlContext* ctx, GLenum mode) : ctx_(ctx->vertexArrays.lockModes >> mode & 1 ? ctx : nullptr) {
        if (ctx_) beginDrawing(ctx_);
    }
    ~ArrayDrawLock() {
        if (ctx_) endDrawing(ctx_);
    }
    ArrayDrawLock(const ArrayDrawLock&) = delete;

private:
    GlContext* ctx_;
};

bool fail(GLenum error) {
    __glSetError(error);
    return false;
}

// These validate, and record the error when they refuse. A recorded draw meets glBegin and glEnd only when its list
// runs, so it is the list that refuses it there.
bool acceptRecordedDraw(GlContext* ctx, GLenum mode, GLint first, GLsizei count) {
    validateIfNeeded(ctx);
    if (first < 0 || count < 0) return fail(GL_INVALID_VALUE);
    return mode <= GL_POLYGON || fail(GL_INVALID_ENUM);
}

bool acceptDrawArrays(GlContext* ctx, GLenum mode, GLint first, GLsizei count) {
    return !rejectInsideBegin(ctx) && acceptRecordedDraw(ctx, mode, first, count);
}

bool acceptIndexType(GLenum type) {
    return isOneOf(type, GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT) || fail(GL_INVALID_ENUM);
}

// ---- The per-vertex way

template <ArrayIndex... order>
inline void issueEnabledArrays(const GlVertexArrayState& arrays, uint32_t element) {
    const uint32_t enabled = arrays.enabledArrays;
    ((enabled & kArrayEnableBits[order] ? arrays.array[order].fetch(arrays.array[order].element(element)) : void()),
     ...);
}

void issueRange(GLenum mode, GLint first, GLsizei count) {
    __glDispatchBegin(mode);
    for (GLsizei k = 0; k < count; ++k) __glDispatchArrayElement(static_cast<uint32_t>(first) + k);
    __glDispatchEnd();
}

void issueIndexed(GLenum mode, const IndexList& indices) {
    __glDispatchBegin(mode);
    for (uint32_t index : indices) __glDispatchArrayElement(index);
    __glDispatchEnd();
}

// ---- The batched way

bool insideLockedRange(const GlVertexArrayState& arrays, const IndexList& indices) {
    const uint32_t first = arrays.lockedFirst, count = arrays.lockedCount;
    return std::all_of(indices.begin(), indices.end(), [=](uint32_t index) { return index - first < count; });
}

void drawResident(GlContext* ctx, GLenum mode, const IndexList& indices) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    if (arrays.flags & ARRAYS_STALE) {
        arrays.processVertex(ctx, arrays.lockedFirst, arrays.lockedFirst, arrays.lockedCount);
        arrays.flags &= ~ARRAYS_STALE;
    }
    arrays.renderMode[mode](ctx, 0, indices.size(), indices.begin());

    // These modes have made every edge a boundary edge, over the flags that were fetched.
    if (arrays.processIndex == kProcessEverything && isOneOf(mode, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUAD_STRIP)) {
        invalidateResidentVertices(ctx);
    }
}

// The chunks take the start of the buffer, whatever range may be resident there.
void drawInChunks(GlContext* ctx, GLenum mode, const IndexList& indices) {
    GlVertexArrayState& arrays = ctx->vertexArrays;
    invalidateResidentVertices(ctx);
    GlVertex* const base = std::exchange(arrays.base, arrays.buffer);
    arrays.renderMode[mode](ctx, 0, indices.size(), indices.begin());
    arrays.base = base;
}

void drawBatched(GlContext* ctx, GLenum mode, const IndexList& indices) {
    flushVertexCache(ctx);
    if ((ctx->vertexArrays.flags & ARRAYS_RESIDENT) && insideLockedRange(ctx->vertexArrays, indices)) {
        drawResident(ctx, mode, indices);
    } else {
        drawInChunks(ctx, mode, indices);
    }
    ctx->vertexCache.clipCodes = 0;  // generated routines collect them for the cache's sake
}

}  // namespace

// The vertex comes last, so that it takes the attributes of its own element.
void GLAPIENTRY glArrayElement(GLint i) {
    issueEnabledArrays<kNormalArray, kColorArray, kTexCoordArray, kIndexArray, kEdgeFlagArray, kVertexArray>(
        currentContext()->vertexArrays, i);
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    GlContext* ctx = currentContext();
    if (!acceptDrawArrays(ctx, mode, first, count) || count == 0) return;
    ArrayDrawLock lock(ctx, mode);
    issueRange(mode, first, count);
}

void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    GlContext* ctx = currentContext();
    if (!acceptDrawArrays(ctx, mode, 0, count) || !acceptIndexType(type) || count == 0) return;
    const IndexList list(ctx, count, type, indices);
    if (list.failed()) return;

    ArrayDrawLock lock(ctx, mode);
    if (ctx->vertexArrays.procsOutdated) ctx->procs.chooseArrays(ctx);
    // Colour material changes the material from vertex to vertex, which only the colour commands do.
    if (ctx->vertexArrays.flags & (ARRAYS_COLOR_MATERIAL | ARRAYS_NO_VERTEX)) return issueIndexed(mode, list);
    drawBatched(ctx, mode, list);
}

void GLAPIENTRY glArrayElementEXT(GLint i) { glArrayElement(i); }
void GLAPIENTRY glDrawArraysEXT(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }

void GLAPIENTRY __glRecordArrayElement(GLint i) { glArrayElement(i); }
void GLAPIENTRY __glRecordArrayElementEXT(GLint i) { glArrayElement(i); }

void GLAPIENTRY __glRecordDrawArrays(GLenum mode, GLint first, GLsizei count) {
    GlContext* ctx = currentContext();
    if (!acceptRecordedDraw(ctx, mode, first, count)) return;
    recordGuardedArrayDraw(ctx, [&] { issueRange(mode, first, count); });
}

void GLAPIENTRY __glRecordDrawArraysEXT(GLenum mode, GLint first, GLsizei count) {
    __glRecordDrawArrays(mode, first, count);
}

void GLAPIENTRY __glRecordDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    GlContext* ctx = currentContext();
    if (!acceptRecordedDraw(ctx, mode, 0, count) || !acceptIndexType(type)) return;
    const IndexList list(ctx, count, type, indices);
    if (!list.failed()) recordGuardedArrayDraw(ctx, [&] { issueIndexed(mode, list); });
}

}  // namespace sarne
