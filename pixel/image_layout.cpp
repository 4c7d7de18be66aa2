// Turns the pixel-store state into row addresses.
#include "pixel/image_layout.h"

#include "core/command.h"
#include "pixel/image_format.h"

namespace sarne {
namespace {

// Fills in one side of a GlPixelSpan, source or destination, until its rows can be walked by
// address and stride. The describe functions record the size, format and base pointer and then
// apply the pack or unpack state. The layout functions run last, because they derive element
// sizes, stride and first row address from those fields and the span's current size. Images of the
// program's own can start from ownImageSide instead of the pixel-store state.
constexpr GlPixelStore kTightStore{
    .swapBytes = false, .lsbFirst = false, .rowLength = 0, .skipRows = 0, .skipPixels = 0, .alignment = 1};

void applyStore(GlImageSide& side, const GlPixelStore& store, int32_t width) {
    side.swapBytes = store.swapBytes;
    side.lsbFirst = store.lsbFirst;
    side.skipPixels = store.skipPixels;
    side.skipRows = store.skipRows;
    side.alignment = store.alignment;
    // A row length of 0 means that rows are as wide as the image, so the width passed in must be
    // the full one, before any clipping.
    side.rowLength = store.rowLength > 0 ? store.rowLength : width;
}

void describeImage(GlPixelSpan* span, GlImageSide& side, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   const void* pixels) {
    span->width = width;
    span->height = height;
    span->zoomX = 1;
    span->startX = 0;
    side.format = format;
    side.type = type;
    side.base = const_cast<void*>(pixels);
}

// Whether the last byte of the last row has an address.
bool fitsAddressSpace(const GlPixelSpan* span, const GlImageSide& side, uint64_t rowStride) {
    // An empty image touches no memory. Without this exit, height 0 and no skipped rows would make
    // the row index below wrap to 2^64 - 1 and report an error.
    if (span->width == 0 || span->height == 0) return true;
    uint32_t lastRowOffset;
    // The result is only 32 bits wide, so the builtin also rejects offsets that a uint32_t cannot
    // hold.
    if (__builtin_mul_overflow(uint64_t{side.skipRows} + span->height - 1, rowStride, &lastRowOffset)) return false;
    // The last row needs room only up to its last used pixel, not for a whole stride.
    const uint64_t rowEnd = pixelRunBytes(side.skipPixels + span->width, side.format, side.type);
    // Subtracting the base from the top address, rather than adding it to the offset, keeps the
    // comparison from wrapping.
    return lastRowOffset + rowEnd <= UINTPTR_MAX - reinterpret_cast<uintptr_t>(side.base);
}

int32_t computeLayout(GlPixelSpan* span, GlImageSide& side) {
    const bool bitmap = side.type == GL_BITMAP;
    side.components = __glGetPixelComponentCount(side.format, side.type);
    side.elementSize = __glGetPixelTypeSize(side.type);
    side.pixelSize = side.components * side.elementSize;
    // Skipping 13 pixels of a bitmap leaves bit offset 5; the whole byte before it goes into the
    // row address.
    side.bitOffset = bitmap ? side.skipPixels % 8 : 0;
    // Bytes can be copied unchanged only if no bits need shifting and no elements need swapping;
    // swapping has no effect on one-byte elements.
    side.directCopy = side.bitOffset == 0 && !(side.swapBytes && side.elementSize > 1);

    const uint64_t padding = side.alignment - 1;
    // Rounds up to a multiple of the alignment, which must be a power of two for the mask to work.
    // Five RGB byte pixels with alignment 4 give (15 + 3) & ~3 = 16.
    const uint64_t rowStride = (pixelRunBytes(side.rowLength, side.format, side.type) + padding) & ~padding;
    if (!fitsAddressSpace(span, side, rowStride)) {
        __glSetError(GL_OUT_OF_MEMORY);
        // With no rows left, a loop over the height does nothing, so the caller needs no separate
        // failure check even though the fields below are still filled in.
        span->height = 0;
    }
    side.rowStride = static_cast<uint32_t>(rowStride);
    const uint32_t offset = side.skipRows * side.rowStride + side.bytesBefore(side.skipPixels);
    side.rowAddress = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(side.base) + offset);

    span->resetModes();
    return side.pixelSize;
}

}  // namespace

void __glApplyUnpackState(GlContext* ctx, GlPixelSpan* span, bool packed) {
    // Packed data has no row padding or skips, so the application's unpack state must not be
    // applied to it.
    applyStore(span->src, packed ? kTightStore : ctx->state.pixel.pixelUnpack, span->width);
}

void __glApplyPackState(GlContext* ctx, GlPixelSpan* span) {
    applyStore(span->dst, ctx->state.pixel.pixelPack, span->width);
}

void __glDescribeSourceImage(GlContext* ctx, GlPixelSpan* span, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, const void* pixels, bool packed) {
    describeImage(span, span->src, width, height, format, type, pixels);
    __glApplyUnpackState(ctx, span, packed);
}

void __glDescribePackImage(GlContext* ctx, GlPixelSpan* span, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           void* pixels) {
    describeImage(span, span->dst, width, height, format, type, pixels);
    __glApplyPackState(ctx, span);
}

GlImageSide ownImageSide(GLenum format, GLenum type, void* base, int32_t rowLength, int32_t alignment) {
    // Skips and swapping start out cleared. The row length is taken as given, with no fallback to
    // a width, and stride and row address still need a layout call.
    GlImageSide side{};
    side.format = format;
    side.type = type;
    side.base = base;
    side.elementSize = __glGetPixelTypeSize(type);
    side.rowLength = rowLength;
    side.alignment = alignment;
    return side;
}

int32_t __glComputeSrcImageLayout(GlPixelSpan* span) { return computeLayout(span, span->src); }

int32_t __glComputeDstImageLayout(GlPixelSpan* span) { return computeLayout(span, span->dst); }

}  // namespace sarne
