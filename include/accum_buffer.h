// A context's view of the accumulation buffer, which holds four signed 16-bit values for each pixel.
#pragma once

#include "base.h"
#include "drawable.h"

namespace sarne {

struct GlAccumBuffer {
    GlBufferHead head;

    GlColor loadScale;    // from colour-buffer units to accumulation units
    GlColor returnScale;  // and back
    void (*clear)(GlAccumBuffer* buffer);
};

}  // namespace sarne
