// The stages of a chain that do not depend on the colour buffer's format. Each continues with the `procs` slot named
// after it, and a test does so only when pixels remain.
#pragma once

#include "procs.h"
#include "span.h"

namespace sarne {

void SPANLET __glSpanNoop(uint32_t coverage, GlSpan* span);
void SPANLET __glSpanletClip(uint32_t coverage, GlSpan* span);
void SPANLET __glSpanletStipple(uint32_t coverage, GlSpan* span);
void SPANLET __glSpanletAlphaTest(uint32_t coverage, GlSpan* span);

// Runs `procs.spanletStore` for the back buffer and then for the front buffer.
void SPANLET __glStoreSpanTwoBuffers(uint32_t coverage, GlSpan* span);

// The stencil test goes before the depth stage, and the split into depth-failed and depth-passed pixels after it.
void SPANLET __glSpanletStencilTest(uint32_t coverage, GlSpan* span);
void SPANLET __glSpanletStencilDepthOp(uint32_t coverage, GlSpan* span);
GlSpanlet __glChooseStencilOpSpan(GLenum operation);  // null for anything but the six operations

// Fog from a factor interpolated between the vertices, or computed for each pixel from its eye distance.
GlSpanlet chooseFogSpanlet(bool rgba, bool perPixel);

// A texel fetch is no link of the chain: a textured colour stage or direct store calls it to fill `texelBuffer`. An
// exact one divides by q at every pixel, where the others divide at every 16th and step linearly between.
enum FetchKind { kFetchAffine, kFetchPerspective, kFetchMinMag, kFetchMipmap };
enum TexelKind { kTexelAlpha, kTexelIndex, kTexelRgb, kTexelRgba };
GlSpanlet chooseTexelFetch(FetchKind fetch, TexelKind texel, bool clamped = false, bool exact = false);

}  // namespace sarne
