// Asking DirectDraw which parts of a window are visible. That happens when a surface is locked, and only if the system
// reports a change or the scissor box has been set.
#include "core/command.h"
#include "icd/clip_rects.h"
#include "icd/drawables.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/process.h"
#include "icd/surfaces.h"

namespace sarne {
namespace {

// Nothing is drawn without a clip list, so a context that wanted to draw must be told.
bool outOfMemory() {
    if (isRealContext(currentContext())) __glSetError(GL_OUT_OF_MEMORY);
    return false;
}

bool reserveRegion(GlDrawable* drawable, DWORD bytes) {
    if (bytes <= drawable->clipRegionBytes) return true;
    auto* region = static_cast<RGNDATA*>(__wglAlloc(bytes));
    if (!region) return outOfMemory();
    __wglFree(drawable->clipRegion);
    drawable->clipRegion = region;
    drawable->clipRegionBytes = bytes;
    return true;
}

bool fetchClipList(GlDrawable* drawable, IDirectDrawClipper* clipper) {
    const GlRect& client = drawable->screenRect;
    RECT area{client.left, client.top, client.right, client.bottom};
    DWORD bytes = 0;
    if (!succeeds("DDraw: UpdateClipList: GetClipList (1)", clipper->GetClipList(&area, nullptr, &bytes))) return false;
    if (bytes == 0) return __wglSetClipRects(drawable, nullptr);
    return reserveRegion(drawable, bytes) &&
           succeeds("DDraw: UpdateClipList: GetClipList (2)",
                    clipper->GetClipList(&area, drawable->clipRegion, &bytes)) &&
           (__wglSetClipRects(drawable, drawable->clipRegion) || outOfMemory());
}

bool refreshClipList(GlDrawable* drawable, IDirectDrawClipper* clipper) {
    BOOL changed = FALSE;
    if (!succeeds("DDraw: UpdateClipList: IsClipListChanged", clipper->IsClipListChanged(&changed))) return false;
    return !(changed || drawable->scissorSet) || fetchClipList(drawable, clipper);
}

}  // namespace

void __wglUpdateClipList(GlDrawableBuffers* buffers) {
    DrawableGuard guard(buffers->lock);
    GlDrawable* drawable = buffers->self;
    const SurfaceLockState* state = lockStateOf(&buffers->front);
    if (!state || !state->clipper || !drawable->window) return;
    const bool known = refreshClipList(drawable, state->clipper);
    drawable->scissorSet = !known;  // so that the next lock asks again
    if (!known) {
        buffers->lost = true;
        buffers->clipCount = 0;  // a stale list could let drawing land on another window
    }
}

}  // namespace sarne
