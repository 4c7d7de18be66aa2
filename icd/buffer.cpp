// Setting up a buffer record and aiming it at memory.
#include "icd/buffer.h"

#include <bit>

namespace sarne {
namespace {

// Every row of every diverted buffer. It is wide enough for the widest pixel, and is touched only under the global
// lock. The spare pixels cover a buffer's x offset and the whole words in which rows are filled.
constexpr int32_t kSparePixels = 64;
alignas(16) uint64_t gScratchRow[kMaxDrawableSize + kSparePixels];

}  // namespace

void initBuffer(GlBuffer* buffer, const GlDrawableBuffers* buffers, int32_t bitsPerPixel, const BufferKind& kind) {
    // The depth tests know elements of 16 and of 32 bits, whatever GLFORCEZBITS asks for.
    const int32_t depthBytes = bitsPerPixel <= 16 ? 2 : 4;
    const int32_t bytes = buffer == &buffers->depth ? depthBytes : bytesForBits(bitsPerPixel);
    buffer->bitsPerPixel = bitsPerPixel;
    buffer->bytesPerPixel = buffer->video.bytesPerPixel = bytes;
    buffer->bytesPerPixelShift = std::bit_width(static_cast<uint32_t>(bytes)) - 1;
    buffer->width = buffer->height = buffer->size = 0;
    buffer->storage = nullptr;
    buffer->inVideoMemory = false;
    divertBuffer(buffer);
    buffer->update = kind.update;
    buffer->lock = kind.lock;
    buffer->unlock = kind.unlock;
    buffer->clear = kind.clear;
    buffer->free = kind.free;
}

void pointBufferAt(GlBuffer* buffer, void* base, int32_t pitchBytes) {
    buffer->base = static_cast<uint8_t*>(base);
    buffer->pitchBytes = pitchBytes;
    buffer->pitch = pitchBytes / buffer->bytesPerPixel;
    buffer->reachable = true;
}

void divertBuffer(GlBuffer* buffer) {
    buffer->base = reinterpret_cast<uint8_t*>(gScratchRow);
    buffer->pitchBytes = buffer->pitch = 0;
    buffer->reachable = false;
}

}  // namespace sarne
