// The context's texture state: its life, the bindings, and whether a texture can be drawn with.
//
// Contexts that share names share the objects, and any of them may load, copy or set parameters on one that others
// have bound too. Each such change counts in the object's `changes`, and each context keeps, for each target, the count
// of the bound object that it last caught up with. A context that finds the object ahead, at its next validation or
// drawing command or when it reads or writes the target's parameter block, takes the object's parameters into its block
// and validates again, which chooses anew everything derived from the texture: procedures, spanlet chains, generated
// code, and the chip's register words (chip/texture_words.cpp keeps the count it computed them from). Only the object
// is written across contexts, and, as the README says, no thread changes a texture while another draws with it, so no
// lock is needed.
#pragma once

#include <cstring>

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

// Bit for bit, so that a colour that compares unequal to itself is no change either.
template <class A, class B>
bool sameSamplingParams(const A& a, const B& b) {
    return a.wrapS == b.wrapS && a.wrapT == b.wrapT && a.minFilter == b.minFilter && a.magFilter == b.magFilter &&
           std::memcmp(&a.borderColor, &b.borderColor, sizeof a.borderColor) == 0;
}

constexpr bool isProxyTarget(GLenum target) { return target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D; }

// After a change to the object's levels, parameters or palette.
inline void noteTextureChange(GlTextureObject* obj) { ++obj->changes; }

// When the object bound to the target has changed since the context last looked, its parameter block takes the
// object's parameters, and the answer is true: what the context has validated with the object is out of date.
bool catchUpWithBoundTexture(GlContext* ctx, int32_t targetIndex);

// The same for copies of the context's parameter blocks. It writes nothing of the context, which may be current on
// another thread.
void refreshCopiedTexParams(const GlContext* ctx, GlTexParamBlock* copies);

// At context creation: the texture manager, the name space and the default objects. False without memory.
bool __glInitTextures(GlContext* ctx);
void __glSetTextureDefaults(GlContext* ctx);

// Accepts a zeroed or half-built state.
void __glFreeTextures(GlContext* ctx);

// Drops the context's own texture names and adopts the giver's.
void __glShareTexNames(GlContext* ctx, GlContext* giver);

// Drops a reference to a GlTextureObject and destroys it with the last; the name space's release procedure.
void __glReleaseTextureObject(GlContext* ctx, void* object);

// Null for an unknown target; only the bound object exists for a proxy target. The block has caught up with the object.
GlTexParamBlock* __glGetTexParamBlock(GlContext* ctx, GLenum target);
GlTextureObject* __glGetBoundTexture(GlContext* ctx, GLenum target);

// Creates the object on the first binding of a name. After an error, which it records, the old binding stays.
bool __glBindTextureName(GlContext* ctx, int32_t targetIndex, GLuint name);

// Gives the object the block's wrap modes, filters, border colour and priority, and counts that as a change if it is
// one.
void applyTexParams(GlContext* ctx, GlTextureObject* obj, const GlTexParamBlock& block);

// Whether the levels, the palette and the environment mode allow drawing with the object.
bool __glCheckTextureComplete(GlContext* ctx, const GlTextureObject* obj);

// Whether every level that the minification filter reads has texels.
bool __glHasNeededLevels(GlContext* ctx, const GlTextureObject* obj);

}  // namespace sarne
