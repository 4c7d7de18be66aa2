// Fills the procedure slots of the pixel paths that no state changes.
#include "pixel/pixel_procs.h"

#include "pixel/span_readers.h"
#include "pixel/span_renderers.h"
#include "pixel/texture/color_table.h"

namespace sarne {

// Installs the fixed entry points of the pixel paths in the context's procedure table. Commands
// reach readers, renderers, memory copies and colour tables through these slots, so this must run
// before the first of them does.
void installPixelProcs(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    // Each group lists the plain reader, the zoomed reader, the plain renderer and the zoomed
    // renderer.
    procs.pixelSpan = {
        .index = {__glReadIndexSpan, __glReadIndexSpanZoomed, __glRenderIndexSpan, __glRenderIndexSpanZoomed},
        .rgba = {__glReadRgbaSpan, __glReadRgbaSpanZoomed, __glRenderRgbaSpan, __glRenderRgbaSpanZoomed},
        .depth = {__glReadDepthSpan, __glReadDepthSpanZoomed, __glRenderDepthSpan, __glRenderDepthSpanZoomed},
        .stencil = {__glReadStencilSpan, __glReadStencilSpanZoomed, __glRenderStencilSpan, __glRenderStencilSpanZoomed},
    };
    procs.pixelsToMemory = __glDoCopyImage;
    procs.pixelsToMemoryStore = __glDoCopyImageToTexels;
    procs.pixelsFromStorage = __glDoCopyImageFromTexels;
    procs.framebufferToMemory = __glDoReadImage;
    // The slot number is the number of coordinates less two.
    procs.rasterPos[0] = __glSetRasterPos2;
    procs.rasterPos[1] = __glSetRasterPos3;
    procs.rasterPos[2] = __glSetRasterPos4;
    procs.colorTable = __glDoColorTable;
    procs.colorSubTable = __glDoColorSubTable;
}

}  // namespace sarne
