// Setting the depth buffer up and binding it to a surface.
#include "raster/depth.h"

#include "icd/binding.h"
#include "icd/buffer_lock.h"
#include "raster/addressing.h"

namespace sarne {
namespace {

// One unit of polygon offset is two levels of a 16-bit element, and 32 levels of a 24-bit one.
constexpr float kResolution16 = 131072;
// Both resolutions count in units from before the encoding's shift: 2 << 16 is 131072, and 32 << 7
// is 4096.
constexpr float kResolution32 = 4096;

// Chooses the layout of an element by its depth. Fields not set below stay 0, so only the 17 to 24
// bit layout has a nonzero `step` and with it epochs.
constexpr GlDepthEncoding encodingFor(int bitsPerPixel) {
    GlDepthEncoding encoding{};
    if (bitsPerPixel <= 16) {
        encoding.shift = 16;
        encoding.valueMask = 0xFFFF;
    } else if (bitsPerPixel <= 24) {
        // The depth keeps the low 24 bits and the epoch takes the top byte. Adding `step` wraps
        // around and so counts down: 0xFF000000 + 0xFF000000 is 0xFE000000.
        encoding.base = kFirstEpoch;
        encoding.shift = 7;
        encoding.valueMask = 0xFFFFFF;
        encoding.step = kEpochsDescend;
    } else {
        // The depth fills the whole element and leaves no room for an epoch. With `step` at 0,
        // updateFastClearAllowed rules out fast clears.
        encoding.valueMask = 0xFFFFFFFF;
    }
    encoding.needsFullClear = encoding.step == 0;
    return encoding;
}

// Resetting the pointer makes a repeated call harmless and lets the next attach build a new
// encoding.
void __glFreeDepthEncoding(GlBuffer* surface, GlDrawableBuffers* buffers) {
    if (surface->depthEncoding) buffers->free(surface->depthEncoding);
    surface->depthEncoding = nullptr;
}

// The encoding belongs to the surface, not to the context's depth buffer, so the current epoch
// outlasts a detach and is found again by the next attach. If the allocation fails, nothing has
// been bound or changed in the context.
bool __glAttachDepthBuffer(GlBufferHead* head, GlBuffer* surface, GlContext* ctx) {
    if (!surface->depthEncoding) {
        surface->depthEncoding = static_cast<GlDepthEncoding*>(ctx->drawable->alloc(sizeof(GlDepthEncoding)));
        if (!surface->depthEncoding) return false;
        *surface->depthEncoding = encodingFor(surface->bitsPerPixel);
        surface->releaseBinding = __glFreeDepthEncoding;
    }
    ctx->depthBuffer.encoding = surface->depthEncoding;
    markDirty(ctx, kDirtyDepth | kDirtyPolygon);
    return __wglBindBuffer(head, surface, ctx);
}

// The cast relies on `head` being the first member of GlDepthBuffer. Only the reference is dropped
// here; the encoding stays with the surface.
void detachDepthBuffer(GlBufferHead* head) {
    reinterpret_cast<GlDepthBuffer*>(head)->encoding = nullptr;
    __wglUnbindBuffer(head);
}

// Ignores the new size. The flag sends the next clear of the whole surface through a fill, as an
// epoch step rewrites just one band and relies on what the other rows hold.
bool __glMarkDepthNeedsClear(GlBufferHead* head, int32_t, int32_t, int32_t, int32_t, uint32_t) {
    const ScopedDrawableLock lock(head->context);
    head->surface->depthEncoding->needsFullClear = true;
    return true;
}

// `index` counts as in gDepthFragmentTests. Whether a fast clear is allowed depends on the depth
// function, so it is worked out again along with the test.
void __glChooseFragmentDepthTest(GlContext* ctx, GlDepthBuffer* buffer, int index) {
    const ScopedDrawableLock lock(ctx);
    updateFastClearAllowed(buffer);
    buffer->testFragment = gDepthFragmentTests[index];
}

// Returns the element as stored, still encoded: with 24 bits the epoch is in the top byte.
template <class Element>
uint32_t readValue(GlDepthBuffer* buffer, int x, int y) {
    return elementAt<Element>(pixelAddress(*buffer->head.surface, x, y));
}

constexpr auto __glReadDepthValue16 = readValue<uint16_t>;
constexpr auto __glReadDepthValue32 = readValue<uint32_t>;

// `encoding` is not set here. It arrives with __glAttachDepthBuffer, and the tests and the clear
// dereference it, so a surface must be attached first.
void setupDepthBuffer(GlDepthBuffer* buffer) {
    __wglInitBufferBinding(&buffer->head);
    buffer->head.resize = __glMarkDepthNeedsClear;
    buffer->head.attach = __glAttachDepthBuffer;
    buffer->head.detach = detachDepthBuffer;
    buffer->depthWriteMask = ~0u;
    buffer->depthFunc = GL_LESS;
    buffer->spareProc = noOp<decltype(buffer->spareProc)>;
    buffer->chooseFragmentTest = __glChooseFragmentDepthTest;
    buffer->clear = __glClearDepthBuffer;
}

}  // namespace

void __glSetupDepthBuffer16(GlDepthBuffer* buffer, GlContext*) {
    setupDepthBuffer(buffer);
    buffer->maxDepth = kMaxDepth16;
    buffer->resolution = kResolution16;
    // Entry 7, the 16-bit test that passes everything and writes.
    buffer->storeAlways = gDepthFragmentTests[GL_ALWAYS - GL_NEVER];
    buffer->readValue = __glReadDepthValue16;
}

// Serves 24-bit surfaces as well, since their elements are 32 bits wide with the epoch on top.
void __glSetupDepthBuffer32(GlDepthBuffer* buffer, GlContext*) {
    setupDepthBuffer(buffer);
    buffer->maxDepth = kMaxDepth32;
    buffer->resolution = kResolution32;
    // Entry 16 + 7 = 23, the 32-bit counterpart.
    buffer->storeAlways = gDepthFragmentTests[kDepthTestWide + GL_ALWAYS - GL_NEVER];
    buffer->readValue = __glReadDepthValue32;
}

}  // namespace sarne
