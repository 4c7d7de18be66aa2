// Buffers that GDI owns.
#include "icd/dib_buffers.h"

#include <algorithm>
#include <numeric>

#include "icd/buffer.h"
#include "icd/clip_rects.h"
#include "icd/drawables.h"
#include "icd/error_log.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/memory_buffers.h"
#include "icd/pixel_formats.h"
#include "icd/window_geometry.h"

namespace sarne {
namespace {

// Builds the buffers of a memory DC around the bitmap that the application has selected, which
// serves in place as the front buffer. Depth and stencil get DIB sections made here, while back
// and accumulation are memory buffers. __wglSetupMemoryBuffers gives each buffer its set of
// procedures; a later change of size reaches a DIB section through its update procedure, which
// replaces it whole. readSelectedBitmap runs at setup and again before a memory DC is bound, and
// marks a resize as due when the bitmap's size differs from the drawable's.
constexpr int32_t kDibRowAlignment = 16;
// Red, green and blue for 16-bit DIBs when the format's own masks do not fit.
constexpr DWORD kMasks565[] = {0xF800, 0x07E0, 0x001F};

// The `lockState` of a DIB-section buffer.
struct DibRecord {
    HBITMAP bitmap;
    HGDIOBJ previous;  // what `dc` had selected before
    BITMAPINFO* info;
    // Belongs to `bitmap` and is gone once that is deleted.
    void* bits;
    int32_t rowBytes;
    HDC dc;
};

bool fail(const char* line) {
    __wglLogError(line);
    return false;
}

// Depth and stencil values have no colours, but GDI wants palette indexes or channel masks all the same.
BITMAPINFO* describeDib(int32_t bits, int32_t rowBytes, int32_t height, const GlPixelFormatInfo* format) {
    // One entry for each value a pixel can have: 2 for 1 bit, 256 for 8 bits. Deeper DIBs have no
    // palette.
    const int32_t paletteSize = bits <= 8 ? 1 << bits : 0;
    const size_t maskBytes = bits == 16 ? sizeof kMasks565 : 0;
    // At most one of the two extras is present, so both can start right behind the header.
    auto* info = static_cast<BITMAPINFO*>(__wglAlloc(sizeof(BITMAPINFO) + paletteSize * sizeof(WORD) + maskBytes));
    if (!info) return nullptr;

    BITMAPINFOHEADER& header = info->bmiHeader;
    header.biSize = sizeof header;
    // The width covers the padded row, so that GDI's rows are as long as the buffer's. At 16 bits,
    // 100 pixels take 200 bytes, padded to 208, which makes 104 pixels. The minimum of 1 is for an
    // empty drawable, as GDI makes no DIB section without width.
    header.biWidth = std::max(rowBytes * 8 / bits, 1);
    header.biHeight = -(height + 1);  // top-down, with a spare row
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = maskBytes ? BI_BITFIELDS : BI_RGB;

    // Entry n simply names palette index n. These are 16-bit indexes, not colours, which createDib
    // must tell GDI through DIB_PAL_COLORS.
    auto* indexes = reinterpret_cast<WORD*>(&header + 1);
    std::iota(indexes, indexes + paletteSize, 0);
    if (maskBytes) {
        header.biSizeImage = static_cast<DWORD>(height + 1) * rowBytes;
        // A 16-bit depth buffer may accompany 32-bit colour, whose masks reach beyond 16 bits. The
        // format's masks are taken only if its colours have 16 bits themselves.
        const bool ownMasksFit = format->rgbaMode && format->colorBits == 16;
        auto* masks = reinterpret_cast<DWORD*>(&header + 1);
        const DWORD ownMasks[] = {format->redMask, format->greenMask, format->blueMask};
        std::ranges::copy(ownMasksFit ? ownMasks : kMasks565, masks);
    }
    return info;
}

void deleteDib(GlBuffer* buffer, const char* objectFailure, const char* dcFailure) {
    // Also meets a fresh record and one left by a failed update, so each GDI object is tested
    // first. A failed deletion is logged and the rest still goes.
    auto* dib = static_cast<DibRecord*>(buffer->lockState);
    if (dib->dc) SelectObject(dib->dc, dib->previous);  // GDI refuses to delete a selected bitmap
    if (dib->bitmap && !DeleteObject(dib->bitmap)) __wglLogError(objectFailure);
    if (dib->dc && !DeleteDC(dib->dc)) __wglLogError(dcFailure);
    __wglFree(dib->info);
    *dib = {};
    // The old bits no longer exist, so the buffer must not keep pointing at them until an update
    // supplies new ones.
    buffer->storage = nullptr;
    divertBuffer(buffer);
}

bool createDib(DibRecord* dib, HDC dc) {
    const UINT usage = dib->info->bmiHeader.biBitCount <= 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
    dib->bitmap = CreateDIBSection(dc, dib->info, usage, &dib->bits, nullptr, 0);
    if (!dib->bitmap) {
        char line[80];
        wsprintfA(line, "DIB: Update: CreateDIBSection failed: 0x%x 0x%x", static_cast<unsigned>(GetLastError()),
                  reinterpret_cast<unsigned>(dib->bits));
        return fail(line);
    }
    // Pixels are reached through `bits`, so the DIB serves even without a DC, and its absence is
    // no failure.
    dib->dc = CreateCompatibleDC(dc);
    if (dib->dc) dib->previous = SelectObject(dib->dc, dib->bitmap);
    return true;
}

GlUpdateResult __wglUpdateDibBuffer(GlBuffer* buffer, int32_t, int32_t, int32_t width, int32_t height,
                                    GlDrawableBuffers* buffers, uint32_t) {
    // The record is allocated once and kept from update to update, while the DIB in it is made
    // anew each time. The old contents are not copied.
    if (!buffer->lockState) buffer->lockState = allocRecord<DibRecord>();
    auto* dib = static_cast<DibRecord*>(buffer->lockState);
    if (dib) {
        deleteDib(buffer, "DIB: Update: DeleteObject failed", "DIB: Update: DeleteDC failed");
        // An element takes whole bytes, even in a DIB of 1 bit.
        const int32_t bits = buffer->bitsPerPixel == 1 ? 1 : 8 * buffer->bytesPerPixel;
        // Counts whole bytes even for 1-bit buffers: a width of 100 at one byte each gives rows of
        // 112 bytes, which describeDib then declares as 896 pixels of 1 bit.
        dib->rowBytes = roundUp(width * buffer->bytesPerPixel, kDibRowAlignment);
        dib->info = describeDib(bits, dib->rowBytes, height, buffers->formatInfo);
    }
    if (!dib || !dib->info) {
        __wglLogError("DIB: Update: Malloc failed");
        return kUpdateFailed;
    }
    // On failure the buffer stays as deleteDib left it, diverted and without storage. The
    // description remains in the record until the next update or free.
    if (!createDib(dib, buffers->self->dc)) return kUpdateFailed;
    buffer->storage = dib;
    buffer->width = width;
    buffer->height = height;
    pointBufferAt(buffer, dib->bits, dib->rowBytes);
    return kUpdateDone;
}

// By hand, because no brush colour stands for every depth value.
void __wglClearDibBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, uint32_t value, int32_t x, int32_t y,
                         int32_t width, int32_t height) {
    DrawableGuard guard(buffers->lock);
    // Nothing is clipped here, so the rectangle must lie within the buffer. A width or height of 0
    // writes nothing.
    for (int32_t row = y; row < y + height; ++row) {
        uint8_t* start = buffer->base + row * buffer->pitchBytes + x * buffer->bytesPerPixel;
        // The fill narrows the value to the element, so 1 byte takes its low 8 bits and 2 bytes
        // its low 16. Other sizes are written as 4 bytes.
        switch (buffer->bytesPerPixel) {
        case 1: std::fill_n(start, width, value); break;
        case 2: std::fill_n(reinterpret_cast<uint16_t*>(start), width, value); break;
        default: std::fill_n(reinterpret_cast<uint32_t*>(start), width, value); break;
        }
    }
}

void __wglFreeDibBuffer(GlBuffer* buffer, GlDrawableBuffers*) {
    // A buffer that was never updated has no record. Clearing the pointer at the end makes a
    // second call stop here too, and lets a later update start afresh.
    if (!buffer->lockState) return;
    deleteDib(buffer, "DIB: Free: DeleteObject failed", "DIB: Free: DeleteDC failed");
    __wglFree(buffer->lockState);
    buffer->lockState = nullptr;
}

// The bitmap's size is the application's choice, so there is nothing to allocate;
// readSelectedBitmap takes over the address and size instead.
GlUpdateResult __wglUpdateUnmanagedDib(GlBuffer*, int32_t, int32_t, int32_t, int32_t, GlDrawableBuffers*, uint32_t) {
    return kUpdateDone;
}

// Nothing covers a bitmap: its one rectangle changes only with the bitmap and the scissor box.
void __wglNoClipListUpdate(GlDrawableBuffers*) {}

// A DIB section's bits keep one address for as long as the bitmap lives, so there is nothing to
// map or unmap around drawing.
constexpr GlBufferProc __wglLockDibBuffer = needsNoLock;
constexpr GlBufferProc __wglUnlockDibBuffer = needsNoLock;
constexpr GlBufferProc __wglLockUnmanagedDib = needsNoLock;
constexpr GlBufferProc __wglUnlockUnmanagedDib = needsNoLock;

constexpr BufferKind kDibSection{__wglUpdateDibBuffer, __wglLockDibBuffer, __wglUnlockDibBuffer, __wglClearDibBuffer,
                                 __wglFreeDibBuffer};
// There is no free procedure because the bitmap belongs to the application; __wglFreeBuffers
// passes over a null one.
constexpr BufferKind kApplicationBitmap{__wglUpdateUnmanagedDib, __wglLockUnmanagedDib, __wglUnlockUnmanagedDib,
                                        nullptr, nullptr};

// Unused bits count only where they take a byte of their own, as in X8R8G8B8.
int32_t bitmapBitsPerPixel(const GlPixelFormatInfo* format) {
    if (!format->rgbaMode) return format->bufferBits;
    const int32_t used = format->redBits + format->greenBits + format->blueBits + format->alphaBits;
    // With 8 bits each of red, green and blue in 32, the used 24 bits fill 3 bytes but the pixel
    // 4, so the answer is 32. With 5 bits each in 16, both need 2 bytes and the answer is 15.
    return bytesForBits(used) < bytesForBits(format->colorBits) ? format->colorBits : used;
}

}  // namespace

