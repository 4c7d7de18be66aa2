// What the aliased and the antialiased triangle fill share: sorting, gradients, and the edge walkers with the values
// that follow the left one.
//
// Half a pixel is added to every position and the sum truncated. So a pixel is drawn when its centre lies in
// top < y <= bottom and left < x <= right, and of two triangles that share an edge exactly one draws each pixel on it.
// An edge starts from a rounded position and steps in fixed point, so it reaches its lower end only nearly. Where that
// end lies on a row's centre, edges that meet there would cross or part by a hair, and a pixel shared by a fan's
// triangles would be drawn by several of them or by none; on such a row each edge ending there is placed exactly.
#pragma once

#include "context.h"

namespace sarne {

// Where a vertex lies, by whichever measure a fill takes its gradients.
struct Position {
    float x, y;
};

struct TriangleCorner {
    const GlVertex* vertex;
    Position shifted;  // the window position plus half a pixel
    int32_t row;       // the first row whose centre lies below the vertex
    GlTextureTerms texture;
    float fog;
};

// The long edge runs from `top` to `bottom`; the middle corner splits the triangle into two halves.
struct SortedTriangle {
    TriangleCorner top, middle, bottom;
    bool longEdgeOnLeft;
};

// False when nothing can show: the triangle is far from the clip box, larger than any viewport, or not a number.
bool sortTriangle(const GlContext* ctx, const GlVertex* a, const GlVertex* b, const GlVertex* c,
                  SortedTriangle* sorted);

// Twice the signed area; not negative when the long edge is the left one.
float sortedArea(Position top, Position middle, Position bottom);

// Finds the gradients of every value that the raster flags ask for, and completes `triangle`.
void setupGradients(GlContext* ctx, SortedTriangle* triangle, Position top, Position middle, Position bottom);

// Each starts the walkers on the first row of a half, or returns false if that has no rows. Both must be called, in
// this order, and the rows of the upper half walked in between.
bool startUpperHalf(GlContext* ctx, const SortedTriangle& triangle);
bool startLowerHalf(GlContext* ctx, const SortedTriangle& triangle);

// True when the corner lies exactly on the centre of row `row` - 1, the last row of the edges that end at it.
bool liesOnRowCentre(const TriangleCorner& corner);

// Places the walkers for the row through the middle corner, which lies on that row's centre: each edge that ends on
// that row at its exact column, and a left edge there with the values of its corner. The long edge walks on.
void placeOnRowThroughMiddle(GlContext* ctx, const SortedTriangle& triangle);

// Aims the span at the draw buffer, and at the left edge's depth and stencil elements on row `y`.
void aimAtBuffers(GlContext* ctx, int y);

// Steps both edges one row down, and the values with the left one.
void stepToNextRow(GlSpanState& span);

// The polygon offset of the face whose depth slopes are in the span state.
double faceOffset(const GlContext* ctx);

// The offset depth at (dx, dy) from a vertex, not yet clamped. Also notes where a span from there meets the limits.
GlWideDepth __glComputePolygonOffsetZ(GlContext* ctx, const GlVertex* v, float dx, float dy);

}  // namespace sarne
