// The choosers: each reads the state and the raster flags and installs the procedures that fit them.
#pragma once

#include "context.h"

namespace sarne {

// Geometry
void __glChooseMatrixModeProcs(GlContext* ctx);
void __glChooseVertexProcs(GlContext* ctx);
void __glChooseTexGenProc(GlContext* ctx);
void __glChooseClipProcs(GlContext* ctx);

// Primitives
void __glChoosePointProcs(GlContext* ctx);
void __glChooseLineProcs(GlContext* ctx);
void __glChooseTriangleProcs(GlContext* ctx);

// What the triangle choosers of both roads have in common.
void installPolygonAssembly(GlContext* ctx);
void deriveFacingAndCulling(GlContext* ctx);
bool cullsEveryTriangle(const GlContext* ctx);
bool fillsBothFaces(const GlContext* ctx);
GlTriangleProc triangleRenderProc(const GlContext* ctx);
void installTriangleFill(GlContext* ctx, GlFillTriangleProc fill);  // behind the flat-fog wrapper where that is needed

// The trampolines in front of the render procedures. The first primitive after one of another kind waits for the chip.
void __glSwitchToPointRender(GlContext* ctx, GlVertex* v);
void __glSwitchToLineRender(GlContext* ctx, GlVertex* a, GlVertex* b);
void __glSwitchToTriangleRender(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
void installLineRender(GlContext* ctx, GlLineProc render);
void installTriangleRender(GlContext* ctx, GlTriangleProc render);

// Fragments
void __glChooseSpanProcs(GlContext* ctx);
void chooseLineStages(GlContext* ctx);
void __glChooseFogProcs(GlContext* ctx);
int __glChooseDepthTestProc(GlContext* ctx);  // returns the index into the tables of depth tests

// Textures
void __glFindCurrentTexture(GlContext* ctx);
void __glChooseTextureProcs(GlContext* ctx);

// Buffers and pixel paths
void __glChooseBufferProcs(GlContext* ctx);
void __glChoosePixelProcs(GlContext* ctx);
void __glChooseBitmapProc(GlContext* ctx);

}  // namespace sarne
