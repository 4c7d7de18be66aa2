// Moving attribute groups between a context and a saved state, or from one context to another.
#include "core/attrib_groups.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/color_convert.h"
#include "core/command.h"
#include "core/context_state.h"
#include "core/fog_commands.h"
#include "core/lighting_commands.h"
#include "core/memory.h"
#include "geometry/viewport.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

struct Group {
    GLbitfield bit;
    uint32_t enables;  // the bits of the main enable word that travel with it
    uint32_t dirty;    // what a restore invalidates besides the general state
    uint32_t tables = 0;
};

constexpr uint32_t kPolygonEnables = kEnablePolygonSmooth | kEnableCullFace | kEnablePolygonStipple |
                                     kEnablePolygonOffsetPoint | kEnablePolygonOffsetLine | kEnablePolygonOffsetFill;
constexpr uint32_t kColorBufferEnables =
    kEnableAlphaTest | kEnableBlend | kEnableIndexLogicOp | kEnableDither | kEnableColorLogicOp;
constexpr uint32_t kDirtyByEnables =
    kDirtyLine | kDirtyPolygon | kDirtyPoint | kDirtyPixel | kDirtyLighting | kDirtyDepth | kDirtyScissor;

constexpr Group kGroups[] = {
    {GL_POINT_BIT, kEnablePointSmooth, kDirtyPoint},
    {GL_LINE_BIT, kEnableLineStipple | kEnableLineSmooth, kDirtyLine},
    {GL_POLYGON_BIT, kPolygonEnables, kDirtyPolygon},
    {GL_POLYGON_STIPPLE_BIT, 0, kDirtyPolygon | kDirtyPolygonStipple},  // the pattern only: its enable is POLYGON's
    {GL_PIXEL_MODE_BIT, 0, kDirtyPixel},
    {GL_LIGHTING_BIT, kEnableLighting | kEnableColorMaterial, kDirtyLighting},
    {GL_FOG_BIT, kEnableFog, 0},
    {GL_DEPTH_BUFFER_BIT, kEnableDepthTest, kDirtyDepth},
    {GL_STENCIL_BUFFER_BIT, kEnableStencilTest, 0, kTableStencilTest | kTableStencilOps},
    {GL_VIEWPORT_BIT, 0, kDirtyDepth},
    {GL_TRANSFORM_BIT, kEnableNormalize, 0},
    {GL_ENABLE_BIT, ~0u, kDirtyByEnables},
    {GL_COLOR_BUFFER_BIT, kColorBufferEnables, 0, kTableAlphaTest},
    {GL_EVAL_BIT, kEnableAutoNormal, 0},
    {GL_SCISSOR_BIT, kEnableScissorTest, kDirtyScissor},
};

// A state that groups are taken from.
struct Source {
    const GlState& state;
    StateUnits units;
    const GlContext* context = nullptr;  // whose state it is, if a context's
};

StateUnits unitsOf(const GlContext* ctx) {
    return {channelMaxima(ctx), ctx->colorScale.depthMax, ctx->depthBuffer.mirrored(), windowBottom(ctx),
            ctx->yInverted ? -1 : 1};
}

Source sourceOf(const GlContext* ctx) { return {ctx->state, unitsOf(ctx), ctx}; }
Source sourceOf(const GlAttribStackEntry& entry) { return {entry.state, entry.units}; }

void copyEnables(GlEnableState& to, const GlEnableState& from, GLbitfield mask) {
    for (const Group& group : kGroups) {
        if (mask & group.bit) to.enables = (to.enables & ~group.enables) | (from.enables & group.enables);
    }
    if (mask & (GL_ENABLE_BIT | GL_TEXTURE_BIT)) to.textureEnables = from.textureEnables;
    if (mask & (GL_ENABLE_BIT | GL_LIGHTING_BIT)) to.lightEnables = from.lightEnables;
    if (mask & (GL_ENABLE_BIT | GL_TRANSFORM_BIT)) to.clipPlaneEnables = from.clipPlaneEnables;
    if (mask & (GL_ENABLE_BIT | GL_EVAL_BIT)) {
        to.map1Enables = from.map1Enables;
        to.map2Enables = from.map2Enables;
    }
}

// Assigns a group that points to an array: each side keeps its own array.
template <class Block, class Element>
void copyWithArray(Block& to, const Block& from, Element* Block::*array, int count) {
    Element* const own = to.*array;
    std::memmove(own, from.*array, count * sizeof(Element));
    to = from;
    to.*array = own;
}

