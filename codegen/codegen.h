// The run-time code generator as the rest of the driver sees it. Each generator returns machine code specialised for
// the context's current state, from a cache when that state was seen before. It returns null when memory ran out;
// the caller then takes a road that needs no generated code.
#pragma once

#include "base.h"
#include "procs.h"
#include "vertex_arrays.h"

namespace sarne {

// The code caches, the constant pools and the block of vertex routines. After a failure nothing is left allocated;
// destruction accepts a zeroed state.
bool createCodeGenerator(GlContext* ctx);
void destroyCodeGenerator(GlContext* ctx);

// Makes generated code find the fields of a vertex at their own offsets.
void __glOgUseStandardVertexLayout(GlContext* ctx);

// The row loop of a triangle, for `procs.generatedSpan`. In chain mode it calls the spanlets; otherwise it holds the
// pixel code itself.
const void* __glOgGenSpanLoop(GlContext* ctx, bool chainMode);

// The set-up that jumps to the loop which was asked for last. It takes no drawable lock: its callers hold it.
GlFillTriangleProc __glOgGenTriangleSetup(GlContext* ctx, bool chainMode);

// A depth test that neither rejects nor writes is as good as none.
bool isDepthActive(const GlContext* ctx);
bool hasWideDepth(const GlContext* ctx);  // the test is on, with 32-bit values

// A spanlet that tests and writes depth and continues with `procs.spanletAfterDepth`.
GlSpanlet __glOgGenDepthTest(GlContext* ctx);

// The texture summary of __glOgGenTexelFetch. How a texel is stored follows from the current texture.
enum : uint32_t {
    kTexelFetchPerspective = 0x10,
    kTexelFetchAlpha = 0x20,  // the texel buffer takes red, green, blue and alpha, not only the first three
};

// A spanlet that fills the texel buffer from level 0 of a repeating, unfiltered texture without a border, whose
// coordinates come in texel units.
GlSpanlet __glOgGenTexelFetch(GlContext* ctx, uint32_t summary, int log2Width, int log2Height);

// The options of __glOgGenVertexRoutine: what to fetch from the arrays, or that the vertices are already in place.
enum : uint32_t {
    kVertexRoutineColor = 0x2,
    kVertexRoutineTexCoord = 0x4,
    kVertexRoutineCached = 0x8000,
};

// Fetches, transforms, clip-codes, projects and, where the lights allow it, lights a run of vertices of `size`
// coordinates. The routine is good until `procs.chooseVertex` or the array chooser runs again; both must put the
// lazy stubs back.
GlProcessVertexProc __glOgGenVertexRoutine(GlContext* ctx, int size, uint32_t options);

// Stores `value` in `rows` rows of `words` 32-bit words with the generated MMX routine, skipping `gapBytes` after
// each row. False when the routine is not available: nothing was stored, and the caller fills by itself.
bool fillWordsWithMmx(GlContext* ctx, void* first, uint32_t value, uint32_t words, uint32_t rows, int32_t gapBytes);

}  // namespace sarne
