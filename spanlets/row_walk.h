// The second half of the generic fill: the walk over a triangle's rows, which feeds the spanlet chain.
#pragma once

#include "span.h"

namespace sarne {

// The groups of the span record that a triangle steps, besides `colorAddr`. The others are left unset.
struct SteppedGroups {
    bool secondColorAddr;
    bool stencil;
    bool depth;
    bool red;  // or the colour index; a flat colour is not stepped
    bool greenBlueAlpha;
    bool fog;
    bool affineTexture;
    bool perspectiveTexture;
};

// Takes a record whose edges and planes are in window direction, turns them into walk direction, and calls
// `procs.spanletHead` for every chunk.
void walkTriangle(GlSpan& span, const SteppedGroups& groups);

}  // namespace sarne
