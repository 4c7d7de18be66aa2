// What all kinds of buffer share.
#pragma once

#include "drawable.h"

namespace sarne {

// The largest coordinate that the window manager can express.
constexpr int32_t kMaxDrawableSize = 32767;

// A set's five buffers, in the order in which they are resized and freed.
struct BufferSlot {
    GlBuffer GlDrawableBuffers::*buffer;
    uint32_t bit;
    bool GlPixelFormatInfo::*presence;  // null for the front buffer, which every format has

    bool presentIn(const GlPixelFormatInfo& format) const { return !presence || format.*presence; }
};

constexpr BufferSlot kBufferSlots[] = {
    {&GlDrawableBuffers::front, kBufferFront, nullptr},
    {&GlDrawableBuffers::back, kBufferBack, &GlPixelFormatInfo::doubleBuffer},
    {&GlDrawableBuffers::accum, kBufferAccum, &GlPixelFormatInfo::hasAccum},
    {&GlDrawableBuffers::depth, kBufferDepth, &GlPixelFormatInfo::hasDepth},
    {&GlDrawableBuffers::stencil, kBufferStencil, &GlPixelFormatInfo::hasStencil},
};

struct BufferKind {
    decltype(GlBuffer::update) update;
    GlBufferProc lock;
    GlBufferProc unlock;
    decltype(GlBuffer::clear) clear;
    GlBufferProc free;
};

// Makes the buffer one of that kind, as yet without storage. What attached buffer objects keep in it stays.
void initBuffer(GlBuffer* buffer, const GlDrawableBuffers* buffers, int32_t bitsPerPixel, const BufferKind& kind);

inline int32_t bytesForBits(int32_t bits) { return (bits - 1) / 8 + 1; }

void pointBufferAt(GlBuffer* buffer, void* base, int32_t pitchBytes);
void divertBuffer(GlBuffer* buffer);

// For a buffer that covers the aligned box rather than the client area.
inline void placeInAlignedBox(GlBuffer* buffer, const GlDrawableBuffers* buffers) {
    buffer->xOffset = buffers->originRemX;
    buffer->yOffset = buffers->originRemY;
}

// The lock and unlock of memory that is always addressable.
inline void needsNoLock(GlBuffer*, GlDrawableBuffers*) {}

// `multiple` is a power of two.
constexpr int32_t roundDown(int32_t value, int32_t multiple) { return value & -multiple; }
constexpr int32_t roundUp(int32_t value, int32_t multiple) { return roundDown(value + multiple - 1, multiple); }

inline uint8_t* alignUp(void* address, uintptr_t multiple) {
    return static_cast<uint8_t*>(address) + (-reinterpret_cast<uintptr_t>(address) & (multiple - 1));
}

}  // namespace sarne
