// What a context sees of the window or bitmap that it draws into: the buffer set, its buffers, and the head with which
// each of the context's buffer objects attaches to one of them.
#pragma once

#include "base.h"
#include "pixel_format.h"

namespace sarne {

struct GlBuffer;
struct GlDepthEncoding;
struct GlDrawable;
struct GlDrawableBuffers;
struct GlDrawableLock;

// The buffers of a set, as mask bits.
enum : uint32_t {
    kBufferFront = 0x01,
    kBufferBack = 0x04,
    kBufferAccum = 0x10,
    kBufferDepth = 0x20,
    kBufferStencil = 0x40,
};

// Right and bottom are exclusive. Rows count in memory order.
struct GlRect {
    int32_t left, top, right, bottom;

    bool empty() const { return left >= right || top >= bottom; }
    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    GlRect moved(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const GlRect&) const = default;
};

enum GlUpdateResult : int32_t {
    kUpdateFailed = 0,
    kUpdateDone = 1,
    kUpdateFellBack = 16,  // no surface was to be had; the buffer now lies in system memory
};

using GlBufferProc = void (*)(GlBuffer* buffer, GlDrawableBuffers* buffers);
using GlMemoryInitProc = void (*)(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel);
using GlSurfaceInitProc = void (*)(GlBuffer* buffer, GlDrawableBuffers* buffers, int32_t bitsPerPixel,
                                   GlMemoryInitProc fallback);

// One buffer of a drawable. The window's pixel (x, y) lies at
//     base + (y + yOffset) * pitchBytes + (x + xOffset) * bytesPerPixel.
// Any lock may change `base` and the pitches, so read them after it.
//
// A buffer whose memory cannot be had (the chip is busy, the surface lost, the window off screen) is diverted: `base`
// points at a scratch row and both pitches are 0. Drawing then runs as usual and reaches nothing.
struct GlBuffer {
    int32_t width, height;
    int32_t bitsPerPixel;  // as requested; depth takes 2 bytes up to 16 bits and 4 above
    uint8_t* base;
    int32_t size;  // bytes, for the memory kinds
    int32_t bytesPerPixel;
    int32_t bytesPerPixelShift;
    int32_t pitch;  // in pixels
    int32_t xOffset, yOffset;
    int32_t pitchBytes;
    void* storage;  // the surface, bitmap or block; null when there is none
    bool inVideoMemory;
    bool reachable;  // the last lock found the memory

    // A surface as the engine sees it. A new display mode can give a colour surface another pixel size than the
    // format's. The engine still draws into it then, but the processor's routines cannot, and `base` is diverted.
    struct {
        uint32_t offset;  // from the start of video memory; wraps for a window above the top of the screen
        int32_t pitch;
        int32_t bytesPerPixel;
    } video;

    // Makes the storage anew for a box of the screen; `bit` names the buffer.
    GlUpdateResult (*update)(GlBuffer* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                             GlDrawableBuffers* buffers, uint32_t bit);
    GlBufferProc lock;
    GlBufferProc unlock;
    // Fills a rectangle of the window with a pixel value, locking what it needs. Null for the kinds without a fill.
    void (*clear)(GlBuffer* buffer, GlDrawableBuffers* buffers, uint32_t value, int32_t x, int32_t y, int32_t width,
                  int32_t height);
    GlBufferProc free;
    void* lockState;

    GlBufferProc releaseBinding;  // frees what an attached buffer object left here
    GlDepthEncoding* depthEncoding;

    GlSurfaceInitProc reinit;       // turns a buffer that fell back into a surface again
    GlMemoryInitProc fallbackInit;  // the kind to fall back to

    // Takes biased window coordinates.
    template <class Pixel>
    Pixel* pixelAt(int32_t x, int32_t y) const {
        return reinterpret_cast<Pixel*>(base + (y - kWindowBias + yOffset) * pitchBytes) + (x - kWindowBias + xOffset);
    }
};

struct GlDrawableBuffers {
    GlPixelFormatInfo* formatInfo;

    // The client area, widened on the screen to multiples of the alignment.
    int32_t width, height;
    int32_t clientWidth, clientHeight;
    int32_t originX, originY;
    int32_t originRemX, originRemY;  // where the client area starts inside that box
    int32_t alignX, alignY;          // powers of two

    bool yInverted;        // rows run top-down in memory, as in every window
    uint32_t changedMask;  // the buffers that the last resize gave storage of their own kind
    bool resizeFailed;     // bound contexts see a drawable of no size until a resize succeeds

    GlBuffer front, back, accum, depth, stencil;

    // In window coordinates, without the bias, and up to date once a colour or depth surface is locked. Both arrays
    // have `clipCount` entries, some of which may be empty.
    int32_t clipCount;
    GlRect* clipRects;     // the visible rectangles cut to the scissor box
    GlRect* visibleRects;  // the same, uncut

    GlDrawableLock* lock;
    bool lost;        // DirectDraw failed or the window is off screen: the next lock of a surface starts afresh
    bool fullScreen;  // the window cannot move, and no other program draws with the chip
    uint8_t* videoBase;

    void* (*alloc)(size_t bytes);
    void* (*calloc)(size_t count, size_t size);
    void* (*realloc)(void* block, size_t bytes);
    void (*free)(void* block);
    bool (*addSwapHintRect)(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*setScissor)(GlDrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*updateClipList)(GlDrawableBuffers* buffers);
    bool (*updateGeometry)(GlDrawableBuffers* buffers);
    void (*getGeometry)(GlDrawableBuffers* buffers, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
    void (*validateAndLock)(GlDrawableBuffers* buffers, GlContext* ctx);
    void (*unlock)(GlDrawableBuffers* buffers);
    GlDrawable* self;
    void (*freeBindings)(GlDrawableBuffers* buffers);
};

// The first member of each of the context's colour, depth, stencil and accumulation buffer objects.
struct GlBufferHead {
    GlContext* context;
    GlBuffer* surface;  // null while detached

    bool (*resize)(GlBufferHead* object, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t bit);                                             // may be null
    bool (*attach)(GlBufferHead* object, GlBuffer* surface, GlContext* ctx);  // false fails the make-current
    void (*detach)(GlBufferHead* object);
    void (*release)(GlBufferHead* object, GlContext* ctx);  // may be null
};

}  // namespace sarne
