// A context's view of the depth surface, and the encoding that turns a fragment's depth into a stored element.
#pragma once

#include "base.h"
#include "drawable.h"

namespace sarne {

constexpr uint32_t kMaxDepth16 = 0xFFFF0000;  // with 16-bit elements
constexpr uint32_t kMaxDepth32 = 0x7FFFFF80;  // with 32-bit elements, and without a depth buffer

// Belongs to the surface, so all contexts bound to it share it. With 17 to 24 bits the top byte of an element holds an
// epoch: moving `base` on by one makes everything stored so far compare as cleared.
struct GlDepthEncoding {
    uint32_t base;
    uint32_t shift;
    uint32_t valueMask;  // the bits of an element that hold the shifted depth
    uint32_t step;       // what a fast clear adds to `base`; 0 without epochs
    bool needsFullClear;
    bool fastClearAllowed;
    bool mirrored;  // the depth range maps d to 1 - d, and the depth function is mirrored to match
    bool runEnded;  // `base` has just wrapped around, so the epochs must change direction

    uint32_t encode(uint32_t z) const { return base + (z >> shift); }
};

struct GlDepthBuffer;

// Tests depth `z` at a window position with the bias and, in the writing forms, stores it if it passes.
using GlDepthTestProc = bool (*)(GlDepthBuffer* buffer, int x, int y, uint32_t z);

struct GlDepthBuffer {
    GlBufferHead head;

    uint32_t depthWriteMask;
    uint32_t maxDepth;
    GLenum depthFunc;  // the state's function, or its mirror image while the encoding is mirrored
    float resolution;  // depth units for each unit of polygon offset
    void (*spareProc)(GlDepthBuffer* buffer);
    void (*chooseFragmentTest)(GlContext* ctx, GlDepthBuffer* buffer, int index);
    GlDepthTestProc testFragment;
    void (*clear)(GlDepthBuffer* buffer);
    GlDepthTestProc storeAlways;
    uint32_t (*readValue)(GlDepthBuffer* buffer, int x, int y);  // the element as stored, epoch included

    GlDepthEncoding* encoding;  // the surface's; null while detached and without a depth buffer

    bool mirrored() const { return encoding && encoding->mirrored; }
};

}  // namespace sarne
