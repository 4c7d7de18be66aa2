// Primitive assembly: one small state machine for each primitive mode, which draws as the vertices arrive.
#pragma once

#include "vertex.h"

namespace sarne {

// procs.begin
void __glStartPoints(GlContext* ctx);
void __glStartLines(GlContext* ctx);
void __glStartLineLoop(GlContext* ctx);
void __glStartLineStrip(GlContext* ctx);
void __glStartTriangles(GlContext* ctx);
void __glStartTriStrip(GlContext* ctx);
void __glStartTriFan(GlContext* ctx);
void __glStartQuads(GlContext* ctx);
void __glStartQuadStrip(GlContext* ctx);
void __glStartPolygon(GlContext* ctx);

// The steps that draw, which the point, line and triangle choosers install.
void __glTakePointVertex(GlContext* ctx, GlVertex* v);
void __glTakePointVertexComplete(GlContext* ctx, GlVertex* v);
void __glTakeLinesVertex2(GlContext* ctx, GlVertex* v);
void __glTakeLineStripVertex(GlContext* ctx, GlVertex* v);
void __glTakeLineStripVertexComplete(GlContext* ctx, GlVertex* v);
void __glTakeLineLoopVertex2(GlContext* ctx, GlVertex* v);
void __glCloseLineLoop(GlContext* ctx);
void __glTakeTrianglesVertex3(GlContext* ctx, GlVertex* v);
void __glTakeTriStripVertexOdd(GlContext* ctx, GlVertex* v);
void __glTakeTriStripVertexEven(GlContext* ctx, GlVertex* v);
void __glTakeTriFanVertexN(GlContext* ctx, GlVertex* v);
void __glTakeQuadsVertex4(GlContext* ctx, GlVertex* v);
void __glTakeQuadStripVertexEven(GlContext* ctx, GlVertex* v);
void __glTakePolygonVertex(GlContext* ctx, GlVertex* v);
void __glClosePolygon(GlContext* ctx);

}  // namespace sarne
