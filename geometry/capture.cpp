// Which of the current attributes a vertex needs.
#include "geometry/capture.h"

#include "geometry/texgen.h"

namespace sarne {

uint32_t neededAttribs(const GlContext* ctx) {
    if (ctx->renderMode == GL_FEEDBACK) return kAttribAll;

    // A lit vertex needs no colour: with colour material, it reaches the material when it is set.
    const GlState& state = ctx->state;
    uint32_t attribs = state.enabled(kEnableLighting) ? kAttribNormal : kAttribColor;
    if (state.enabled(kEnableCullVertex)) attribs |= kAttribNormal;
    if (ctx->textures.texturingActive) {
        attribs |= kAttribTexCoord;
        if (usesSphereMap(state)) attribs |= kAttribNormal;
    }
    return attribs;
}

GlVertexProc chooseCaptureProc(const GlContext* ctx) {
    // Only the cull-vertex test wants normal and colour without a texture, and assembly does not make that test.
    static constexpr GlVertexProc kRgba[] = {
        nullptr,
        __glCaptureNormal,
        __glCaptureColor,
        __glCaptureColor,
        __glCaptureTexCoord,
        __glCaptureNormalTexCoord,
        __glCaptureColorTexCoord,
        __glCaptureNormalColorTexCoord,
    };
    static constexpr GlVertexProc kIndex[] = {
        nullptr,
        __glCaptureNormal,
        __glCaptureIndex,
        __glCaptureIndex,
        __glCaptureTexCoord,
        __glCaptureNormalTexCoord,
        __glCaptureIndexTexCoord,
        __glCaptureNormalIndexTexCoord,
    };
    return (ctx->format.rgbaMode ? kRgba : kIndex)[neededAttribs(ctx)];
}

}  // namespace sarne
