// What a context gets at its first binding: the strings, the constants that follow from its buffers, and OpenGL's
// initial values.
#include <algorithm>
#include <cstring>

#include "core/attrib_groups.h"
#include "core/color_convert.h"
#include "core/context_state.h"
#include "core/cpu_features.h"
#include "core/lighting_commands.h"
#include "geometry/array_processing.h"
#include "geometry/cache.h"
#include "geometry/eval_maps.h"
#include "geometry/matrix_state.h"
#include "geometry/shininess.h"
#include "pixel/pixel_state.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// Fills a new context with its starting values, most of them by plain assignment, and then sets up
// the subsystems that need memory. Because the assignments can be repeated, a failed attempt only
// has to free that memory before the next one. Colours are written in the range 0 to 1 and brought
// to buffer units by a separate, later call. Everything is marked dirty, so validation derives the
// rest from these values.
constexpr GlColor kBlack = {0, 0, 0, 1};
constexpr GlColor kWhite = {1, 1, 1, 1};
constexpr GlColor kDimGray = {0.2f, 0.2f, 0.2f, 1};
constexpr GlColor kLightGray = {0.8f, 0.8f, 0.8f, 1};
constexpr GlCoord kOrigin = {0, 0, 0, 1};

// Used only when the drawable info holds a level count of 0.
constexpr int32_t kAlphaTestLevels = 256;

// The order of the tests matters: a processor with both 3DNow! and SSE is reported as K3D.
const char* genericRenderer(uint32_t cpuFeatures) {
    if (cpuFeatures & kCpu3dNow) return "Generic/MMX/K3D";
    if (cpuFeatures & kCpuSse) return "Generic/Streaming SIMD";
    return cpuFeatures & kCpuMmx ? "Generic/MMX" : "Generic";
}

void setStrings(GlContext* ctx) {
    ctx->vendorString = "Generic";
    ctx->rendererString = genericRenderer(ctx->cpuFeatures);
    ctx->versionString = "1.1.0 Generic";
    // The names are separated by spaces, and the space that ends the first literal keeps two names
    // apart when the literals are joined.
    ctx->extensionsString =
        "GL_EXT_abgr GL_EXT_bgra GL_EXT_compiled_vertex_array GL_EXT_packed_pixels GL_EXT_paletted_texture "
        "GL_EXT_vertex_array GL_WIN_swap_hint ";
}

// The smallest power of two that still changes a coordinate with the bias.
float windowEpsilon(float bias) {
    // Halving stops when the next half would be lost in rounding to float. For a bias of 4096,
    // adding 2^-11 still changes the sum but 2^-12 does not, so the result is 2^-11. The search
    // starts at 1 and never returns more.
    float epsilon = 1;
    while (roundToFloat(bias + epsilon / 2) != bias) epsilon /= 2;
    return epsilon;
}

void setConstants(GlContext* ctx) {
    GlConstants& constants = ctx->constants;
    constants.byteMax = 255;
    constants.inverseByteMax = kInverseByteMax;
    constants.inverse256 = 1.0f / 256;
    constants.shortMax = 65535;
    constants.inverseShortMax = kInverseShortMax;
    constants.uintMax = kUintMax;
    constants.inverseUintMax = kInverseUintMax;
    // Byte 0 gives 0 and byte 255 gives exactly 1, because the product is rounded to float at the
    // end.
    for (int i = 0; i < 256; ++i) ctx->byteToFloat[i] = componentToFloat(static_cast<GLubyte>(i));
    // Needs the float bias that __glAllocContextState derived at creation.
    ctx->window.epsilon = windowEpsilon(ctx->window.biasXf);
    ctx->window.halfMinusEpsilon = 0.5f - ctx->window.epsilon;
}

// The member pointer picks the same channel in both records. The product is what a full channel
// becomes after going through the rounded inverse, which need not be exactly 1. The maximum must
// not be 0, as its reciprocal is taken.
void setChannelScale(GlColorScale& scale, float GlChannelScales::*channel, float max) {
    scale.inverse.*channel = roundToFloat(1 / max);
    scale.product.*channel = max * (scale.inverse.*channel);
}

