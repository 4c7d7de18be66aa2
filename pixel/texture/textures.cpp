// The life of a context's texture state, and the binding of objects to targets.
#include "pixel/texture/textures.h"

#include <initializer_list>

#include "chip/texture_manager.h"
#include "core/command.h"
#include "core/memory.h"
#include "core/names.h"
#include "device.h"

namespace sarne {
namespace {

// Each target has a working copy of its bound object's sampling parameters in the context, and the
// code here keeps the two in step. Binding copies the object's values into the block, catching up
// repeats that when the object's change count has moved, and unbinding writes the block back. A
// named object holds a reference for its binding, while the default objects, named 0, live until
// the context is freed. __glInitTextures must come before any binding, because binding first
// unbinds the old object.
constexpr GlNameSpaceKind kTextureKind{nullptr, __glReleaseTextureObject};

// Creates the object if the name has none. The result carries a reference for the binding.
GlTextureObject* lockOrCreate(GlContext* ctx, GLuint name, int32_t targetIndex) {
    GlNameSpace* names = ctx->textures.texNameSpace;
    if (auto* obj = static_cast<GlTextureObject*>(__glLockName(ctx, names, name))) {
        if (obj->targetIndex == targetIndex) return obj;
        // A name stays with the target it was created for, so the reference that the lookup took
        // is given back before the error.
        __glUnlockName(ctx, names, obj);
        __glSetError(GL_INVALID_OPERATION);
        return nullptr;
    }

    GlTextureObject* obj = ctx->textures.createObject(ctx, name, targetIndex);
    if (obj && __glBindName(ctx, names, name, obj)) {
        // This reference is the binding's, for unbind to give back. The name space gives up its
        // own through the procedure in kTextureKind.
        addReference(obj);
        return obj;
    }
    // The object never entered the name space, so it is destroyed directly instead of through its
    // reference count.
    if (obj) obj->destroy(ctx, obj);
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
}

// The object takes its parameters back from the working copy, unless another context has changed them since.
void unbind(GlContext* ctx, int32_t targetIndex) {
    GlTextures& textures = ctx->textures;
    GlTextureObject* obj = textures.boundTextures[targetIndex];
    const GlTexParamBlock& block = ctx->state.texture.texParams[targetIndex];
    // Before the write-back: if the object is ahead, the block takes its values, applyTexParams
    // finds the two equal, and stale values cannot undo the other context's change.
    catchUpWithBoundTexture(ctx, targetIndex);
    applyTexParams(ctx, obj, block);

    // A buffer lock may come before the next validation, and by then the object may be gone.
    if (textures.currentTexture == obj) {
        textures.currentTexture = nullptr;
        textures.texturingActive = false;
    }
    // Last, because the object may go with this reference. Default objects took none when they
    // were bound.
    if (obj->name != 0) __glUnlockName(ctx, textures.texNameSpace, obj);
}

void dropNameSpace(GlContext* ctx) {
    GlNameSpace*& names = ctx->textures.texNameSpace;
    if (names && dropReference(&names->refCount)) __glFreeNameSpace(ctx, names);
    names = nullptr;
}

}  // namespace

bool __glInitTextures(GlContext* ctx) {
    GlTextures& textures = ctx->textures;
    if (!gDevice->initTextures(ctx)) return false;
    ctx->limits.textureTargets = kTexTargetCount;
    // Sizes halve from level to level down to 1, so 10 levels allow 1 << 9 = 512 texels.
    ctx->limits.maxTextureSize = 1 << (ctx->limits.maxTextureLevels - 1);

    if (!allocateArray(ctx, ctx->state.texture.texEnv, ctx->limits.textureEnvs)) return false;
    if (!textures.texNameSpace) textures.texNameSpace = __glNewNameSpace(ctx, &kTextureKind);
    if (!textures.texNameSpace) return false;

    for (int32_t target = 0; target < kTexTargetCount; ++target) {
        textures.boundTextures[target] = textures.defaultTextures[target] = textures.createObject(ctx, 0, target);
        if (!textures.defaultTextures[target]) return false;
        textures.seenChanges[target] = textures.defaultTextures[target]->changes;
        ctx->state.texture.texParams[target] = kDefaultTexParams;
    }
    return true;
}

void __glSetTextureDefaults(GlContext* ctx) {
    GlTextureAttribs& attribs = ctx->state.texture;
    ctx->state.current.texCoord.w = 1;
    for (int32_t i = 0; i < ctx->limits.textureEnvs; ++i) attribs.texEnv[i].mode = GL_MODULATE;
    for (GlTexParamBlock& block : attribs.texParams) block = kDefaultTexParams;

    for (GlTexGen& gen : attribs.texGen) gen = {GL_EYE_LINEAR, {}, {}};
    // S takes x and T takes y, as planes (1, 0, 0, 0) and (0, 1, 0, 0); the other coordinates keep
    // zero planes.
    attribs.texGen[kCoordS].eyePlane.x = attribs.texGen[kCoordS].objectPlane.x = 1;
    attribs.texGen[kCoordT].eyePlane.y = attribs.texGen[kCoordT].objectPlane.y = 1;
}

void __glFreeTextures(GlContext* ctx) {
    GlTextures& textures = ctx->textures;
    for (int32_t target = 0; target < kTexTargetCount && textures.defaultTextures[target]; ++target) {
        // The default object may be the bound one, so unbind comes before its release. Unbinding
        // also needs the name space, which is dropped after the loop.
        unbind(ctx, target);
        __glReleaseTextureObject(ctx, textures.defaultTextures[target]);
        textures.boundTextures[target] = textures.defaultTextures[target] = nullptr;
    }
    dropNameSpace(ctx);
    if (textures.manager) textures.manager->release(ctx);
    freeAndClear(ctx, ctx->state.texture.texEnv);
}

void __glShareTexNames(GlContext* ctx, GlContext* giver) {
    GlNameSpace* names = giver->textures.texNameSpace;
    addReference(&names->refCount);  // first, because the two may share it already
    dropNameSpace(ctx);
    ctx->textures.texNameSpace = names;
}

void __glReleaseTextureObject(GlContext* ctx, void* object) {
    auto* obj = static_cast<GlTextureObject*>(object);
    if (dropReference(obj)) obj->destroy(ctx, obj);
}

GlTexParamBlock* __glGetTexParamBlock(GlContext* ctx, GLenum target) {
    if (!isOneOf(target, GL_TEXTURE_1D, GL_TEXTURE_2D)) return nullptr;
    const TexTargetIndex index = target == GL_TEXTURE_1D ? kTarget1D : kTarget2D;
    // Callers that change one field must start from current values, or the rest would go back into
    // the object stale.
    if (catchUpWithBoundTexture(ctx, index)) markDirty(ctx, kDirtyGeneral);
    return &ctx->state.texture.texParams[index];
}

GlTextureObject* __glGetBoundTexture(GlContext* ctx, GLenum target) {
    GlTextureObject** bound = ctx->textures.boundTextures;
    switch (target) {
    case GL_TEXTURE_1D: return bound[kTarget1D];
    case GL_TEXTURE_2D: return bound[kTarget2D];
    case GL_PROXY_TEXTURE_1D: return bound[kTargetProxy1D];
    case GL_PROXY_TEXTURE_2D: return bound[kTargetProxy2D];
    default: return nullptr;
    }
}

bool __glBindTextureName(GlContext* ctx, int32_t targetIndex, GLuint name) {
    GlTextureObject* obj =
        name == 0 ? ctx->textures.defaultTextures[targetIndex] : lockOrCreate(ctx, name, targetIndex);
    if (!obj) return false;
    // Only after the new object is held: if it is the same one, its count cannot reach zero in
    // between.
    unbind(ctx, targetIndex);
    ctx->textures.boundTextures[targetIndex] = obj;
    // Read after unbind, whose write-back can raise the count of this same object.
    ctx->textures.seenChanges[targetIndex] = obj->changes;

    GlTexParamBlock& block = ctx->state.texture.texParams[targetIndex];
    copySamplingParams(block.params, *obj);
    block.name = obj->name;
    block.priority = obj->priority;
    return true;
}

bool catchUpWithBoundTexture(GlContext* ctx, int32_t targetIndex) {
    const GlTextureObject* obj = ctx->textures.boundTextures[targetIndex];
    uint32_t& seen = ctx->textures.seenChanges[targetIndex];
    if (obj->changes == seen) return false;
    GlTexParamBlock& block = ctx->state.texture.texParams[targetIndex];
    copySamplingParams(block.params, *obj);
    block.priority = obj->priority;
    seen = obj->changes;
    return true;
}

void refreshCopiedTexParams(const GlContext* ctx, GlTexParamBlock* copies) {
    for (const TexTargetIndex target : {kTarget1D, kTarget2D}) {
        const GlTextureObject* obj = ctx->textures.boundTextures[target];
        // seenChanges stays as it is, so the context itself still notices the change later and
        // validates.
        if (obj->changes == ctx->textures.seenChanges[target]) continue;
        copySamplingParams(copies[target].params, *obj);
        copies[target].priority = obj->priority;
    }
}

void applyTexParams(GlContext* ctx, GlTextureObject* obj, const GlTexParamBlock& block) {
    const GlTexParams& params = block.params;
    // Without this return, each plain rebinding would count as a change and make other contexts
    // validate again.
    if (sameSamplingParams(*obj, params) && obj->priority == block.priority) return;
    const bool newFilter = obj->minFilter != params.minFilter;
    copySamplingParams(*obj, params);
    obj->priority = block.priority;
    noteTextureChange(obj);
    if (newFilter) obj->minFilterChanged(ctx, obj);
}

}  // namespace sarne
