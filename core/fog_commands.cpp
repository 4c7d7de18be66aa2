// glFog. The float and the integer forms are one template: they differ only in how a value converts.
#include "core/fog_commands.h"

#include "core/color_convert.h"
#include "core/command.h"
#include "core/param_counts.h"

namespace sarne {
namespace {

// Stores fog parameters and keeps the values derived from them in step. All four commands end in
// setFog; the scalar ones first make sure that the name takes a single value. The colour is stored
// in buffer units and deriveFogColors computes its other forms from that, so it has to run after
// the colour is stored.
void setFogColor(GlContext* ctx, const GLfloat* color) { __glScaleClampColor(ctx, &ctx->state.fog.color, color); }
void setFogColor(GlContext* ctx, const GLint* color) { __glScaleClampIntColor(ctx, &ctx->state.fog.color, color); }

void setFogIndex(GlContext* ctx, int64_t index) {
    // Keeps the low bits that an index has in this format: with 8 bits, 300 becomes 44 and -1
    // becomes 255.
    const int64_t wrapped = index & ((int64_t{1} << ctx->format.indexBits()) - 1);
    ctx->state.fog.index = static_cast<float>(wrapped);
    ctx->state.fog.indexByte = static_cast<uint8_t>(wrapped);
}

template <class T>
void setFog(GLenum pname, const T* params) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    flushVertexCache(ctx);
    GlFogState& fog = ctx->state.fog;
    switch (pname) {
    case GL_FOG_COLOR:
        setFogColor(ctx, params);
        deriveFogColors(ctx);
        break;
    case GL_FOG_DENSITY:
        // Written as a negated comparison so that NaN is refused along with negative densities.
        if (!(*params >= 0)) return __glSetError(GL_INVALID_VALUE);
        fog.density = *params;
        break;
    case GL_FOG_START: fog.start = *params; break;
    case GL_FOG_END: fog.end = *params; break;
    case GL_FOG_INDEX: setFogIndex(ctx, truncToInt64(*params)); break;
    case GL_FOG_MODE: {
        // Going through float loses nothing for the valid modes, which are small enough to be held
        // exactly.
        const GLenum mode = truncToInt(static_cast<float>(*params));
        if (!isOneOf(mode, GL_EXP, GL_EXP2, GL_LINEAR)) return __glSetError(GL_INVALID_ENUM);
        fog.mode = mode;
        break;
    }
    default: return __glSetError(GL_INVALID_ENUM);
    }
    // Recomputed after any accepted parameter, so a switch to GL_LINEAR picks up a start and end
    // set under another mode. A start of 10 and an end of 60 give 0.02; equal ones give 0 and
    // avoid a division by zero.
    if (fog.mode == GL_LINEAR) fog.invRange = fog.start == fog.end ? 0 : 1 / (fog.end - fog.start);
    markDirty(ctx, kDirtyGeneral);
}

template <class T>
void setFogScalar(GLenum pname, T param) {
    // setFog would read four values for GL_FOG_COLOR, and only one exists behind `&param`.
    if (__glCountFogfParams(pname) != 1) return __glSetError(GL_INVALID_ENUM);
    setFog(pname, &param);
}

}  // namespace

void deriveFogColors(GlContext* ctx) {
    GlFogState& fog = ctx->state.fog;
    const GlColorBuffer& front = ctx->frontBuffer;
    const float bufferMax[] = {front.redScale, front.greenScale, front.blueScale};
    const GlColor inverse = inverseChannelMaxima(ctx);
    for (int channel = 0; channel < 3; ++channel) {
        // Dividing out the channel maximum gives a fraction of full intensity, which is then
        // scaled to the front buffer and to bytes. A fraction of 0.5 gives 127.5, cut to the byte
        // 127. Alpha is not derived.
        const float unit = roundToFloat(fog.color[channel] * inverse[channel]);
        fog.bufferColor[channel] = unit * bufferMax[channel];
        fog.colorBytes[channel] = truncToInt(unit * 255);
    }
}

void GLAPIENTRY glFogfv(GLenum pname, const GLfloat* params) { setFog(pname, params); }
void GLAPIENTRY glFogiv(GLenum pname, const GLint* params) { setFog(pname, params); }
void GLAPIENTRY glFogf(GLenum pname, GLfloat param) { setFogScalar(pname, param); }
void GLAPIENTRY glFogi(GLenum pname, GLint param) { setFogScalar(pname, param); }

}  // namespace sarne
