// The context's texture state: its life, the bindings, and whether a texture can be drawn with.
#pragma once

#include "gl_state.h"
#include "texture_object.h"

namespace sarne {

constexpr GlTexParamBlock kDefaultTexParams{{GL_REPEAT, GL_REPEAT, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, {}}, 0, 1};

// Between GlTexParams and an object, in either direction.
template <class To, class From>
void copySamplingParams(To& to, const From& from) {
    to.wrapS = from.wrapS;
    to.wrapT = from.wrapT;
    to.minFilter = from.minFilter;
    to.magFilter = from.magFilter;
    to.borderColor = from.borderColor;
}

constexpr bool isProxyTarget(GLenum target) { return target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D; }

// An object that is also bound in another context may be in use on another thread, so it is not to be changed.
inline bool isBoundElsewhere(const GlTextureObject* obj) { return obj->refCount > 2; }

// At context creation: the texture manager, the name space and the default objects. False without memory.
bool __glInitTextures(GlContext* ctx);
void __glSetTextureDefaults(GlContext* ctx);

// Accepts a zeroed or half-built state.
void __glFreeTextures(GlContext* ctx);

// Drops the context's own texture names and adopts the giver's.
void __glShareTexNames(GlContext* ctx, GlContext* giver);

// Drops a reference to a GlTextureObject and destroys it with the last; the name space's release procedure.
void __glReleaseTextureObject(GlContext* ctx, void* object);

// Null for an unknown target; only the bound object exists for a proxy target.
GlTexParamBlock* __glGetTexParamBlock(GlContext* ctx, GLenum target);
GlTextureObject* __glGetBoundTexture(GlContext* ctx, GLenum target);

// Creates the object on the first binding of a name. After an error, which it records, the old binding stays.
bool __glBindTextureName(GlContext* ctx, int32_t targetIndex, GLuint name);

// Gives the object the block's wrap modes, filters and border colour.
void applyTexParams(GlContext* ctx, GlTextureObject* obj, const GlTexParamBlock& block);

// Whether the levels, the palette and the environment mode allow drawing with the object.
bool __glCheckTextureComplete(GlContext* ctx, const GlTextureObject* obj);

// Whether every level that the minification filter reads has texels.
bool __glHasNeededLevels(GlContext* ctx, const GlTextureObject* obj);

}  // namespace sarne
