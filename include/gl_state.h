// The OpenGL attribute state, laid out as the twenty groups of glPushAttrib in mask-bit order so that a group is saved
// and restored as one block.
//
// "Buffer units" means that a colour channel runs from 0 to that channel's maximum in the colour buffer (31 for five
// bits), which is the form the rasterisers want.
#pragma once

#include <cstdint>

#include "base.h"
#include "gl_types.h"
#include "vertex.h"

namespace sarne {

struct GlCurrentState {
    GlVertex rasterPos;
    GLboolean rasterPosValid;
    uint32_t edgeFlag;  // VERTEX_EDGE or 0, ready to be or-ed into a vertex
    GlColor color;      // as given, not clamped
    float index;
    GlColor scaledColor;  // clamped, in buffer units
    GlCoord normal;
    GlCoord texCoord;  // s, t, r, q
};

struct GlPointState {
    float requestedSize;
    float smoothSize;     // clamped to the supported range and snapped to its granularity
    int32_t aliasedSize;  // rounded, at least 1
};

struct GlLineAttribs {
    float requestedWidth;
    float smoothWidth;     // clamped to the supported range and snapped to its granularity
    int32_t aliasedWidth;  // rounded, at least 1
    uint16_t stipplePattern;
    int16_t stippleRepeat;
};

struct GlPolygonState {
    GLenum frontMode;
    GLenum backMode;
    GLenum cullFace;
    GLenum frontFace;
    float offsetFactor;
    float offsetUnits;
};

constexpr int kStippleSize = 32;

struct GlPolygonStippleState {
    uint8_t rows[kStippleSize][kStippleSize / 8];  // bottom row first, leftmost pixel in the top bit of byte 0
};

struct GlPixelTransfer {
    float redScale, greenScale, blueScale, alphaScale, depthScale;
    float redBias, greenBias, blueBias, alphaBias, depthBias;
    float zoomX, zoomY;
    int32_t indexShift, indexOffset;
    GLboolean mapColor, mapStencil;
};

// The pixel maps in enumerant order: map - GL_PIXEL_MAP_I_TO_I.
enum PixelMapIndex {
    kMapIToI,
    kMapSToS,
    kMapIToR,
    kMapIToG,
    kMapIToB,
    kMapIToA,
    kMapRToR,
    kMapGToG,
    kMapBToB,
    kMapAToA,
    kPixelMapCount
};

struct GlPixelMap {
    int32_t size;
    void* values;

