// The rendering context: the one record that all folders share. It is allocated zero-filled and never moves, because
// generated code addresses it absolutely.
#pragma once

#include "accum_buffer.h"
#include "allocator_table.h"
#include "attrib_stack.h"
#include "base.h"
#include "buffer_access.h"
#include "clip_state.h"
#include "codegen_state.h"
#include "color_buffer.h"
#include "current_context.h"
#include "depth_buffer.h"
#include "dispatch_table.h"
#include "drawable.h"
#include "evaluator_state.h"
#include "feedback_state.h"
#include "gl_state.h"
#include "hw_context.h"
#include "lighting_state.h"
#include "line_state.h"
#include "list_state.h"
#include "matrix_stacks.h"
#include "pixel_format.h"
#include "pixel_path.h"
#include "prim_assembly.h"
#include "procs.h"
#include "selection_state.h"
#include "span_state.h"
#include "stencil_buffer.h"
#include "texture_state.h"
#include "vertex_arrays.h"
#include "vertex_cache.h"

namespace sarne {

// What the window-system layer asks of a context.
struct GlContextOps {
    bool (*destroy)(GlContext* ctx);
    bool (*loseCurrent)(GlContext* ctx);
    bool (*makeCurrent)(GlContext* ctx);
    bool (*shareLists)(GlContext* ctx, GlContext* giver);
    bool (*copyAttribs)(GlContext* destination, const GlContext* source, GLbitfield mask);
    GlContextProc onSwap;
    GlContextProc validateDrawable;
    GlContextProc onWindowDestroyed;
    GlDispatchTable* (*getDispatchTable)(GlContext* ctx);
    GlContextProc spareA;
    GlContextProc spareB;
};

struct GlLimits {
    int32_t maxLights;
    int32_t maxClipPlanes;
    int32_t textureTargets;
    int32_t textureEnvs;
    int32_t maxViewportWidth, maxViewportHeight;
    int32_t maxTextureSize;
    int32_t maxTextureLevels;
    int32_t subpixelBits;
    int32_t maxListNesting;
    float pointSizeMin, pointSizeMax, pointSizeGranularity;
    float lineWidthMin, lineWidthMax, lineWidthGranularity;
    int32_t maxEvalOrder;
    int32_t maxPixelMapTable;
    int32_t attribStackDepth, clientAttribStackDepth;
    int32_t nameStackDepth;
    int32_t modelviewStackDepth, projectionStackDepth, textureStackDepth;
};

enum BeginMode : int32_t {
    kOutsideBegin = 0,
    kInsideBegin = 1,
    kNeedsValidation = 2,  // outside, and the state has changed since the last validation
};

// `validateDirty`: which choosers the next validation reruns.
enum : uint32_t {
    kDirtyGeneral = 0x1,
    kDirtyLine = 0x2,
    kDirtyPolygon = 0x4,
    kDirtyPoint = 0x8,
    kDirtyPixel = 0x10,
    kDirtyLighting = 0x20,
    kDirtyPolygonStipple = 0x40,
    kDirtyDepth = 0x80,
    kDirtyScissor = 0x100,
    kDirtyVertexArrays = 0x200,
    kDirtyModelview = 0x400,
    kDirtyAll = 0x7FF,
};

// `tableDirty`: which lookup tables it rebuilds.
enum : uint32_t {
    kTableAlphaTest = 0x1,
    kTableStencilTest = 0x2,
    kTableStencilOps = 0x4,
};

// `cpuFeatures`
enum : uint32_t {
    kCpuMmx = 0x1,
    kCpu3dNow = 0x2,
    kCpuSse = 0x4,
};

// Constants that generated code reads from memory.
struct GlConstants {
    float half, one;
    float byteMax, inverseByteMax, inverse256;
    float shortMax, inverseShortMax;
    float uintMax, inverseUintMax;  // 4294964992.0 stands for 2^32 - 1
};

struct GlWindowConstants {
    int32_t biasX, biasY;
    float biasXf, biasYf;
    int32_t originX, originY;  // the biased coordinates of the window's first pixel
    float originXf, originYf;
    float epsilon;  // the smallest step that a biased coordinate can take
    float halfMinusEpsilon;
};

// One number for each channel, in the order that `colorScale` keeps: blue before green.
struct GlChannelScales {
    float red, blue, green, alpha;
};

struct GlColorScale {
    float red, blue, green, alpha;  // the colour buffer's maxima
    GlChannelScales inverse;
    GlChannelScales product;  // maximum x inverse
    float depthMax;
};

struct GlDrawableInfo {
    float inverseDepthMax;
    float depthScale;  // maximum x inverse
    int32_t width, height;
    int32_t alphaTestLevels;
    float alphaQuantiser;
};

struct GlContext {
    GlAllocatorTable allocators;
    GlContextOps ops;
    uint32_t bindFlags;
    GlState state;
    BeginMode beginMode;
    GLenum renderMode;
    GLenum pendingError;  // the first error that glGetError has not reported yet
    GlPixelFormatInfo format;
    GlConstants constants;
    const char* vendorString;
    const char* rendererString;
    const char* versionString;
    const char* extensionsString;
    GlLimits limits;
    struct {
        int32_t x, y;
    } windowOffset;  // of the drawable inside its aligned buffer box
    GlWindowConstants window;
    GlColorScale colorScale;
    GlDrawableInfo drawableInfo;
    float byteToFloat[256];
    bool yInverted;  // rows run top-down in memory, as in every window
    int32_t yStep;   // -1 when inverted, else 1
    uint32_t cpuFeatures;

