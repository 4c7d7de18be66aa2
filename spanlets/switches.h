// The environment variables that turn the fast path off or replace pieces of it, for finding faults and measuring.
#pragma once

namespace sarne {

struct FastPathSwitches {
    bool disableFastPath;     // the generic rasteriser draws every triangle
    bool nullTriangleRender;  // triangles are dropped before facing and lighting
    bool nullTriangleFill;    // and after them
    bool nullSpanlets;        // chains draw nothing; inline code still does
    bool disableInlineCode;   // generated loops always call a chain
    bool genericStore;
    bool genericSetup;
};

// The environment is read at the first call in the process.
const FastPathSwitches& __glReadFastPathSwitches();

}  // namespace sarne
