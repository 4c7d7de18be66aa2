// The windows that are recognised, and what each changes.
#include "chip/applications.h"

#include "context.h"
#include "icd/context_handle.h"

namespace sarne {
namespace {

struct KnownWindow {
    const char* className;
    const char* title;
    // Names the one flag that a match changes, so a new entry can target another flag without new
    // code.
    bool GlHwContext::*flag;
    bool value;
};

// Each value is the opposite of the default that __hwDetectApplication sets first; an entry that
// repeated the default would have no effect.
constexpr KnownWindow kKnownWindows[] = {
    {"ctkLibWClass", "Conform Test", &GlHwContext::deviceSetup, false},
    {"GLWIN", "GLWIN", &GlHwContext::demoMode, true},
    {"tkLibWClass", "Depth-of-Field", &GlHwContext::noSplit, false},
    {"tkLibWClass", "Fog", &GlHwContext::noSplit, false},
    {"tkLibWClass", "Two Sided Lighting", &GlHwContext::noSplit, false},
    {"tkLibWClass", "Ambient Lighting", &GlHwContext::noSplit, false},
    {"tkLibWClass", "Material Properties", &GlHwContext::noSplit, false},
    {"tkLibWClass", "Logo Test", &GlHwContext::noSplit, false},
};

constexpr int kNameCapacity = 256;

}  // namespace

void __hwDetectApplication(GlContext* ctx) {
    GlHwContext& hw = ctx->hw;
    // The defaults come before any return, so a context without a window, or with an unknown one,
    // still has all three flags set.
    hw.deviceSetup = true;
    hw.noSplit = true;
    hw.demoMode = false;

    const HWND window = ctx->allocators.handle->window;
    char className[kNameCapacity];
    if (!window || !GetClassNameA(window, className, kNameCapacity)) return;
    for (const KnownWindow& known : kKnownWindows) {
        // Both comparisons ignore case but need the whole name. Several entries share a class, so
        // a wrong title moves on to the next entry.
        if (lstrcmpiA(className, known.className) != 0) continue;
        char title[kNameCapacity];  // only now, because reading it sends the window a message
        if (GetWindowTextA(window, title, kNameCapacity) && lstrcmpiA(title, known.title) == 0) {
            hw.*known.flag = known.value;
            // The first match ends the search, so at most one flag differs from its default.
            return;
        }
    }
}

}  // namespace sarne
