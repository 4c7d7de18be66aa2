// The context's procedure slots. Validation fills them for the current state, and the pipeline calls through them
// instead of testing that state again for every vertex and pixel.
#pragma once

#include "base.h"

namespace sarne {

struct GlBitmap;
struct GlColorBuffer;
struct GlFragment;
struct GlListArena;
struct GlMaterial;
struct GlMaterialTerms;
struct GlMatrix;
struct GlMatrixStackEntry;
struct GlPixelSpan;
struct GlSpan;
struct GlSpanState;
struct GlTextureObject;
struct GlVertex;

// Frame and validation
using GlContextProc = void (*)(GlContext* ctx);

// Geometry
using GlVertexProc = void (*)(GlContext* ctx, GlVertex* v);
using GlLightProc = void (*)(GlContext* ctx, int face, GlVertex* v);
using GlClipInterpProc = void (*)(GlVertex* result, const GlVertex* outside, const GlVertex* inside, float t);

// Primitives
using GlPointProc = void (*)(GlContext* ctx, GlVertex* v);
using GlLineProc = void (*)(GlContext* ctx, GlVertex* a, GlVertex* b);
using GlTriangleProc = void (*)(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);
using GlFillTriangleProc = int(FASTCALL*)(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c);

// Chip
using GlHwRunProc = void (*)(GlContext* ctx, int first, int count);
using GlHwPolygonProc = void (*)(GlContext* ctx, GlVertex** vertices, int count);
enum GlHwBatchSlot { kHwStrip, kHwFan, kHwQuadStrip, kHwTriangles, kHwQuads, kHwPolygon, kHwBatchSlots };
enum GlHwLineSlot { kHwLineStrip, kHwLineLoop, kHwLines, kHwLineSlots };

// Fast path
using GlSpanlet = void(SPANLET*)(uint32_t coverage, GlSpan* span);

// Generic rasteriser
using GlStageProc = bool (*)(GlContext* ctx);
using GlStoreFragmentProc = void (*)(GlColorBuffer* buffer, const GlFragment* fragment);
using GlDepthCompareProc = bool(FASTCALL*)(uint32_t value, void* element);  // the writing forms store what passes
using GlBlendProc = void (*)(GlContext* ctx, const GlColor* source, const GlColor* destination, GlColor* result);

// Pixel paths
using GlPixelReader = void (*)(GlContext* ctx, const GlPixelSpan* span, void* row);
using GlPixelRenderer = void (*)(GlContext* ctx, GlPixelSpan* span, const void* row);

// How one class of value (index, RGBA, depth, stencil) leaves and enters the frame buffer.
struct GlPixelSpanProcs {
    GlPixelReader read, readZoomed;
    GlPixelRenderer render, renderZoomed;
};

// Texturing; rho is the squared scale from pixels to texels. A fixed-point filter takes lod, s and t as 16.16.
using GlTextureFragmentProc = void (*)(GlContext* ctx, GlColor* color, float s, float t, float rho);
using GlFixedTexFilter = void(FASTCALL*)(const GlTextureObject* obj, int32_t lod, int32_t s, int32_t t, uint8_t* texel);

struct GlProcs {
    GlContextProc flush;
    GlContextProc finish;
    void (*errorHook)(GlContext* ctx, GLenum error);
    GlContextProc flushHw;  // waits for the engine before the processor touches buffers or textures
    GlContextProc validate;

    // Validation
    GlContextProc computeHwBlend;
    GlContextProc chooseColorMaterial;
    GlContextProc chooseTexture;
    GlContextProc chooseTexGen;
    GlContextProc chooseFog;
    GlContextProc chooseMatrixMode;
    GlContextProc choosePoint;
    GlContextProc chooseLine;
    GlContextProc chooseTriangle;
    GlContextProc chooseBitmap;
    GlContextProc choosePixel;
    GlContextProc chooseClip;
    GlContextProc chooseClipInterp;
    GlContextProc chooseBuffers;
    GlContextProc chooseFragmentStore;
    GlContextProc chooseSpan;
    GlContextProc chooseVertex;
    GlContextProc chooseArrays;
    GlContextProc chooseVertexCache;
    void (*chooseMatrixTransform)(GlContext* ctx, GlMatrix* matrix);
    void (*chooseInverseTransform)(GlContext* ctx, GlMatrix* matrix);
    void (*updateComposite)(GlContext* ctx, GlMatrix* composite);
    GlContextProc chooseDepthTest;
    bool (*derive)(GlContext* ctx);  // true when something must be chosen
    GlContextProc choose;