    GlFeedback feedback;
    GlSelection selection;
    GlListState lists;
    GlVertexArrayState vertexArrays;

    GlDispatchTable* execDispatch;  // `liveDispatch`, or `savedExecDispatch` while a list is compiled
    GlDispatchTable compileDispatch;
    GlDispatchTable liveDispatch;  // the table that the loader calls through
    GlDispatchTable savedExecDispatch;

    uint32_t tableDirty;
    uint32_t validateDirty;
    GLbitfield copiedWindowGroups;  // copied in from another thread; their window mapping waits for the next validation
    GlColorBuffer* drawBuffer;
    GlColorBuffer* readBuffer;
    GlProcs procs;
    GlAttribStacks attribStack;

    GlPrimAssembly assembly;
    GlLighting lighting;

    GlTextures textures;
    uint8_t texEnvColorBytes[4];  // GL_BLEND's colour for the spanlets, 0 to 255

    GlEvaluators evaluators;

    GlMatrixStacks matrixStacks;
    GlCoord cullVertexObjectEye;  // the viewer of GL_CULL_VERTEX_EXT, in object coordinates
    GlClipState clip;
    bool viewportInsideWindow;

    GlLineState line;
    uint32_t stipplePacked[32];
    GlSpanState span;

    GlPixelPathState pixelPath;

    GlBufferAccess bufferAccess;

    GlColorBuffer frontBuffer;
    GlColorBuffer backBuffer;
    GlStencilBuffer stencilBuffer;
    GlDepthBuffer depthBuffer;
    GlAccumBuffer accumBuffer;

    GlDrawableBuffers* drawable;  // null while unbound

    GlVertexCache vertexCache;

    GlCodegenState og;
    GlOgNode ogNodes[kOgNodeCount];
    GlOgCache codeCaches[kOgCacheCount];
    GlOgCacheSizes codeCacheSizes;
    GlOgVertexRoutineCache vertexRoutineCache;

    GlHwContext hw;  // last, because the dummy context ends before it
};

// Records that the state changed. A primitive that is open stays open: its glEnd finds the bits.
inline void markDirty(GlContext* ctx, uint32_t bits) {
    ctx->validateDirty |= bits;
    if (ctx->beginMode != kInsideBegin) ctx->beginMode = kNeedsValidation;
}

}  // namespace sarne
