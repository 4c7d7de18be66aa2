// The two steps of validation: deriving the raster flags, and running the choosers in the order they depend on.
#include "core/validation.h"

#include "codegen/codegen.h"
#include "core/attrib_groups.h"
#include "core/choosers.h"
#include "core/command.h"
#include "core/default_procs.h"
#include "geometry/array_processing.h"
#include "geometry/cache.h"
#include "geometry/lighting_setup.h"
#include "geometry/matrix_state.h"
#include "geometry/polygon_clip.h"
#include "geometry/texgen.h"
#include "geometry/transforms.h"
#include "raster/alpha_test.h"
#include "raster/blend.h"
#include "raster/fragment_store.h"

namespace sarne {
namespace {

// Either of these can change nearly everything.
constexpr uint32_t kDirtyBroadly = kDirtyGeneral | kDirtyLighting;

constexpr uint32_t when(bool condition, uint32_t bits) { return condition ? bits : 0; }

GlRasterFlags colorFlags(const GlContext* ctx) {
    const GlState& state = ctx->state;
    // An index buffer has one mask for all its bits, and redMax stands for the full mask. With a
    // redMax of 255, a mask of 0x0F sets kRasterWriteMask and one of 0xFF does not.
    if (!ctx->format.rgbaMode) {
        return when(state.enabled(kEnableIndexLogicOp), kRasterLogicOp) |
               when(state.colorBuffer.indexMask != static_cast<uint32_t>(ctx->frontBuffer.redMax), kRasterWriteMask);
    }
    const GLboolean* writes = state.colorBuffer.colorMask;
    const bool storesAlpha = ctx->format.alphaBits > 0;
    const bool logicOp = state.enabled(kEnableColorLogicOp);
    // A colour logic op takes the place of blending, so kRasterBlend is left out while it is on.
    // Alpha is carried whenever blending, the alpha test or the buffer reads it, and its write
    // mask counts only if the buffer stores alpha.
    return kRasterRgba | when(logicOp, kRasterLogicOp) |
           when(state.enabled(kEnableBlend) && !logicOp, kRasterBlend | kRasterAlpha) |
           when(state.enabled(kEnableAlphaTest), kRasterAlphaTest | kRasterAlpha) | when(storesAlpha, kRasterAlpha) |
           when(!writes[0] || !writes[1] || !writes[2] || (storesAlpha && !writes[3]), kRasterWriteMask);
}

GlRasterFlags textureAndFogFlags(const GlContext* ctx) {
    const GlState& state = ctx->state;
    const GlTextureObject* texture = ctx->textures.currentTexture;
    GlRasterFlags flags = 0;
    if (texture) {
        flags = kRasterTexture | kRasterTexDivided | kRasterPerspective |
                when(isMipmapFilter(texture->minFilter), kRasterMipmap);
    }
    if (!state.enabled(kEnableFog)) return flags;
    // Fog follows texturing, so it can be folded into the vertex colours only when no texture changes them.
    const bool perFragment = (texture && state.texture.texEnv->mode != GL_ADD) || state.hints.fog == GL_NICEST;
    // Fog differs from vertex to vertex, so vertex fog also sets kRasterColorVaries, even under
    // flat shading. For example, fog with a GL_MODULATE texture is done per fragment, while fog
    // without a texture, and with a hint other than GL_NICEST, goes into the vertex colours.
    return flags | (perFragment ? kRasterFragmentFog : kRasterVertexFog | kRasterColorVaries);
}

GlRasterFlags bufferFlags(const GlContext* ctx) {
    const GlState& state = ctx->state;
    const bool depthTest = state.enabled(kEnableDepthTest) && ctx->format.hasDepth;
    const bool offset = state.polygon.offsetFactor != 0 || state.polygon.offsetUnits != 0;
    // An enabled test counts only if the format has the buffer for it, and polygon offset only if
    // the depth test counts. Dithering is for surfaces of fewer than 3 bytes per pixel: a 16-bit
    // one dithers, a 24-bit one does not.
    return when(depthTest, kRasterDepthTest | kRasterDepthInterp) |
           when(depthTest && offset && state.enabled(kEnablePolygonOffsetFill), kRasterPolygonOffset) |
           when(state.enabled(kEnableStencilTest) && ctx->format.hasStencil, kRasterStencilTest) |
           when(state.enabled(kEnableDither) && ctx->frontBuffer.head.surface->bytesPerPixel < 3, kRasterDither) |
           when(isOneOf(state.colorBuffer.drawBufferMode, GL_FRONT, GL_FRONT_AND_BACK), kRasterFrontBuffer);
}

GlRasterFlags primitiveFlags(const GlState& state) {
    return when(state.lighting.shadeModel == GL_SMOOTH, kRasterSmooth | kRasterColorVaries) |
           when(state.enabled(kEnableLighting) && state.lighting.twoSide, kRasterTwoSided) |
           when(state.enabled(kEnableCullFace), kRasterCullFace) |
           when(state.enabled(kEnablePolygonStipple), kRasterPolygonStipple) |
           when(state.enabled(kEnableLineStipple), kRasterLineStipple);
}

// Clears a dirty bit, and tells whether it was set.
bool takeDirty(GlContext* ctx, uint32_t bit) {
    const bool dirty = ctx->validateDirty & bit;
    ctx->validateDirty &= ~bit;
    return dirty;
}

uint32_t texCoordNeeds(const GlContext* ctx) {
    // Feedback reports texture coordinates whether or not a texture is in use.
    if (!ctx->textures.texturingActive && ctx->renderMode != GL_FEEDBACK) return 0;
    uint32_t needs = VERTEX_TEXCOORD;
    for (TexCoordIndex coord : {kCoordS, kCoordT, kCoordR, kCoordQ}) {
        // Eye-linear generation needs the eye position, and sphere mapping also the eye normal to
        // reflect about. Other generation modes add no needs here.
        needs |= when(ctx->state.generates(coord, GL_EYE_LINEAR), VERTEX_EYE) |
                 when(ctx->state.generates(coord, GL_SPHERE_MAP), VERTEX_EYE | VERTEX_EYE_NORMAL);
    }
    return needs;
}

// Lighting reads the normal whatever the lights are. The eye position matters only for a local
// viewer, or for an enabled light that has a place (w is not 0) or a spot cone. With a single
// directional light, no cone and a distant viewer, the normal alone is asked for. The loop stops
// at the first light that settles it.
uint32_t lightingNeeds(const GlContext* ctx) {
    const GlState& state = ctx->state;
    if (!state.enabled(kEnableLighting)) return 0;
    bool readsPosition = state.lighting.localViewer;
    for (int i = 0; i < ctx->limits.maxLights && !readsPosition; ++i) {
        const GlLightParams& light = state.lighting.lights[i];
        readsPosition =
            (state.enables.lightEnables >> i & 1) && (light.eyePosition.w != 0 || light.spotCutoff != kNoSpotCutoff);
    }
    return VERTEX_EYE_NORMAL | when(readsPosition, VERTEX_EYE);
}

// Reads the raster flags, so deriveRasterFlags must have stored them first. The result is three
// levels of need: what any vertex must have, what the provoking vertex of each face must have on
// top for lighting and colour, and what has to be kept for later.
void computeVertexNeeds(GlContext* ctx) {
    const GlState& state = ctx->state;
    const GlRasterFlags flags = ctx->span.rasterFlags;
    GlPrimAssembly& assembly = ctx->assembly;
    const bool fog = state.enabled(kEnableFog);
    // Fog and user clip planes both work from eye coordinates. Under GL_NICEST fog is left to the
    // fragments, so no fog value is asked of the vertices.
    assembly.vertexNeeds = texCoordNeeds(ctx) | when(fog || state.enables.clipPlaneEnables, VERTEX_EYE) |
                           when(fog && state.hints.fog != GL_NICEST, VERTEX_FOG);

    const uint32_t needs = assembly.vertexNeeds | lightingNeeds(ctx);
    const bool colored = state.enabled(kEnableLighting) || (flags & (kRasterSmooth | kRasterVertexFog));
    // Without two-sided lighting a back face shows the front colour, so both faces then ask for
    // the same one.
    const uint32_t backColor = flags & kRasterTwoSided ? VERTEX_BACK_COLOR : VERTEX_FRONT_COLOR;
    assembly.provokingNeeds[kFaceFront] = needs | when(colored, VERTEX_FRONT_COLOR);
    assembly.provokingNeeds[kFaceBack] = needs | when(colored, backColor);

    // A flat primitive is lit at its last vertex, so only the cache can be holding one that is still to be lit.
    const bool keepsUnlit = (flags & kRasterSmooth) || ctx->vertexCache.enabled;
    assembly.keptNeeds = when(keepsUnlit, assembly.bothFacesNeeds() & ~VERTEX_TEXCOORD);
}

void chooseBufferObjects(GlContext* ctx) {
    ctx->frontBuffer.chooseProcs(ctx, &ctx->frontBuffer);
    if (ctx->format.doubleBuffer) ctx->backBuffer.chooseProcs(ctx, &ctx->backBuffer);
    if (ctx->format.hasStencil) ctx->stencilBuffer.rebuildTables(ctx, &ctx->stencilBuffer);
}

// The vertex needs come first because later choosers read them. This runs only for the broad dirty
// bits, so state that any of these choosers depends on must be marked with one of those or be
// handled elsewhere.
void chooseGeneralProcs(GlContext* ctx) {
    const GlProcs& procs = ctx->procs;
    computeVertexNeeds(ctx);
    __glOgUseStandardVertexLayout(ctx);
    chooseBufferObjects(ctx);
    procs.chooseFragmentStore(ctx);
    procs.chooseMatrixMode(ctx);
    __glValidateLighting(ctx);
    __glUpdateCullVertexEye(ctx);
    procs.chooseColorMaterial(ctx);
    procs.chooseTexture(ctx);
    procs.chooseTexGen(ctx);
    procs.chooseFog(ctx);
    procs.chooseClipInterp(ctx);
    procs.chooseClip(ctx);
    procs.chooseBitmap(ctx);
    // The table is rebuilt only when it is marked stale or does not exist yet. tableDirty can
    // still be read here because validateState clears it after the choosers.
    if ((ctx->tableDirty & kTableAlphaTest) || !hasAlphaTestTable(ctx)) __glBuildAlphaTestTable(ctx);
    procs.applyScissor(ctx);
}

}  // namespace

void validateState(GlContext* ctx) {
    applyCopiedWindowGroups(ctx);
    // Both steps are reached through the table, so either can be replaced on its own. The dirty
    // words are cleared only afterwards, since the choosers read them to decide what to rerun.
    if (ctx->procs.derive(ctx)) ctx->procs.choose(ctx);
    ctx->tableDirty = 0;
    ctx->validateDirty = 0;
}

bool deriveRasterFlags(GlContext* ctx) {
    // The two most frequent changes need no chooser.
    if (takeDirty(ctx, kDirtyModelview)) {
        __glPrepareSphereMap(ctx);
        __glTransformLightsToObject(ctx);
        __glUpdateCullVertexEye(ctx);
    }
    if (takeDirty(ctx, kDirtyVertexArrays)) __glChooseArrayVertexProcs(ctx);
    if (!ctx->validateDirty && !ctx->tableDirty) return false;

    if (ctx->validateDirty & kDirtyBroadly) {
        __glPrepareSphereMap(ctx);  // sphere mapping may be newer than the modelview
        // Must precede the flags, which look at the current texture for texturing, mipmapping and
        // the place of fog.
        __glFindCurrentTexture(ctx);
    }
    ctx->span.rasterFlags = colorFlags(ctx) | textureAndFogFlags(ctx) | bufferFlags(ctx) | primitiveFlags(ctx->state);
    ctx->procs.chooseBuffers(ctx);
    return true;
}

// Later choosers read what earlier ones leave: the needs words, the depth function in force, the span stages.
void runChoosers(GlContext* ctx) {
    const GlProcs& procs = ctx->procs;
    // Reads the dirty word afresh at each call, so a bit that one chooser sets is seen by the
    // tests after it.
    const auto dirty = [ctx](uint32_t bits) { return (ctx->validateDirty & bits) != 0; };
    if (dirty(kDirtyBroadly)) chooseGeneralProcs(ctx);
    // Depends on no dirty bit: it runs whenever the choose step does.
    procs.computeHwBlend(ctx);
    if (dirty(kDirtyPolygonStipple)) procs.packStipple(ctx);
    // Comes before the span, triangle and line choosers, which a depth change reruns as well
    // because they depend on the depth function chosen here.
    if (dirty(kDirtyDepth) && ctx->format.hasDepth) procs.chooseDepthTest(ctx);
    if (dirty(kDirtyBroadly | kDirtyPolygon | kDirtyDepth)) {
        procs.chooseVertex(ctx);
        procs.chooseSpan(ctx);
        procs.chooseTriangle(ctx);
    }
    if (dirty(kDirtyBroadly | kDirtyPoint)) procs.choosePoint(ctx);
    if (dirty(kDirtyBroadly | kDirtyLine | kDirtyDepth)) procs.chooseLine(ctx);
    if (dirty(kDirtyBroadly | kDirtyPixel)) {
        procs.chooseBuffers(ctx);
        procs.choosePixel(ctx);
    }
    if (dirty(kDirtyBroadly)) procs.chooseArrays(ctx);
}

void installGenericValidation(GlContext* ctx) {
    GlProcs& procs = ctx->procs;
    // Does nothing without the chip, so callers such as glBitmap can flush without asking which
    // validation is installed.
    procs.flushHw = __glNoOpProc;
    procs.validate = validateState;
    // Kept as separate slots beside validate, so that another validation can wrap one step and
    // still call the shared functions.
    procs.derive = deriveRasterFlags;
    procs.choose = runChoosers;
    procs.computeHwBlend = __glChooseBlendFactorProcs;
    procs.chooseColorMaterial = __glChooseColorMaterialProc;
    procs.chooseTexture = __glChooseTextureProcs;
    procs.chooseTexGen = __glChooseTexGenProc;
    procs.chooseFog = __glChooseFogProcs;
    procs.chooseMatrixMode = __glChooseMatrixModeProcs;
    procs.choosePoint = __glChoosePointProcs;
    procs.chooseLine = __glChooseLineProcs;
    procs.chooseTriangle = __glChooseTriangleProcs;
    procs.chooseBitmap = __glChooseBitmapProc;
    procs.choosePixel = __glChoosePixelProcs;
    procs.chooseClip = __glChooseClipProcs;
    procs.chooseClipInterp = __glChooseClipInterpolators;
    procs.chooseBuffers = __glChooseBufferProcs;
    procs.chooseFragmentStore = __glChooseFragmentStoreProcs;
    procs.chooseSpan = __glChooseSpanProcs;
    procs.chooseVertex = __glChooseVertexProcs;
    procs.chooseArrays = __glValidateVertexArrays;
    procs.chooseVertexCache = __glInstallVertexCacheProcs;
    procs.chooseMatrixTransform = __glChooseMatrixXforms;
    procs.chooseInverseTransform = __glChooseInverseXforms;
    procs.updateComposite = __glUpdateCompositeMatrix;
    // The lambda gives the slot a function that takes just the context and returns nothing.
    procs.chooseDepthTest = [](GlContext* context) { __glChooseDepthTestProc(context); };
}

}  // namespace sarne
