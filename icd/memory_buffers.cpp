// The padded and the packed kind of memory buffer. A resize keeps the old bytes but not their rows.
#include "icd/memory_buffers.h"

#include <algorithm>

#include "icd/buffer.h"
#include "icd/error_log.h"

namespace sarne {
namespace {

// Keeps a buffer's pixels in one heap block that is resized with the drawable. An update works out
// the row pitch, and resizeBlock then gets the memory and points the buffer at its first row. The
// padded and packed kinds differ only in their update routine; they share the lock, unlock and
// free routines.
constexpr int32_t kPaddedAlignment = 16;

bool resizeBlock(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t width, int32_t height, int32_t pitchBytes,
                 int32_t alignment) {
    const int64_t size = int64_t{pitchBytes} * height;
    // The slack lets the base move up to an aligned address: 50 rows of 208 bytes need 10400 + 15
    // bytes. The minimum of 1 matters for an empty packed buffer, as a request for 0 bytes could
    // return null and pass for a failure.
    const int64_t bytes = std::max<int64_t>(size + alignment - 1, 1);
    void* block = nullptr;
    // The size is compared in 64 bits; one that is too large leaves the block null and takes the
    // failure path below, before any field of the buffer has changed.
    if (bytes <= INT32_MAX) block = buffer->storage ? buffers->realloc(buffer->storage, bytes) : buffers->alloc(bytes);
    if (!block) {
        __wglLogError(buffer->storage ? "Mem: Update: Realloc failed" : "Mem: Update: Malloc failed");
        return false;
    }
    // Storage keeps the address as allocated, which realloc and free need; the aligned address
    // goes only to pointBufferAt.
    buffer->storage = block;
    buffer->width = width;
    buffer->height = height;
    buffer->size = size;
    pointBufferAt(buffer, alignUp(block, alignment), pitchBytes);
    return true;
}

// A row always gains padding: at 2 bytes a pixel, 100 pixels become 104 and 104 become 112.
GlUpdateResult __wglUpdateMemoryBuffer(GlBuffer* buffer, int32_t, int32_t, int32_t width, int32_t height,
                                       GlDrawableBuffers* buffers, uint32_t) {
    // Pixels in 16 bytes: 8 at 2 bytes each, 5 at 3 bytes. With 5 the mask clears just bit 2, so
    // 100 pixels become 96 + 5 = 101, and their 303 bytes are rounded up to 304.
    const int32_t group = kPaddedAlignment / buffer->bytesPerPixel;
    const int32_t pitch = (width & ~(group - 1)) + group;
    const int32_t pitchBytes = roundUp(pitch * buffer->bytesPerPixel, 4);  // rounds only rows of 3-byte pixels
    if (!resizeBlock(buffer, buffers, width, height, pitchBytes, kPaddedAlignment)) return kUpdateFailed;
    placeInAlignedBox(buffer, buffers);
    return kUpdateDone;
}

GlUpdateResult __wglUpdatePackedMemoryBuffer(GlBuffer* buffer, int32_t, int32_t, int32_t width, int32_t height,
                                             GlDrawableBuffers* buffers, uint32_t) {
    return resizeBlock(buffer, buffers, width, height, width * buffer->bytesPerPixel, 1) ? kUpdateDone : kUpdateFailed;
}

void __wglFreeMemoryBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers) {
    buffers->free(buffer->storage);
    // Null makes the next update allocate afresh instead of resizing a freed block.
    buffer->storage = nullptr;
    divertBuffer(buffer);
}

constexpr GlBufferProc __wglLockMemoryBuffer = needsNoLock;
constexpr GlBufferProc __wglUnlockMemoryBuffer = needsNoLock;

// The null is the clear routine, which the surface kinds fill in.
constexpr BufferKind kPadded{__wglUpdateMemoryBuffer, __wglLockMemoryBuffer, __wglUnlockMemoryBuffer, nullptr,
                             __wglFreeMemoryBuffer};
constexpr BufferKind kPacked{__wglUpdatePackedMemoryBuffer, __wglLockMemoryBuffer, __wglUnlockMemoryBuffer, nullptr,
                             __wglFreeMemoryBuffer};

}  // namespace

void __wglInitMemoryBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel) {
    initBuffer(buffer, buffers, bitsPerPixel, kPadded);
}

void __wglInitPackedMemoryBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel) {
    initBuffer(buffer, buffers, bitsPerPixel, kPacked);
}

}  // namespace sarne
