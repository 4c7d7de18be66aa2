// Saving and restoring attribute groups: what glPushAttrib, glPopAttrib and DrvCopyContext have in common.
#pragma once

#include "context.h"

namespace sarne {

// What the numbers in a GlState are measured in. A saved state may return to a window of another height, or go to a
// context of another pixel format.
struct StateUnits {
    GlColor colorMax;
    float depthMax;
    bool depthMirrored;
    float bottom;  // the window y of the bottom edge
    int32_t yStep;
};

// A saved state. Its lights, clip planes and texture environments are private copies, which exist only while the
// groups that own them are saved.
struct GlAttribStackEntry {
    GLbitfield mask;
    GlState state;
    StateUnits units;
};

// Saves the groups of `mask`, and the enables whatever the mask. False, with nothing saved, when memory is short.
[[nodiscard]] bool saveAttribs(GlContext* ctx, GlAttribStackEntry* entry, GLbitfield mask);
// Brings the saved groups and their enable bits back, and with them everything that is derived from them.
void restoreAttribs(GlContext* ctx, const GlAttribStackEntry& entry);
// Frees the private copies, which leaves the entry empty, or the entry as well.
void discardSavedAttribs(GlContext* ctx, GlAttribStackEntry* entry);
void freeSavedAttribs(GlContext* ctx, GlAttribStackEntry*& entry);

// `ops.copyAttribs`. Fails only for lack of memory, and only into a context that has never been current. It may run on
// any thread, and so leaves what the copied groups mean for the destination's window to applyCopiedWindowGroups.
bool __glCopyAttribGroups(GlContext* destination, const GlContext* source, GLbitfield mask);
// The first step of validation: the scissor box, depth range and viewport of copied groups, mapped to the window.
void applyCopiedWindowGroups(GlContext* ctx);

// Allocates what finishFirstBinding needs, so that it cannot fail.
[[nodiscard]] bool prepareFirstBinding(GlContext* ctx);

inline float windowBottom(const GlContext* ctx) {
    return ctx->window.biasYf + (ctx->yInverted ? ctx->drawableInfo.height - ctx->window.epsilon : 0);
}

// Visits the colours of the lighting group that are kept in buffer units.
template <class Visit>
void forEachScaledLightingColor(GlLightingAttribs& lighting, int lightCount, Visit visit) {
    visit(lighting.modelAmbient);
    visit(lighting.front.emission);
    visit(lighting.back.emission);
    for (int i = 0; i < lightCount; ++i) {
        visit(lighting.lights[i].ambient);
        visit(lighting.lights[i].diffuse);
        visit(lighting.lights[i].specular);
    }
}

}  // namespace sarne