    // Matrices
    void (*copyMatrix)(GlMatrix* result, const GlMatrix* source);
    void (*invertMatrix)(GlMatrix* result, const GlMatrix* source);
    void (*identityMatrix)(GlMatrix* result);
    void (*multiplyMatrix)(GlMatrix* result, const GlMatrix* a, const GlMatrix* b);
    GlContextProc pushMatrix;
    GlContextProc popMatrix;
    GlContextProc loadIdentity;
    void (*refreshModelviewInverse)(GlContext* ctx, GlMatrixStackEntry* entry);
    void (*normalize)(float* result, const float* source);

    // Window
    GlContextProc scissorChanged;
    GlContextProc viewportChanged;
    GlContextProc applyScissor;

    // Vertices and primitive assembly
    GlVertexProc captureAttribs;
    uint32_t (*clipProject[3])(GlContext* ctx, GlVertex* v);  // for 2, 3 and 4 coordinates
    GlVertexProc vertex;
    GlVertexProc pointVertex;
    GlVertexProc lineStripVertex;
    GlVertexProc lineSecondVertex;
    GlVertexProc lineLoopSecondVertex;
    GlContextProc lineLoopEnd;
    GlVertexProc fanVertex;
    GlVertexProc stripEvenVertex;
    GlVertexProc stripOddVertex;
    GlVertexProc trianglesThirdVertex;
    GlVertexProc quadStripEvenVertex;
    GlVertexProc quadsFourthVertex;
    GlVertexProc polygonVertex;
    GlContextProc polygonEnd;
    void (*completeVertex[4])(GlContext* ctx, GlVertex* v, uint32_t needs);  // by size class

    // Evaluators
    void (*evalCoord1)(GlContext* ctx, float u);
    void (*evalCoord2)(GlContext* ctx, float u, float v);

    // Texture coordinates and lighting
    GlVertexProc texCoordGen;
    GlVertexProc texCoordGenInner;
    GlVertexProc texCoordGenCopy;
    GlContextProc colorChanged;
    GlLightProc light;
    GlLightProc lightInner;
    GlLightProc lightBack;
    void (*materialChanged)(GlContext* ctx, GlMaterial* material, GlMaterialTerms* terms);
    GlContextProc completeKeptVertices;

    // Per-fragment depth comparison
    GlDepthCompareProc depthCompare;

    // Begin and end
    GlContextProc begin[10];  // by primitive mode
    GlContextProc end;

    // Triangles; a "saved" slot holds the procedure behind a wrapper
    GlTriangleProc renderTriangle;
    GlTriangleProc renderTriangleSaved;
    GlFillTriangleProc fillTriangle;
    GlFillTriangleProc fillTriangleSaved;

    // The chip's renderers for runs of vertices
    GlHwRunProc hwBatch[kHwBatchSlots];
    GlHwPolygonProc hwClippedPolygon;
    GlHwRunProc hwLine[kHwLineSlots];
    GlLineProc hwSingleLine;  // one segment of a run that needs clipping; meaningful only while `hwLine` is set

    // The trampoline that notices a change of primitive kind, and the procedure behind it
    GlTriangleProc triangleFirst;
    GlTriangleProc triangleSecond;

    // Generated code
    const void* generatedTriangleEntry;
    const void* generatedSpan;

    // The spanlet chain: each spanlet continues with the slot named after it
    GlSpanlet spanletHead;
    GlSpanlet spanletTexelFetch;
    GlSpanlet spanletAfterClip;
    GlSpanlet spanletAfterStipple;
    GlSpanlet spanletAfterDepth;
    GlSpanlet spanletAfterColor;
    GlSpanlet spanletAfterFog;
    GlSpanlet spanletAfterAlpha;
    GlSpanlet spanletAfterStencil;
    GlSpanlet spanletStencilFail;
    GlSpanlet spanletDepthFail;
    GlSpanlet spanletDepthPass;
    GlSpanlet spanletAfterStencilOp;
    GlSpanlet spanletStore;

    // The fast path's samplers
    GlFixedTexFilter texMinFilter;
    GlFixedTexFilter texMagFilter;

    // Polygon clipping
    void (*clipTriangle)(GlContext* ctx, GlVertex* a, GlVertex* b, GlVertex* c, uint32_t planes);
    void (*clipPolygon)(GlContext* ctx, GlVertex* vertices, int count);
    GlClipInterpProc clipInterp;

    // Rectangles
    void (*drawRect)(float x1, float y1, float x2, float y2);

