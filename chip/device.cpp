// The chip's device table.
#include "device.h"

#include "chip/create_context.h"
#include "chip/pixel_formats.h"
#include "chip/texture_manager.h"
#include "icd/buffer.h"
#include "icd/dib_buffers.h"
#include "icd/direct_draw.h"
#include "icd/drawables.h"
#include "icd/surfaces.h"
#include "pixel/texture/storage_formats.h"

namespace sarne {
namespace {

// The back end keeps nothing for each thread, so DirectDraw is all that it has to open.
bool __hwProcessAttach(uint32_t) { return __wglAcquireDirectDraw(); }
bool __hwProcessDetach(uint32_t) { return __wglReleaseDirectDraw(); }

// The alignment works on the buffers that the shared set-up has just described, so it must come
// second and is skipped when that fails. Only window drawables get it; the table below installs
// the shared set-up for memory drawables as it is.
bool __hwSetupWindowDrawable(GlDrawable* drawable, const GlPixelFormatInfo* format) {
    if (!__wglSetupWindowBuffers(drawable, format)) return false;
    alignForEngine(&drawable->buffers, bytesForBits(format->colorBits));
    return true;
}

constexpr GlDeviceProcs gHwDeviceProcs{
    .flags = kBufferBack | kBufferDepth,
    .version = 0x80000000,
    .lookupStorageFormat = __glLookupTexStorageFormat,
    .processAttach = __hwProcessAttach,
    .processDetach = __hwProcessDetach,
    .threadAttach = nullptr,
    .threadDetach = nullptr,
    .describePixelFormat = __hwDescribePixelFormat,
    .displayChanged = __hwDropPixelFormatCache,
    .initTextures = __hwInitTextureManager,
    .createContext = __hwCreateContext,
    .setupWindowDrawable = __hwSetupWindowDrawable,
    .setupMemoryDrawable = __wglSetupMemoryBuffers,
    .freeBuffers = __wglFreeBuffers,
    .paletteChanged = __wglPaletteChanged,
};

}  // namespace

// `constinit` guarantees that the pointer is set before any dynamic initialiser runs, so start-up
// code can already read it. The table is constant, but the pointer itself can be reassigned.
constinit const GlDeviceProcs* gDevice = &gHwDeviceProcs;

}  // namespace sarne
