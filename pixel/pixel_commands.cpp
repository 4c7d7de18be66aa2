// glDrawPixels, glReadPixels and glCopyPixels up to the procedure slots that do the work.
#include "geometry/feedback.h"
#include "pixel/image_format.h"
#include "pixel/pixel_procs.h"
#include "pixel/prologue.h"

namespace sarne {
namespace {

// Checks the arguments of the three pixel commands, tests the raster position and render mode
// where something is drawn, and hands the work to a slot in `ctx->procs`. The check functions
// return a GL error code without side effects, and `passes` turns it into a yes or no. Checks are
// chained with short circuits in the order size, format, type, so the first failure decides the
// error.
GLenum errorUnless(bool available) { return available ? GL_NO_ERROR : GL_INVALID_OPERATION; }

// Colour indices are accepted in RGBA mode too, because drawing can turn them into colours. Depth
// is accepted without asking for a depth buffer.
GLenum checkDrawFormat(const GlPixelFormatInfo& buffers, GLenum format) {
    if (isColorFormat(format)) return errorUnless(buffers.rgbaMode);
    if (format == GL_STENCIL_INDEX) return errorUnless(buffers.hasStencil);
    return isOneOf(format, GL_COLOR_INDEX, GL_DEPTH_COMPONENT) ? GL_NO_ERROR : GL_INVALID_ENUM;
}

// Stricter than drawing where the source must exist: indices need an index buffer, and depth and
// stencil need their buffers.
GLenum checkReadFormat(const GlPixelFormatInfo& buffers, GLenum format) {
    switch (format) {
    case GL_COLOR_INDEX: return errorUnless(!buffers.rgbaMode);
    case GL_STENCIL_INDEX: return errorUnless(buffers.hasStencil);
    case GL_DEPTH_COMPONENT: return errorUnless(buffers.hasDepth);
    default: return isColorFormat(format) ? GL_NO_ERROR : GL_INVALID_ENUM;
    }
}

// A size of 0 is valid and no error.
GLenum checkSize(GLsizei width, GLsizei height) { return width < 0 || height < 0 ? GL_INVALID_VALUE : GL_NO_ERROR; }

// The format in which glCopyPixels moves its pixels; GL_NONE for an unknown type.
GLenum copyFormat(const GlPixelFormatInfo& buffers, GLenum type) {
    switch (type) {
    case GL_COLOR: return buffers.rgbaMode ? GL_RGBA : GL_COLOR_INDEX;
    case GL_DEPTH: return GL_DEPTH_COMPONENT;
    case GL_STENCIL: return GL_STENCIL_INDEX;
    // GL_NONE matches no case in checkReadFormat and ends in its default branch.
    default: return GL_NONE;
    }
}

// Whether an image at the raster position reaches the frame buffer; in feedback mode it is reported instead.
bool rendersAtRasterPos(GlContext* ctx, void (*feedback)(GlContext*, GlVertex*)) {
    GlCurrentState& current = ctx->state.current;
    // An invalid raster position drops the image silently: no error and no feedback.
    if (!current.rasterPosValid) return false;
    if (ctx->renderMode == GL_FEEDBACK) feedback(ctx, &current.rasterPos);
    // In selection mode the image is neither drawn nor reported.
    return ctx->renderMode == GL_RENDER;
}

}  // namespace

bool __glCheckDrawPixelsArgs(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type) {
    return passes(checkSize(width, height)) && passes(checkDrawFormat(ctx->format, format)) &&
           passes(checkPixelType(format, type));
}

bool __glCheckReadPixelsArgs(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type) {
    // Bitmaps have their own rule here: any format that is not an index is an invalid operation,
    // and checkPixelType is not asked.
    return passes(checkSize(width, height)) && passes(checkReadFormat(ctx->format, format)) &&
           passes(type == GL_BITMAP ? errorUnless(isIndexFormat(format)) : checkPixelType(format, type));
}

void drawPixels(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                bool packed) {
    if (!beginFrameBufferCommand(ctx) || !__glCheckDrawPixelsArgs(ctx, width, height, format, type)) return;
    // The null test comes last, so a null image still yields its feedback. The arguments were
    // checked earlier, so errors show up even when the raster position is invalid.
    if (!rendersAtRasterPos(ctx, __glFeedbackDrawPixels) || !pixels) return;
    ctx->procs.drawPixels(ctx, width, height, format, type, pixels, packed);
}

void GLAPIENTRY glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    drawPixels(currentContext(), width, height, format, type, pixels, false);
}

void GLAPIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             GLvoid* pixels) {
    GlContext* ctx = currentContext();
    // Null memory is tolerated, but only after the argument checks, which may still record an
    // error.
    if (!beginFrameBufferCommand(ctx) || !__glCheckReadPixelsArgs(ctx, width, height, format, type) || !pixels) return;
    ctx->procs.readPixels(ctx, x, y, width, height, format, type, pixels);
}

void GLAPIENTRY glCopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) {
    GlContext* ctx = currentContext();
    if (!beginFrameBufferCommand(ctx)) return;
    const GLenum format = copyFormat(ctx->format, type);
    // The size is checked first, so a negative size wins over an unknown type.
    if (!passes(checkSize(width, height)) || !passes(checkReadFormat(ctx->format, format))) return;
    if (rendersAtRasterPos(ctx, __glFeedbackCopyPixels)) ctx->procs.copyPixels(ctx, x, y, width, height, format);
}

}  // namespace sarne
