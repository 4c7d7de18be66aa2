// The raster flags: validation's one-word summary of the state, which the choosers and all three roads read in place
// of the enables. A flag is set only when the feature can take effect with the context's pixel format.
#pragma once

#include <cstdint>

namespace sarne {

using GlRasterFlags = uint32_t;

constexpr GlRasterFlags kRasterRgba = 0x1;
constexpr GlRasterFlags kRasterColorVaries = 0x2;  // smooth shading, or fog folded into the vertex colours
constexpr GlRasterFlags kRasterDepthTest = 0x4;
constexpr GlRasterFlags kRasterTexture = 0x8;
constexpr GlRasterFlags kRasterPolygonStipple = 0x10;
constexpr GlRasterFlags kRasterStencilTest = 0x20;
constexpr GlRasterFlags kRasterDither = 0x40;
constexpr GlRasterFlags kRasterLogicOp = 0x80;
constexpr GlRasterFlags kRasterBlend = 0x100;
constexpr GlRasterFlags kRasterAlphaTest = 0x200;
constexpr GlRasterFlags kRasterTwoSided = 0x400;
constexpr GlRasterFlags kRasterWriteMask = 0x800;  // some colour or index bits are write-protected
constexpr GlRasterFlags kRasterFragmentFog = 0x1000;
constexpr GlRasterFlags kRasterVertexFog = 0x2000;
constexpr GlRasterFlags kRasterDepthInterp = 0x4000;  // always together with kRasterDepthTest
constexpr GlRasterFlags kRasterLineStipple = 0x8000;
constexpr GlRasterFlags kRasterCullFace = 0x10000;
constexpr GlRasterFlags kRasterSmooth = 0x20000;
constexpr GlRasterFlags kRasterPolygonOffset = 0x100000;  // of filled polygons
constexpr GlRasterFlags kRasterFrontBuffer = 0x400000;    // the front buffer is drawn, alone or with the back buffer
constexpr GlRasterFlags kRasterTexDivided = 0x800000;     // vertices carry s, t and q already divided by w
constexpr GlRasterFlags kRasterTexelSpace = 0x1000000;    // vertices carry s and t in texels; no state sets it
constexpr GlRasterFlags kRasterPerspective = 0x2000000;   // texture coordinates are interpolated divided by w
constexpr GlRasterFlags kRasterMipmap = 0x4000000;
constexpr GlRasterFlags kRasterAlpha = 0x8000000;  // fragments need their alpha

// A flat-shaded primitive has one colour, so per-vertex fog needs a wrapper that fogs a copy of it for each vertex.
constexpr bool needsFlatFog(GlRasterFlags flags) {
    return (flags & (kRasterVertexFog | kRasterSmooth)) == kRasterVertexFog;
}

}  // namespace sarne
