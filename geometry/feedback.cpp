// Feedback mode. Whatever survives clipping and culling is written to the application's buffer as a token and its
// vertices, in the units that the application knows.
#include "geometry/feedback.h"

#include <utility>

#include "core/command.h"
#include "geometry/completion.h"
#include "geometry/facing.h"
#include "geometry/viewport.h"

namespace sarne {
namespace {

// A record that does not fit is cut off after its last fitting value.
void __glWriteFeedbackValue(GlContext* ctx, float value) {
    GlFeedback& feedback = ctx->feedback;
    // Tested before the write: with a size of 4, the fourth value still goes in at offset 3, and
    // the fifth finds offset 4 and sets the flag. A buffer filled exactly has not overflowed, and
    // one of size 0 is never written to.
    if (feedback.write - feedback.buffer >= feedback.size) feedback.overflow = true;
    if (!feedback.overflow) *feedback.write++ = value;
}

// The fold over the comma operator writes the arguments from left to right, which the layout of a
// record depends on. Integer tokens and counts become floats on the way.
template <class... Values>
void writeValues(GlContext* ctx, Values... values) {
    (__glWriteFeedbackValue(ctx, values), ...);
}

void writeColor(GlContext* ctx, const GlColor& color) {
    // In index mode the red component holds the index, which is written as it is.
    if (!ctx->format.rgbaMode) return writeValues(ctx, color.r);
    const GlChannelScales& toUnit = ctx->colorScale.inverse;
    // Stored colours are scaled to their channel's maximum. With a maximum of 255, a stored 127.5
    // comes out as 0.5.
    writeValues(ctx, color.r * toUnit.red, color.g * toUnit.green, color.b * toUnit.blue, color.a * toUnit.alpha);
}

void writeTexCoord(GlContext* ctx, GlVertex* v) {
    if (!(v->flags & VERTEX_TEXCOORD)) completeVertex(ctx, v, ctx->assembly.vertexNeeds | VERTEX_TEXCOORD);

    // For the rasterisers' sake s, t and q were divided by w; the raster position's never are.
    const bool divided = (ctx->span.rasterFlags & kRasterTexDivided) && v != &ctx->state.current.rasterPos;
    // An s of 0.5 at a clip w of 4 is stored as 0.125, and multiplying by 4 brings back 0.5. The r
    // coordinate was not divided, so it is written unchanged.
    const float w = divided ? v->clip.w : 1;
    writeValues(ctx, v->texture.x * w, v->texture.y * w, v->texture.z, v->texture.w * w);
}

// Each type adds to the one before it.
void __glWriteFeedbackVertex(GlContext* ctx, GlVertex* v) {
    // The comparisons rely on the type enums rising from GL_2D to GL_4D_COLOR_TEXTURE. The largest
    // record is x, y, z, w, colour and texture coordinate: 12 values in RGBA mode, 9 in index
    // mode.
    const GLenum type = ctx->feedback.type;
    writeValues(ctx, __glUnmapWindowX(ctx, v->window.x), __glUnmapWindowY(ctx, v->window.y));
    if (type >= GL_3D) writeValues(ctx, unmirrorWindowZ(ctx, v->window.z) * ctx->drawableInfo.inverseDepthMax);
    if (type == GL_4D_COLOR_TEXTURE) writeValues(ctx, v->clip.w);
    if (type >= GL_3D_COLOR) writeColor(ctx, *v->color);
    if (type >= GL_3D_COLOR_TEXTURE) writeTexCoord(ctx, v);
}

void writeVertexRecord(GlContext* ctx, GLenum token, GlVertex* v) {
    writeValues(ctx, token);
    __glWriteFeedbackVertex(ctx, v);
}

void writeSegment(GlContext* ctx, GlVertex* from, GlVertex* to) {
    // The exchange reads the flag and sets it in one go: a segment that finds it false gets the
    // reset token, and those after it get GL_LINE_TOKEN until the flag is cleared again.
    writeVertexRecord(ctx, std::exchange(ctx->line.lineContinues, true) ? GL_LINE_TOKEN : GL_LINE_RESET_TOKEN, from);
    __glWriteFeedbackVertex(ctx, to);
}

template <bool smooth>
void writeTriangle(GlContext* ctx, GlVertex* v0, GlVertex* v1, GlVertex* v2, int face) {
    // Has to live until the last record is written, since writeColor reads through the colour
    // pointers that it aims.
    const ScopedFaceColors<smooth> colors(ctx, v0, v1, v2, face);
    GlVertex* const corners[] = {v0, v1, v2};
    const uint8_t polygonMode = ctx->span.polygonMode[face];
    if (polygonMode == kPolygonModeFill) {
        // The token is followed by the vertex count. A filled triangle is written whole, whatever
        // its edge flags.
        writeValues(ctx, GL_POLYGON_TOKEN, 3);
        for (GlVertex* v : corners) __glWriteFeedbackVertex(ctx, v);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // The flag of a corner stands for the edge from it to the next one. If only corner 2 has
        // it, line mode writes the segment from 2 to 0, and point mode writes corner 2 alone.
        if (!(corners[i]->flags & VERTEX_EDGE)) continue;
        if (polygonMode == kPolygonModeLine) {
            writeSegment(ctx, corners[i], corners[(i + 1) % 3]);
        } else {
            __glFeedbackPoint(ctx, corners[i]);
        }
    }
}

}  // namespace

void __glFeedbackPoint(GlContext* ctx, GlVertex* v) { writeVertexRecord(ctx, GL_POINT_TOKEN, v); }

void __glFeedbackLine(GlContext* ctx, GlVertex* v0, GlVertex* v1) {
    GlColor* const ownColor = v0->color;
    // A flat line takes its colour from the second vertex. The first one only borrows the pointer,
    // and gets its own back because the vertex may belong to other primitives too.
    if (!(ctx->span.rasterFlags & kRasterSmooth)) v0->color = v1->color;
    writeSegment(ctx, v0, v1);
    v0->color = ownColor;
}

void __glFeedbackTriangle(GlContext* ctx, GlVertex* v0, GlVertex* v1, GlVertex* v2) {
    const int face = ctx->span.faceOfArea[signedArea(v0, v1, v2) >= 0];
    if (face == ctx->span.cullFace) return;
    if (ctx->span.rasterFlags & kRasterSmooth) return writeTriangle<true>(ctx, v0, v1, v2, face);
    writeTriangle<false>(ctx, v0, v1, v2, face);
}

void __glFeedbackBitmap(GlContext* ctx, GlVertex* rasterPos) { writeVertexRecord(ctx, GL_BITMAP_TOKEN, rasterPos); }

void __glFeedbackDrawPixels(GlContext* ctx, GlVertex* rasterPos) {
    writeVertexRecord(ctx, GL_DRAW_PIXEL_TOKEN, rasterPos);
}

void __glFeedbackCopyPixels(GlContext* ctx, GlVertex* rasterPos) {
    writeVertexRecord(ctx, GL_COPY_PIXEL_TOKEN, rasterPos);
}

void GLAPIENTRY glFeedbackBuffer(GLsizei size, GLenum type, GLfloat* buffer) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // A range check is enough because the five type enums are consecutive.
    if (!inRange(type, GL_2D, GL_4D_COLOR_TEXTURE)) return __glSetError(GL_INVALID_ENUM);
    if (size < 0) return __glSetError(GL_INVALID_VALUE);
    if (ctx->renderMode == GL_FEEDBACK) return __glSetError(GL_INVALID_OPERATION);
    // Assigning the whole struct also rewinds the write position and clears the overflow. Only the
    // pointer is kept, so the application's buffer must outlive its use in feedback mode.
    ctx->feedback = {.overflow = false, .buffer = buffer, .write = buffer, .size = size, .type = type};
}

void GLAPIENTRY glPassThrough(GLfloat token) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // In the other render modes the token is dropped without an error.
    if (ctx->renderMode == GL_FEEDBACK) writeValues(ctx, GL_PASS_THROUGH_TOKEN, token);
}

}  // namespace sarne
