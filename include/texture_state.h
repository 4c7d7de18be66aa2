// The context's texture objects. Their parameters as the application sees them are in `GlState`.
#pragma once

#include "base.h"
#include "gl_state.h"
#include "texture_object.h"

namespace sarne {

struct GlHwTextureManager;
struct GlNameSpace;

struct GlTextures {
    GlHwTextureManager* manager;
    GlTextureObject* boundTextures[kTexTargetCount];
    uint32_t seenChanges[kTexTargetCount];  // the `changes` of each bound object that the context last caught up with
    GlTextureObject* defaultTextures[kTexTargetCount];  // name 0; never in the name space
    GlTextureObject* currentTexture;                    // the complete, enabled texture that drawing uses, or null
    bool texturingActive;                               // there is a current texture
    GlTexEnvProc envProc;       // combines its texels; kept here, because another context may combine them differently
    GlNameSpace* texNameSpace;  // shared between contexts that share lists
    GlTextureObject* (*createObject)(GlContext* ctx, GLuint name, int32_t targetIndex);  // null without memory
};

}  // namespace sarne
