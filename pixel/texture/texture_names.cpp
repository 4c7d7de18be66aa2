// The commands that reserve, bind, rank and delete texture names.
#include "core/color_convert.h"
#include "core/names.h"
#include "pixel/prologue.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// A name's object, if it has one, kept alive for a scope.
class LockedTexture {
public:
    LockedTexture(GlContext* ctx, GLuint name)
        : ctx_(ctx),
          obj_(name ? static_cast<GlTextureObject*>(__glLockName(ctx, ctx->textures.texNameSpace, name)) : nullptr) {}
    ~LockedTexture() {
        if (obj_) __glUnlockName(ctx_, ctx_->textures.texNameSpace, obj_);
    }
    LockedTexture(const LockedTexture&) = delete;

    GlTextureObject* get() const { return obj_; }

private:
    GlContext* ctx_;
    GlTextureObject* obj_;
};

// Whether a command on an array of names has anything to do; errors are recorded.
bool beginNameArrayCommand(GlContext* ctx, GLsizei count, const GLuint* names) {
    if (rejectInsideBegin(ctx)) return false;
    if (count < 0) __glSetError(GL_INVALID_VALUE);
    return count > 0 && names;
}

void unbindName(GlContext* ctx, GLuint name) {
    for (int32_t target = 0; target < kTexTargetCount; ++target) {
        if (ctx->textures.boundTextures[target]->name != name) continue;
        __glBindTextureName(ctx, target, 0);
        markDirty(ctx, kDirtyGeneral);
    }
}

}  // namespace

void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    GlContext* ctx = currentContext();
    if (beginNameArrayCommand(ctx, n, textures)) __glGenNameArray(ctx, ctx->textures.texNameSpace, n, textures);
}

// Consecutive names are deleted together, which spares the name space a split for each.
void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    GlContext* ctx = currentContext();
    if (!beginNameArrayCommand(ctx, n, textures)) return;
    flushVertexCache(ctx);

    GLuint first = 0, count = 0;
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint name = textures[i];
        if (name == 0) continue;
        unbindName(ctx, name);
        if (name != first + count) {
            __glDeleteNames(ctx, ctx->textures.texNameSpace, first, count);
            first = name;
            count = 0;
        }
        ++count;
    }
    __glDeleteNames(ctx, ctx->textures.texNameSpace, first, count);
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    GlContext* ctx = currentContext();
    if (!beginImageCommand(ctx)) return;
    if (!isOneOf(target, GL_TEXTURE_1D, GL_TEXTURE_2D)) return __glSetError(GL_INVALID_ENUM);
    __glBindTextureName(ctx, target == GL_TEXTURE_1D ? kTarget1D : kTarget2D, texture);
    markDirty(ctx, kDirtyGeneral);
}

void GLAPIENTRY glPrioritizeTextures(GLsizei n, const GLuint* textures, const GLclampf* priorities) {
    GlContext* ctx = currentContext();
    if (!beginNameArrayCommand(ctx, n, textures)) return;
    flushVertexCache(ctx);
    for (GLsizei i = 0; i < n; ++i) {
        const LockedTexture locked(ctx, textures[i]);
        GlTextureObject* obj = locked.get();
        if (!obj) continue;
        // A change that other contexts which have the object bound must see.
        const float priority = clampFromZero(priorities[i], 1.0f);
        if (obj->priority != priority) noteTextureChange(obj);
        obj->priority = priority;
        if (ctx->textures.boundTextures[obj->targetIndex] == obj) {
            ctx->state.texture.texParams[obj->targetIndex].priority = obj->priority;
        }
    }
}

// Video memory is a cache that refills itself, so every texture that can be drawn with counts as resident.
GLboolean GLAPIENTRY glAreTexturesResident(GLsizei n, const GLuint* textures, GLboolean* residences) {
    GlContext* ctx = currentContext();
    if (!beginNameArrayCommand(ctx, n, textures)) return GL_FALSE;
    GLboolean all = GL_TRUE;
    for (GLsizei i = 0; i < n; ++i) {
        const LockedTexture locked(ctx, textures[i]);
        if (!locked.get()) {
            __glSetError(GL_INVALID_VALUE);
            return GL_FALSE;
        }
        residences[i] = __glCheckTextureComplete(ctx, locked.get()) && __glHasNeededLevels(ctx, locked.get());
        all &= residences[i];
    }
    return all;
}

GLboolean GLAPIENTRY glIsTexture(GLuint texture) {
    GlContext* ctx = currentContext();
    return !rejectInsideBegin(ctx) && LockedTexture(ctx, texture).get();
}

}  // namespace sarne