    // Generic span and line stages
    GlStageProc spanStage[15];
    GlStageProc spanStageMasked[15];
    int32_t spanColorStart;  // the first stage that runs once for each colour buffer
    int32_t spanStageCount;
    GlContextProc runSpan;
    GlStageProc lineStage[16];
    GlStageProc lineStageMasked[16];
    int32_t lineStageIndexes[3];
    GlContextProc runLine;
    GlContextProc lineHook[4];

    // Span readers and renderers of the pixel paths
    struct {
        GlPixelSpanProcs index, rgba, depth, stencil;
    } pixelSpan;

    // Lines
    GlLineProc renderLine;
    GlLineProc renderLineSaved;
    GlLineProc lineFirst;
    GlLineProc lineSecond;
    GlLineProc clipLine;
    GlClipInterpProc clipInterpLine;
    GlTriangleProc polygonModeLine;

    // Points
    GlPointProc renderPoint;
    GlPointProc renderPointSaved;
    GlPointProc pointFirst;
    GlPointProc pointSecond;
    GlTriangleProc polygonModePoint;

    // Bitmaps
    void (*bitmap)(GlContext* ctx, GLsizei width, GLsizei height, float xorig, float yorig, float xmove, float ymove,
                   const GLubyte* image);
    void (*renderBitmap)(GlContext* ctx, const GlBitmap* bitmap, const uint8_t* bits);

    // Texturing
    float (*texLod)(GlContext* ctx, float s, float t, float q);  // rho on the line being drawn
    float (*texLodTriangle)(GlContext* ctx, const GlSpanState* span, float s, float t, float q);
    GlTextureFragmentProc textureFragment;
    GlTextureFragmentProc textureFragmentNormalized;

    // Fog
    void (*fogFragment)(GlContext* ctx, GlFragment* fragment, float eyeZ);
    void (*fogColor)(GlContext* ctx, GlColor* result, const GlColor* color, float factor);
    float (*fogVertex)(GlContext* ctx, const GlVertex* v);

    // Blending
    void (*blendFragment)(GlContext* ctx, GlColorBuffer* buffer, const GlFragment* fragment, GlColor* result);
    GlBlendProc blendPixel;
    GlBlendProc blendSrcFactor;
    GlBlendProc blendDstFactor;
    void (*blendAdd)(GlContext* ctx, const GlColor* color, GlColor* sum);

    // Pixel paths; a `packed` image lies tightly packed in a display list, so the unpack state does not apply to it
    void (*drawPixels)(GlContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                       bool packed);
    void (*copyPixels)(GlContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format);
    void (*readPixels)(GlContext* ctx, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       void* pixels);
    void (*pixelsToMemory)(GlContext* ctx, GlPixelSpan* span, bool applyTransfer);
    void (*pixelsToMemoryStore)(GlContext* ctx, GlTextureObject* obj, GlPixelSpan* span, bool applyTransfer);
    void (*pixelsFromStorage)(GlContext* ctx, GlTextureObject* obj, GlPixelSpan* span, bool applyTransfer);
    void (*framebufferToMemory)(GlContext* ctx, GlTextureObject* obj, GlPixelSpan* span);
    GlStoreFragmentProc pixelFragment;

    // Fragment tests and store
    GlStoreFragmentProc storeFragment;
    GlStoreFragmentProc storeDrawBuffer;

    // Raster position, for 2, 3 and 4 coordinates
    void (*rasterPos[3])(GlContext* ctx, const float* coordinates);

    // Display-list memory
    GlListArena* (*createListArena)(GlContext* ctx);
    void (*destroyListArena)(GlListArena* arena);
    void* (*allocListArena)(GlListArena* arena, uint32_t bytes);
    void (*resetListArena)(GlListArena* arena);

    // Polygon stipple
    GlContextProc packStipple;

    // Colour tables
    void (*colorTable)(GlContext* ctx, GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                       const void* data, bool packed);
    void (*colorSubTable)(GlContext* ctx, GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                          const void* data, bool packed);
};

// noOp<decltype(slot)> does nothing and returns zero, with the signature and calling convention of that slot.
template <class Slot>
struct NoOp;

template <class Result, class... Args>
struct NoOp<Result (*)(Args...)> {
    static Result run(Args...) { return Result(); }
};

template <class Result, class... Args>
struct NoOp<Result(FASTCALL*)(Args...)> {
    static Result FASTCALL run(Args...) { return Result(); }
};

template <class Slot>
constexpr Slot noOp = NoOp<Slot>::run;

}  // namespace sarne