void __wglInitDibBuffer(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel) {
    initBuffer(buffer, buffers, bitsPerPixel, kDibSection);
}

bool __wglInitUnmanagedDIB(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel) {
    initBuffer(buffer, buffers, bitsPerPixel, kApplicationBitmap);
    // The buffer must be initialised before this, because the bitmap's pixel size is checked
    // against its `bytesPerPixel`.
    return readSelectedBitmap(buffers->self);
}

bool readSelectedBitmap(GlDrawable* drawable) {
    GlBuffer* front = &drawable->buffers.front;
    const HGDIOBJ bitmap = GetCurrentObject(drawable->dc, OBJ_BITMAP);
    if (!bitmap) return fail("__wglInitUnmanagedDIB: GetCurrentObject failed");
    DIBSECTION section{};
    const BITMAP& shape = section.dsBm;
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // returns the smaller size of a BITMAP, and there are no bits to draw into.
    if (GetObjectA(bitmap, sizeof section, &section) != sizeof section || !shape.bmBits) {
        return fail("__wglInitUnmanagedDIB: GetObject failed");
    }
    // Whole bytes are compared, so a format with 15 used bits accepts a 16-bit bitmap.
    if (shape.bmBitsPixel != 8 * front->bytesPerPixel) return fail("__wglInitUnmanagedDIB: wrong pixel size");

    front->storage = bitmap;
    front->width = shape.bmWidth;
    front->height = shape.bmHeight;
    // Rows of a DIB section start on 4-byte bounds: 3 pixels of 2 bytes use 6 bytes, and the rows
    // lie 8 apart.
    pointBufferAt(front, shape.bmBits, roundUp(shape.bmWidthBytes, 4));
    drawable->buffers.yInverted = section.dsBmih.biHeight < 0;
    if (front->width != drawable->width || front->height != drawable->height) {
        setClientArea(drawable, {0, 0}, front->width, front->height);
        drawable->resizeDue = true;
    }
    // Done even if the size is unchanged. With no region given, the whole bitmap is visible.
    return __wglSetClipRects(drawable, nullptr);
}

bool __wglSetupMemoryBuffers(GlDrawable* drawable, const GlPixelFormatInfo* format) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    buffers->alignX = buffers->alignY = 1;
    buffers->updateClipList = __wglNoClipListUpdate;
    // This is the drawable's own copy, made in buildDrawable, so the caller's `format` still says
    // what was asked for.
    buffers->formatInfo->doubleBuffer = false;
    __wglInitMemoryBuffer(&buffers->back, buffers, bitmapBitsPerPixel(format));  // never sized, so always diverted
    if (format->hasAccum) __wglInitMemoryBuffer(&buffers->accum, buffers, accumBits(format));
    if (format->hasDepth) __wglInitDibBuffer(&buffers->depth, buffers, format->depthBits);
    if (format->hasStencil) __wglInitDibBuffer(&buffers->stencil, buffers, format->stencilBits);
    // Reading the bitmap is the step that can fail, and its result decides the whole setup.
    return __wglInitUnmanagedDIB(&buffers->front, buffers, bitmapBitsPerPixel(format));
}

}  // namespace sarne