void copyBlocks(GlState& to, const GlState& from, GLbitfield mask, const GlLimits& limits) {
    if (mask & GL_CURRENT_BIT) {
        to.current = from.current;
        to.current.rasterPos.color = &to.current.rasterPos.frontColor;
    }
    if (mask & GL_POINT_BIT) to.point = from.point;
    if (mask & GL_LINE_BIT) to.line = from.line;
    if (mask & GL_POLYGON_BIT) to.polygon = from.polygon;
    if (mask & GL_POLYGON_STIPPLE_BIT) to.polygonStipple = from.polygonStipple;
    if (mask & GL_PIXEL_MODE_BIT) {
        to.pixel.transfer = from.pixel.transfer;
        to.pixel.readBufferMode = from.pixel.readBufferMode;
        to.pixel.readBufferRequest = from.pixel.readBufferRequest;
    }
    if (mask & GL_LIGHTING_BIT) copyWithArray(to.lighting, from.lighting, &GlLightingAttribs::lights, limits.maxLights);
    if (mask & GL_FOG_BIT) to.fog = from.fog;
    if (mask & GL_DEPTH_BUFFER_BIT) to.depth = from.depth;
    if (mask & GL_ACCUM_BUFFER_BIT) to.accum = from.accum;
    if (mask & GL_STENCIL_BUFFER_BIT) to.stencil = from.stencil;
    if (mask & GL_VIEWPORT_BIT) to.viewport = from.viewport;
    if (mask & GL_TRANSFORM_BIT) {
        to.transform.matrixMode = from.transform.matrixMode;
        std::memmove(to.transform.clipPlanes, from.transform.clipPlanes, limits.maxClipPlanes * sizeof(GlClipPlane));
    }
    if (mask & GL_COLOR_BUFFER_BIT) to.colorBuffer = from.colorBuffer;
    if (mask & GL_HINT_BIT) to.hints = from.hints;
    if (mask & GL_EVAL_BIT) to.eval = from.eval;
    if (mask & GL_LIST_BIT) to.listBase = from.listBase;
    if (mask & GL_TEXTURE_BIT) copyWithArray(to.texture, from.texture, &GlTextureAttribs::texEnv, limits.textureEnvs);
    if (mask & GL_SCISSOR_BIT) to.scissor = from.scissor;
}

float convert(float value, float fromMax, float toMax) { return fromMax == toMax ? value : value / fromMax * toMax; }

void convertUnits(GlState& state, GLbitfield mask, const StateUnits& from, const StateUnits& to,
                  const GlLimits& limits) {
    const auto convertColor = [&](GlColor& color) {
        for (int c = 0; c < 4; ++c) color[c] = convert(color[c], from.colorMax[c], to.colorMax[c]);
    };
    if (mask & GL_CURRENT_BIT) {
        GlVertex& rasterPos = state.current.rasterPos;
        convertColor(state.current.scaledColor);
        convertColor(rasterPos.frontColor);
        rasterPos.window.y = to.bottom + double{rasterPos.window.y - from.bottom} * from.yStep * to.yStep;
        rasterPos.window.z = convert(rasterPos.window.z, from.depthMax, to.depthMax);
        if (from.depthMirrored != to.depthMirrored) rasterPos.window.z = to.depthMax - rasterPos.window.z;
    }
    if (mask & GL_LIGHTING_BIT) forEachScaledLightingColor(state.lighting, limits.maxLights, convertColor);
    if (mask & GL_FOG_BIT) convertColor(state.fog.color);
    if (mask & GL_TEXTURE_BIT) {
        for (int i = 0; i < limits.textureEnvs; ++i) convertColor(state.texture.texEnv[i].color);
    }
}

bool allocatePrivateCopies(GlContext* ctx, GlState& state, GLbitfield mask) {
    const GlLimits& limits = ctx->limits;
    return (!(mask & GL_LIGHTING_BIT) || allocateArray(ctx, state.lighting.lights, limits.maxLights)) &&
           (!(mask & GL_TRANSFORM_BIT) || allocateArray(ctx, state.transform.clipPlanes, limits.maxClipPlanes)) &&
           (!(mask & GL_TEXTURE_BIT) || allocateArray(ctx, state.texture.texEnv, limits.textureEnvs));
}