void setBufferScales(GlContext* ctx) {
    const GlColorBuffer& front = ctx->frontBuffer;
    GlColorScale& scale = ctx->colorScale;
    // The assignment inside the argument stores the maximum in the scale and passes it on in one
    // step.
    setChannelScale(scale, &GlChannelScales::red, scale.red = front.redScale);
    setChannelScale(scale, &GlChannelScales::green, scale.green = front.greenScale);
    setChannelScale(scale, &GlChannelScales::blue, scale.blue = front.blueScale);
    setChannelScale(scale, &GlChannelScales::alpha, scale.alpha = front.alphaScale);
    // Has to follow the four calls above, which fill the inverses read here. Both buffers get the
    // scales of the front buffer.
    ctx->frontBuffer.inverseScale = ctx->backBuffer.inverseScale = inverseChannelMaxima(ctx);

    GlDrawableInfo& info = ctx->drawableInfo;
    scale.depthMax = ctx->depthBuffer.maxDepth;
    info.inverseDepthMax = roundToFloat(1 / scale.depthMax);
    info.depthScale = scale.depthMax * info.inverseDepthMax;
    if (info.alphaTestLevels == 0) info.alphaTestLevels = kAlphaTestLevels;
    // Maps alpha in buffer units to a level index. With 256 levels and an alpha scale of 15 the
    // factor is 255 / 15 = 17, so full alpha lands on level 255.
    info.alphaQuantiser = (info.alphaTestLevels - 1) / front.alphaScale;
}

// Validation computes the register words; the caches must match no texture.
void resetChipState(GlHwContext& hw) {
    hw.stateWord = kHwStateInitial;
    hw.lastTexture = nullptr;
    std::ranges::fill(hw.texRegCache, GL_INVALID_ENUM);
}

void resetPipeline(GlContext* ctx) {
    ctx->renderMode = GL_RENDER;
    ctx->feedback.type = GL_2D;
    ctx->selection.hitOpen = false;
    // The name stack is empty when its top is at its base.
    ctx->selection.nameTop = ctx->selection.nameStack;
    ctx->assembly.next = ctx->assembly.slots;
    // Each slot points at a colour inside itself, so a plain copy of a vertex would still refer to
    // the colour of the slot it came from.
    for (GlVertex& slot : ctx->assembly.slots) slot.color = &slot.frontColor;
}

void setCurrentDefaults(GlContext* ctx) {
    GlCurrentState& current = ctx->state.current;
    current.edgeFlag = VERTEX_EDGE;
    current.color = current.scaledColor = kWhite;  // an index travels in red, and its default is 1 too
    current.index = 1;

    GlVertex& rasterPos = current.rasterPos;
    rasterPos.obj = rasterPos.clip = rasterPos.eye = rasterPos.texture = kOrigin;
    rasterPos.invW = 1;
    // Window coordinates carry the bias, so the left edge is at biasXf and not at 0.
    rasterPos.window = {ctx->window.biasXf, windowBottom(ctx), 0};
    rasterPos.frontColor = kWhite;
    rasterPos.color = &rasterPos.frontColor;
    current.rasterPosValid = GL_TRUE;
}

void setPrimitiveDefaults(GlContext* ctx) {
    GlState& state = ctx->state;
    state.point = {1, 1, 1};
    // Members not named here become zero, so a repeated attempt keeps nothing of the previous
    // values.
    state.line = {
        .requestedWidth = 1, .smoothWidth = 1, .aliasedWidth = 1, .stipplePattern = 0xFFFF, .stippleRepeat = 1};
    state.polygon = {GL_FILL, GL_FILL, GL_BACK, GL_CCW, 0, 0};
    // The stipple is held in two forms, and both must start with every bit set to agree with each
    // other.
    std::memset(&state.polygonStipple, 0xFF, sizeof state.polygonStipple);
    std::ranges::fill(ctx->stipplePacked, ~0u);
    state.hints = {GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE};
}

