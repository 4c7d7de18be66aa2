// Reading the fast path's switches.
#include "spanlets/switches.h"

#include <atomic>
#include <cstdlib>

namespace sarne {
namespace {

// Threads that race at the first use all store the same values, and none sees them before they are complete.
FastPathSwitches gSwitches;
constinit std::atomic<bool> gSwitchesRead;

bool isOn(const char* name) {
    const char* value = getenv(name);
    return value && atoi(value) != 0;
}

}  // namespace

const FastPathSwitches& __glReadFastPathSwitches() {
    if (gSwitchesRead.load(std::memory_order_acquire)) return gSwitches;
    gSwitches = {
        .disableFastPath = isOn("__GL_DISABLE_FASTPATH"),
        .nullTriangleRender = isOn("__GL_NULL_TRIANGLE_RENDER"),
        .nullTriangleFill = isOn("__GL_NULL_TRIANGLE_FILL"),
        .nullSpanlets = isOn("__GL_NULL_SPANLETS"),
        .disableInlineCode = isOn("__GL_DISABLE_OG"),
        .genericStore = isOn("__GL_GENERIC_STORE"),
        .genericSetup = isOn("__GL_GENERIC_SETUP"),
    };
    gSwitchesRead.store(true, std::memory_order_release);
    return gSwitches;
}

}  // namespace sarne