// An empty entry with room for every group.
bool allocateFullEntry(GlContext* ctx, GlAttribStackEntry*& entry) {
    if (allocateArray(ctx, entry, 1) && allocatePrivateCopies(ctx, entry->state, GL_ALL_ATTRIB_BITS)) return true;
    freeSavedAttribs(ctx, entry);
    return false;
}

// A context's parameter blocks may lag behind textures that another context has changed since it last looked.
void takeTexParamsInForce(GlTextureAttribs& to, const Source& from, GLbitfield mask) {
    if ((mask & GL_TEXTURE_BIT) && from.context) refreshCopiedTexParams(from.context, to.texParams);
}

// Adds groups to an entry that has room for them.
void storeGroups(const GlContext* ctx, GlAttribStackEntry* entry, const Source& from, GLbitfield mask) {
    if (entry->mask == 0) entry->units = from.units;
    copyBlocks(entry->state, from.state, mask, ctx->limits);
    takeTexParamsInForce(entry->state.texture, from, mask);
    convertUnits(entry->state, mask, from.units, entry->units, ctx->limits);
    entry->mask |= mask;
}

// A target whose texture cannot be bound any more keeps the one that it has, with that one's parameters. The objects
// take the loaded parameters at once, since other contexts that share them may draw with them first.
void loadTextureGroup(GlContext* ctx, const Source& from) {
    __glCatchUpWithTextures(ctx);
    GlTextureAttribs loaded = from.state.texture;
    takeTexParamsInForce(loaded, from, GL_TEXTURE_BIT);
    for (int target = 0; target < ctx->limits.textureTargets; ++target) {
        const GlTexParamBlock& bound = ctx->state.texture.texParams[target];
        const GLuint name = loaded.texParams[target].name;
        if (name != bound.name && !__glBindTextureName(ctx, target, name)) loaded.texParams[target] = bound;
    }
    copyWithArray(ctx->state.texture, loaded, &GlTextureAttribs::texEnv, ctx->limits.textureEnvs);
    for (const TexTargetIndex target : {kTarget1D, kTarget2D}) {
        applyTexParams(ctx, ctx->textures.boundTextures[target], ctx->state.texture.texParams[target]);
    }
}

void loadGroups(GlContext* ctx, const Source& from, GLbitfield mask) {
    copyBlocks(ctx->state, from.state, mask & ~GL_TEXTURE_BIT, ctx->limits);
    if (mask & GL_TEXTURE_BIT) loadTextureGroup(ctx, from);
    convertUnits(ctx->state, mask, from.units, unitsOf(ctx), ctx->limits);
}

// State copied from a double-buffered context may name a buffer that this one lacks.
void dropBackBuffer(GLenum& mode, GLenum& request) {
    if (mode == GL_BACK) request = GL_FRONT;
    if (mode != GL_NONE) mode = GL_FRONT;
}

void markGroupsDirty(GlContext* ctx, GLbitfield mask) {
    markDirty(ctx, kDirtyGeneral);
    for (const Group& group : kGroups) {
        if (!(mask & group.bit)) continue;
        markDirty(ctx, group.dirty);
        ctx->tableDirty |= group.tables;
    }
}

constexpr GLbitfield kWindowGroups = GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT;

// An unbound context leaves this to its next binding.
void refreshWindowMapping(GlContext* ctx, GLbitfield mask) {
    if (!ctx->drawable) return;
    if (mask & (GL_ENABLE_BIT | GL_SCISSOR_BIT)) {
        ctx->procs.applyScissor(ctx);
        ctx->procs.scissorChanged(ctx);
    }
    if (mask & GL_VIEWPORT_BIT) {
        __glReapplyDepthRange(ctx);  // the depth buffer may have mirrored it since
        ctx->procs.viewportChanged(ctx);
    }
}

// The drawable belongs to the thread that the context is current on. A copy from another thread leaves the mapping
// to that one, which takes it up when it next validates.
enum class Caller { OwnThread, AnyThread };