// The colours are scaled to buffer units afterwards.
void setLightingDefaults(GlContext* ctx) {
    GlLightingAttribs& lighting = ctx->state.lighting;
    lighting.colorMaterialFace = GL_FRONT_AND_BACK;
    lighting.colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    lighting.shadeModel = GL_SMOOTH;
    lighting.modelAmbient = kDimGray;
    lighting.front = lighting.back = {.ambient = kDimGray,
                                      .diffuse = kLightGray,
                                      .specular = kBlack,
                                      .emission = kBlack,
                                      .shininess = 0,
                                      .ambientIndex = 0,
                                      .specularIndex = 1,
                                      .diffuseIndex = 1};
    // The lights array was allocated with maxLights entries, so the loop must use the same limit.
    for (int i = 0; i < ctx->limits.maxLights; ++i) {
        GlLightParams& light = lighting.lights[i];
        light.ambient = kBlack;
        // Only light 0 starts out white; the others contribute nothing until the application gives
        // them colours.
        light.diffuse = light.specular = i == 0 ? kWhite : kBlack;
        // With w at 0 this is a direction and not a place: the light shines from infinitely far
        // along +z.
        light.position = light.eyePosition = {0, 0, 1, 0};
        light.spotDirection = {0, 0, -1, 0};
        light.spotCutoff = kNoSpotCutoff;
        light.constantAttenuation = 1;
        // Works on the direction just stored, so it must come after that assignment.
        normalizeSpotDirection(ctx, i);
    }
}

void setFragmentDefaults(GlContext* ctx) {
    GlState& state = ctx->state;
    state.fog.mode = GL_EXP;
    // With OpenGL's default start of 0 and an end of 1, the inverse of the range is 1 / (1 - 0) =
    // 1.
    state.fog.density = state.fog.end = state.fog.invRange = 1;
    state.depth = {.func = GL_LESS, .writeMask = GL_TRUE, .clearValue = 1};

    GlStencilState& stencil = state.stencil;
    stencil.func = GL_ALWAYS;
    // One bit for each stencil plane: 8 planes give 255, and none give 0.
    stencil.valueMask = stencil.writeMask = (1 << ctx->format.stencilBits) - 1;
    stencil.failOp = stencil.depthFailOp = stencil.depthPassOp = GL_KEEP;

    GlColorBufferState& color = state.colorBuffer;
    color.alphaFunc = GL_ALWAYS;
    color.blendSrc = GL_ONE;
    color.blendDst = GL_ZERO;
    color.logicOp = GL_COPY;
    std::ranges::fill(color.colorMask, GL_TRUE);
    // A colour index travels in the red channel, so the red maximum has a bit for each index bit.
    if (!ctx->format.rgbaMode) color.indexMask = ctx->frontBuffer.redMax;
    color.drawBufferMode = color.drawBufferRequest = ctx->format.doubleBuffer ? GL_BACK : GL_FRONT;
}

// Stops at the first failure and frees nothing itself; __glInitContextDefaults cleans up after it.
bool setUpPipelineState(GlContext* ctx) {
    __glInitPixelExtras(ctx);
    if (!__glInitEvaluators(ctx)) return false;
    __glSetTextureDefaults(ctx);
    if (!__glSetUpTransformState(ctx) || !__glSetUpPixelState(ctx) || !__glCreateShininessCache(ctx) ||
        !__glInitVertexArrays(ctx)) {
        return false;
    }
    __glInitVertexCache(ctx);
    return true;
}

}  // namespace

bool __glInitContextDefaults(GlContext* ctx) {
    __glDetectCpuFeatures(ctx);
    setStrings(ctx);
    setConstants(ctx);
    setBufferScales(ctx);
    markDirty(ctx, kDirtyAll);
    ctx->tableDirty = ~0u;
    resetChipState(ctx->hw);
    resetPipeline(ctx);
    setCurrentDefaults(ctx);
    setPrimitiveDefaults(ctx);
    setLightingDefaults(ctx);
    setFragmentDefaults(ctx);
    // The first binding is prepared only when every subsystem is set up. A failure in either step
    // leads to the same cleanup.
    if (setUpPipelineState(ctx) && prepareFirstBinding(ctx)) return true;
    freeDefaultsMemory(ctx);
    return false;
}

// Must run once for each set of defaults: 0.2 becomes 51 with a maximum of 255, and a second pass
// would make it 13005.
void __glScaleDefaultColors(GlContext* ctx) {
    const auto scale = [ctx](GlColor& color) { __glScaleColor(ctx, &color, color.data()); };
    // In colour index mode red holds the index 1, which must not be scaled. The lighting colours
    // below are scaled in both modes.
    if (ctx->format.rgbaMode) {
        scale(ctx->state.current.rasterPos.frontColor);
        scale(ctx->state.current.scaledColor);
    }
    forEachScaledLightingColor(ctx->state.lighting, ctx->limits.maxLights, scale);
}

}  // namespace sarne