    int32_t* integers() const { return static_cast<int32_t*>(values); }  // I_TO_I and S_TO_S
    float* floats() const { return static_cast<float*>(values); }        // the other eight
};

struct GlPixelStore {
    GLboolean swapBytes, lsbFirst;
    int32_t rowLength, skipRows, skipPixels, alignment;
};

// glPushAttrib saves the transfer block and the read buffer, glPushClientAttrib the two stores; nothing saves the maps.
struct GlPixelState {
    GlPixelTransfer transfer;
    GlPixelMap maps[kPixelMapCount];
    GlPixelStore pixelPack;
    GlPixelStore pixelUnpack;
    GLenum readBufferMode;     // GL_FRONT or GL_BACK
    GLenum readBufferRequest;  // as given to glReadBuffer
};

constexpr float kNoSpotCutoff = 180;

struct GlLightParams {
    GlColor ambient, diffuse, specular;  // buffer units, not clamped
    GlCoord position;                    // as given
    GlCoord eyePosition;
    GlCoord spotDirection;  // eye space, not normalised; w is 0
    float spotExponent;
    float spotCutoff;
    float constantAttenuation, linearAttenuation, quadraticAttenuation;
};

struct GlMaterial {
    GlColor ambient, diffuse, specular;  // as given
    GlColor emission;                    // buffer units
    float shininess;
    float ambientIndex, specularIndex, diffuseIndex;
};

// The parts of a material that a command changed.
constexpr uint32_t kMaterialAmbient = 0x01;
constexpr uint32_t kMaterialDiffuse = 0x02;
constexpr uint32_t kMaterialSpecular = 0x04;
constexpr uint32_t kMaterialEmission = 0x08;
constexpr uint32_t kMaterialShininess = 0x10;
constexpr uint32_t kMaterialIndexes = 0x20;
constexpr uint32_t kMaterialAll = 0x3F;

struct GlLightingAttribs {
    GLenum colorMaterialFace;
    GLenum colorMaterialMode;
    GLenum shadeModel;
    GlColor modelAmbient;  // buffer units
    GLboolean localViewer;
    GLboolean twoSide;
    GlMaterial front;
    GlMaterial back;
    GlLightParams* lights;  // limits.maxLights of them
};

struct GlFogState {
    GLenum mode;
    GlColor color;  // clamped, in buffer units
    float density;
    float start;
    float end;
    float invRange;  // 1 / (end - start), or 0 when they are equal; kept up to date in GL_LINEAR mode
    float index;
    float bufferColor[3];   // red, green and blue in the front buffer's own channel ranges
    uint8_t colorBytes[3];  // red, green and blue from 0 to 255
    uint8_t indexByte;
};

struct GlDepthState {
    GLenum func;
    GLboolean writeMask;
    double clearValue;
};

struct GlAccumState {
    GlColor clearValue;
};

struct GlStencilState {
    GLenum func;
    int16_t clearValue;
    int16_t reference;
    int16_t valueMask;
    int16_t writeMask;
    GLenum failOp, depthFailOp, depthPassOp;
};

// window = normalised device coordinate * scale + center
struct GlViewportState {
    int32_t x, y, width, height;
    double zNear, zFar;
    float xScale, xCenter;
    float yScale, yCenter;
    float zScale, zCenter;
};

using GlClipPlane = GlCoord;  // a, b, c, d in eye coordinates

struct GlTransformState {
    GLenum matrixMode;
    GlClipPlane* clipPlanes;  // limits.maxClipPlanes of them
    GlCoord cullEyePosition;
    GlCoord cullObjectPosition;
    GLboolean cullObjectPositionLast;  // which of the two was given last
};

// Bits of GlEnableState::enables.
constexpr uint32_t kEnableAlphaTest = 1u << 0;
constexpr uint32_t kEnableBlend = 1u << 1;
constexpr uint32_t kEnableIndexLogicOp = 1u << 2;
constexpr uint32_t kEnableDither = 1u << 3;
constexpr uint32_t kEnableDepthTest = 1u << 4;
constexpr uint32_t kEnableFog = 1u << 5;
constexpr uint32_t kEnableLighting = 1u << 6;
constexpr uint32_t kEnableColorMaterial = 1u << 7;
constexpr uint32_t kEnableLineStipple = 1u << 8;
constexpr uint32_t kEnableLineSmooth = 1u << 9;
constexpr uint32_t kEnablePointSmooth = 1u << 10;
constexpr uint32_t kEnablePolygonSmooth = 1u << 11;
constexpr uint32_t kEnableCullFace = 1u << 12;
constexpr uint32_t kEnablePolygonStipple = 1u << 13;
constexpr uint32_t kEnableScissorTest = 1u << 14;
constexpr uint32_t kEnableStencilTest = 1u << 15;
constexpr uint32_t kEnableNormalize = 1u << 16;
constexpr uint32_t kEnableAutoNormal = 1u << 17;
constexpr uint32_t kEnablePolygonOffsetPoint = 1u << 18;
constexpr uint32_t kEnablePolygonOffsetLine = 1u << 19;
constexpr uint32_t kEnablePolygonOffsetFill = 1u << 20;
constexpr uint32_t kEnableColorLogicOp = 1u << 21;
constexpr uint32_t kEnableCullVertex = 1u << 22;

// Bits of GlEnableState::textureEnables.
constexpr uint32_t kEnableTexture1D = 1u << 0;
constexpr uint32_t kEnableTexture2D = 1u << 1;
constexpr uint32_t kEnableTexGenS = 1u << 2;  // coordinate c has kEnableTexGenS << c
constexpr uint32_t kEnableTexGenT = 1u << 3;
constexpr uint32_t kEnableTexGenR = 1u << 4;
constexpr uint32_t kEnableTexGenQ = 1u << 5;
constexpr uint32_t kEnableTexGenAny = kEnableTexGenS | kEnableTexGenT | kEnableTexGenR | kEnableTexGenQ;

struct GlEnableState {
    uint32_t enables;
    uint32_t textureEnables;
    uint32_t lightEnables;      // bit i: GL_LIGHT0 + i
    uint32_t clipPlaneEnables;  // bit i: GL_CLIP_PLANE0 + i
    uint16_t map1Enables;       // bit i: GL_MAP1_COLOR_4 + i
    uint16_t map2Enables;       // bit i: GL_MAP2_COLOR_4 + i
};

struct GlColorBufferState {
    GLenum alphaFunc;
    float alphaRef;
    GLenum blendSrc, blendDst;
    GLenum logicOp;
    GlColor clearColor;  // from 0 to 1
    float clearIndex;
    uint32_t indexMask;
    GLboolean colorMask[4];    // red, green, blue, alpha, as given: any non-zero byte allows writing
    GLenum drawBufferMode;     // GL_NONE, GL_FRONT, GL_BACK or GL_FRONT_AND_BACK
    GLenum drawBufferRequest;  // as given to glDrawBuffer
};

struct GlHintState {
    GLenum perspectiveCorrection, pointSmooth, lineSmooth, polygonSmooth, fog;
};

struct GlGridAxis {
    float start, end;
    int32_t segments;
};

struct GlEvalState {
    GlGridAxis grid1;
    GlGridAxis grid2U, grid2V;
};

enum TexCoordIndex { kCoordS, kCoordT, kCoordR, kCoordQ, kTexCoordCount };

struct GlTexGen {
    GLenum mode;
    GlCoord eyePlane;
    GlCoord objectPlane;
};

enum TexTargetIndex { kTarget1D, kTarget2D, kTargetProxy1D, kTargetProxy2D, kTexTargetCount };

struct GlTexParams {
    GLenum wrapS, wrapT;
    GLenum minFilter, magFilter;
    GlColor borderColor;  // from 0 to 1
};

// The working copy of the parameters of the object bound to a target; binding swaps it with the object's.
struct GlTexParamBlock {
    GlTexParams params;
    GLuint name;
    float priority;
};

struct GlTexEnvState {
    GLenum mode;
    GlColor color;  // clamped, in buffer units
};

struct GlTextureAttribs {
    GlTexGen texGen[kTexCoordCount];
    GlTexParamBlock texParams[kTexTargetCount];
    GlTexEnvState* texEnv;  // limits.textureEnvs of them
};

struct GlScissorState {
    int32_t x, y, width, height;
};

struct GlState {
    GlCurrentState current;
    GlPointState point;
    GlLineAttribs line;
    GlPolygonState polygon;
    GlPolygonStippleState polygonStipple;
    GlPixelState pixel;
    GlLightingAttribs lighting;
    GlFogState fog;
    GlDepthState depth;
    GlAccumState accum;
    GlStencilState stencil;
    GlViewportState viewport;
    GlTransformState transform;
    GlEnableState enables;
    GlColorBufferState colorBuffer;
    GlHintState hints;
    GlEvalState eval;
    GLuint listBase;
    GlTextureAttribs texture;
    GlScissorState scissor;

    // Whether any of the given kEnable bits of the main enable word is set.
    bool enabled(uint32_t bits) const { return (enables.enables & bits) != 0; }

    // Whether a texture coordinate is generated, and in the given mode.
    bool generates(TexCoordIndex coord, GLenum mode) const {
        return (enables.textureEnables & (kEnableTexGenS << coord)) && texture.texGen[coord].mode == mode;
    }
};

constexpr bool isMipmapFilter(GLenum filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

}  // namespace sarne