void refreshDerivedState(GlContext* ctx, GLbitfield mask, Caller caller) {
    GlState& state = ctx->state;
    if (!ctx->format.doubleBuffer) {
        dropBackBuffer(state.colorBuffer.drawBufferMode, state.colorBuffer.drawBufferRequest);
        dropBackBuffer(state.pixel.readBufferMode, state.pixel.readBufferRequest);
    }
    if (mask & GL_FOG_BIT) deriveFogColors(ctx);
    if (mask & GL_LIGHTING_BIT) {
        for (int light = 0; light < ctx->limits.maxLights; ++light) normalizeSpotDirection(ctx, light);
    }
    // The scaled colour is not kept up while lighting is on, and colour material ties the material to the colour.
    if (mask & (GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT)) {
        ctx->procs.chooseColorMaterial(ctx);
        ctx->procs.colorChanged(ctx);
    }
    markGroupsDirty(ctx, mask);
    if (caller == Caller::OwnThread) {
        refreshWindowMapping(ctx, mask);
    } else {
        ctx->copiedWindowGroups |= mask & kWindowGroups;
    }
}

bool hasDefaults(const GlContext* ctx) { return ctx->attribStack.initial && ctx->attribStack.initial->mask; }

// Gives a context the groups of `mask`: those in `given` from `from`, and the others their defaults.
bool receiveGroups(GlContext* ctx, GLbitfield mask, const Source& from, GLbitfield given) {
    if (hasDefaults(ctx)) {
        loadGroups(ctx, sourceOf(*ctx->attribStack.initial), mask & ~given);
        loadGroups(ctx, from, given);
        return true;
    }
    GlAttribStackEntry*& received = ctx->attribStack.received;
    if (!received && !allocateFullEntry(ctx, received)) return false;
    storeGroups(ctx, received, from, given);
    received->mask &= ~mask | given;
    return true;
}

}  // namespace

bool saveAttribs(GlContext* ctx, GlAttribStackEntry* entry, GLbitfield mask) {
    if (!allocatePrivateCopies(ctx, entry->state, mask)) {
        discardSavedAttribs(ctx, entry);
        return false;
    }
    entry->state.enables = ctx->state.enables;
    storeGroups(ctx, entry, sourceOf(ctx), mask & GL_ALL_ATTRIB_BITS);
    return true;
}

void restoreAttribs(GlContext* ctx, const GlAttribStackEntry& entry) {
    loadGroups(ctx, sourceOf(entry), entry.mask);
    copyEnables(ctx->state.enables, entry.state.enables, entry.mask);
    refreshDerivedState(ctx, entry.mask, Caller::OwnThread);
}

void discardSavedAttribs(GlContext* ctx, GlAttribStackEntry* entry) {
    freeAndClear(ctx, entry->state.lighting.lights);
    freeAndClear(ctx, entry->state.transform.clipPlanes);
    freeAndClear(ctx, entry->state.texture.texEnv);
    entry->mask = 0;
}

void freeSavedAttribs(GlContext* ctx, GlAttribStackEntry*& entry) {
    if (entry) discardSavedAttribs(ctx, entry);
    freeAndClear(ctx, entry);
}

bool __glCopyAttribGroups(GlContext* destination, const GlContext* source, GLbitfield mask) {
    mask &= GL_ALL_ATTRIB_BITS;
    // All that a source which was never current can give is what it has received itself.
    const GlAttribStackEntry* received = source->attribStack.received;
    const GLbitfield available = hasDefaults(source) ? GL_ALL_ATTRIB_BITS : received ? received->mask : 0;
    if (!receiveGroups(destination, mask, received ? sourceOf(*received) : sourceOf(source), mask & available)) {
        return false;
    }
    copyEnables(destination->state.enables, source->state.enables, mask);
    if (hasDefaults(destination)) refreshDerivedState(destination, mask, Caller::AnyThread);
    return true;
}

void applyCopiedWindowGroups(GlContext* ctx) {
    if (const GLbitfield groups = std::exchange(ctx->copiedWindowGroups, 0)) refreshWindowMapping(ctx, groups);
}

bool prepareFirstBinding(GlContext* ctx) { return allocateFullEntry(ctx, ctx->attribStack.initial); }

void finishFirstBinding(GlContext* ctx) {
    storeGroups(ctx, ctx->attribStack.initial, sourceOf(ctx), GL_ALL_ATTRIB_BITS);
    GlAttribStackEntry*& received = ctx->attribStack.received;
    if (!received) return;
    loadGroups(ctx, sourceOf(*received), received->mask);
    refreshDerivedState(ctx, GL_ALL_ATTRIB_BITS, Caller::OwnThread);
    freeSavedAttribs(ctx, received);
}

}  // namespace sarne
