// The texture queries: environment, coordinate generation, parameters, levels and images.

#include "core/command.h"
#include "core/get_convert.h"
#include "pixel/image_format.h"
#include "pixel/image_layout.h"
#include "pixel/texture/tex_image.h"
#include "pixel/texture/textures.h"

namespace sarne {
namespace {

// Both the target and the name are checked, and either failing gives GL_INVALID_ENUM with params
// untouched. The mode is an enumerant and goes out as an integer, while the colour is kept in
// buffer units and needs the context to convert it back.
template <class T>
void getTexEnv(GLenum target, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (target != GL_TEXTURE_ENV) return __glSetError(GL_INVALID_ENUM);
    const GlTexEnvState& env = *ctx->state.texture.texEnv;
    const Answer<T> answer{ctx, params};
    switch (pname) {
    case GL_TEXTURE_ENV_MODE: return answer.integer(env.mode);
    case GL_TEXTURE_ENV_COLOR: return answer.bufferColor(env.color);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

template <class T>
void getTexGen(GLenum coord, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    // The four coordinate names are consecutive, so GL_R, for example, gives index 2 in texGen.
    if (!inRange(coord, GL_S, GL_Q)) return __glSetError(GL_INVALID_ENUM);
    const GlTexGen& gen = ctx->state.texture.texGen[coord - GL_S];
    const Answer<T> answer{ctx, params};
    switch (pname) {
    case GL_TEXTURE_GEN_MODE: return answer.integer(gen.mode);
    case GL_OBJECT_PLANE: return answer.reals(gen.objectPlane.data(), 4);
    case GL_EYE_PLANE: return answer.reals(gen.eyePlane.data(), 4);
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

template <class T>
void getTexParameter(GLenum target, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GlTexParamBlock* block = __glGetTexParamBlock(ctx, target);
    // No block means that the target isn't one with parameters.
    if (!block) return __glSetError(GL_INVALID_ENUM);
    const Answer<T> answer{ctx, params};
    switch (pname) {
    case GL_TEXTURE_WRAP_S: return answer.integer(block->params.wrapS);
    case GL_TEXTURE_WRAP_T: return answer.integer(block->params.wrapT);
    case GL_TEXTURE_MIN_FILTER: return answer.integer(block->params.minFilter);
    case GL_TEXTURE_MAG_FILTER: return answer.integer(block->params.magFilter);
    // The border colour is stored as plain components, unlike the environment's colour, which is
    // in buffer units.
    case GL_TEXTURE_BORDER_COLOR: return answer.components(block->params.borderColor.data(), 4);
    case GL_TEXTURE_PRIORITY: return answer.real(block->priority);
    case GL_TEXTURE_RESIDENT: {
        // The same answer as glAreTexturesResident's, for which video memory is a cache that refills itself.
        const GlTextureObject* obj = __glGetBoundTexture(ctx, target);
        // Completeness is tested first, and the levels are looked at only if it holds. The bool
        // goes out as 0 or 1.
        return answer.integer(__glCheckTextureComplete(ctx, obj) && __glHasNeededLevels(ctx, obj));
    }
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

// The object that a target stands for, or null after an error.
GlTextureObject* textureWithLevel(GlContext* ctx, GLenum target, GLint level) {
    GlTextureObject* texture = __glGetBoundTexture(ctx, target);
    // The level is checked here so that callers can index levels with it directly. With 12 levels
    // allowed, 0 to 11 pass.
    if (texture && level >= 0 && level < ctx->limits.maxTextureLevels) return texture;
    // A missing texture means a bad target, and otherwise the level was at fault. The error is
    // already set when null is returned, so callers just return.
    __glSetError(texture ? GL_INVALID_VALUE : GL_INVALID_ENUM);
    return nullptr;
}

// A 1-D level is stored with border rows above and below it, which the application never sees.
GLint imageHeight(const GlTextureObject* texture, const GlTexLevel& level) {
    // A 1-D level with a border of 1 is stored 3 rows high and reported as 3 - 2 * 1 = 1. A 2-D
    // height is reported with its border.
    return texture->dims == 1 ? level.height - 2 * level.border : level.height;
}

// Each stored texel of a colour-index level is one index; other levels have none.
GLint indexBits(const GlTexLevel& level) {
    // The storage format may be null, and the size is then 0.
    return level.baseFormat == GL_COLOR_INDEX && level.storageFormat ? level.storageFormat->texelBits : 0;
}

// Answers from the description of the level, without touching its texels. textureWithLevel has
// checked the number before it is used as an index.
template <class T>
void getTexLevelParameter(GLenum target, GLint levelNumber, GLenum pname, T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const GlTextureObject* texture = textureWithLevel(ctx, target, levelNumber);
    if (!texture) return;
    const GlTexLevel& level = *texture->levels[levelNumber];
    const Answer<T> answer{ctx, params};
    switch (pname) {
    case GL_TEXTURE_WIDTH: return answer.integer(level.width);
    case GL_TEXTURE_HEIGHT: return answer.integer(imageHeight(texture, level));
    // GL_TEXTURE_COMPONENTS has the same value as GL_TEXTURE_INTERNAL_FORMAT, so this case answers
    // both names.
    case GL_TEXTURE_COMPONENTS: return answer.integer(level.internalFormat);
    case GL_TEXTURE_BORDER: return answer.integer(level.border);
    case GL_TEXTURE_RED_SIZE: return answer.integer(level.bits.redBits);
    case GL_TEXTURE_GREEN_SIZE: return answer.integer(level.bits.greenBits);
    case GL_TEXTURE_BLUE_SIZE: return answer.integer(level.bits.blueBits);
    case GL_TEXTURE_ALPHA_SIZE: return answer.integer(level.bits.alphaBits);
    case GL_TEXTURE_LUMINANCE_SIZE: return answer.integer(level.bits.luminanceBits);
    case GL_TEXTURE_INTENSITY_SIZE: return answer.integer(level.bits.intensityBits);
    // Worked out from the storage format, whereas the sizes above are read from the level's own
    // record.
    case GL_TEXTURE_INDEX_SIZE_EXT: return answer.integer(indexBits(level));
    default: return __glSetError(GL_INVALID_ENUM);
    }
}

}  // namespace

void GLAPIENTRY glGetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) { getTexEnv(target, pname, params); }
void GLAPIENTRY glGetTexEnviv(GLenum target, GLenum pname, GLint* params) { getTexEnv(target, pname, params); }

void GLAPIENTRY glGetTexGendv(GLenum coord, GLenum pname, GLdouble* params) { getTexGen(coord, pname, params); }
void GLAPIENTRY glGetTexGenfv(GLenum coord, GLenum pname, GLfloat* params) { getTexGen(coord, pname, params); }
void GLAPIENTRY glGetTexGeniv(GLenum coord, GLenum pname, GLint* params) { getTexGen(coord, pname, params); }

void GLAPIENTRY glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) {
    getTexParameter(target, pname, params);
}

void GLAPIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint* params) {
    getTexParameter(target, pname, params);
}

void GLAPIENTRY glGetTexLevelParameterfv(GLenum target, GLint level, GLenum pname, GLfloat* params) {
    getTexLevelParameter(target, level, pname, params);
}

void GLAPIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
    getTexLevelParameter(target, level, pname, params);
}

// Checks the target, level, format and type in that order, and the first failure decides the
// error. Then it describes the application's memory as the destination and the stored level as the
// source, and has the context's procedure copy between them.
void GLAPIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!isOneOf(target, GL_TEXTURE_1D, GL_TEXTURE_2D)) return __glSetError(GL_INVALID_ENUM);
    GlTextureObject* texture = textureWithLevel(ctx, target, level);
    if (!texture) return;
    // Must precede the type check, which is then asked about colour formats alone.
    if (!isColorFormat(format)) return __glSetError(GL_INVALID_ENUM);
    // Any value but zero is the error to raise, so the check itself picks the code.
    if (GLenum error = checkPixelType(format, type)) return __glSetError(error);

    const GlTexLevel& image = *texture->levels[level];
    const GLint height = imageHeight(texture, image);
    // A level without an image is no error: the call returns and pixels stays untouched.
    if (!image.texels || image.width == 0 || height == 0) return;
    validateIfNeeded(ctx);  // for the pixel transfer
    GlPixelSpan span{};
    // Uses the height without a 1-D level's border rows, so the application receives one row for
    // such a texture and not the three that a border of 1 makes.
    __glDescribePackImage(ctx, &span, image.width, height, format, type, pixels);
    __glDescribeTexLevelSource(ctx, &span, texture, level);
    // Both sides must be described before their layouts are computed, and the copy relies on both
    // layouts.
    __glComputeDstImageLayout(&span);
    __glComputeSrcImageLayout(&span);
    // The pixel transfer applies here, unlike in glGetPolygonStipple, which is why the state is
    // validated above.
    ctx->procs.pixelsFromStorage(ctx, texture, &span, /*applyTransfer=*/true);
}

}  // namespace sarne
