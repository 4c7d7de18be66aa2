// Which kind each of a window's buffers is, and what the surface kinds share.
#include "icd/buffer.h"
#include "icd/drawables.h"
#include "icd/memory_buffers.h"
#include "icd/pixel_formats.h"
#include "icd/surfaces.h"
#include "icd/swap.h"

namespace sarne {

// Sets up a window's buffers from its pixel format and keeps the placement details that the
// surface kinds share. Setup initialises the front buffer always and the others only where the
// format has them, and installs both swap procedures. Later, pointSurfaceAt ties a buffer to its
// memory, alignForEngine sets the alignment that the window's box is rounded to, and
// chooseSwapProc picks the swap by where the back buffer lies.
bool __wglSetupWindowBuffers(GlDrawable* drawable, const GlPixelFormatInfo* format) {
    GlDrawableBuffers* buffers = &drawable->buffers;
    // One pixel means no rounding at all; alignForEngine replaces this where the chip's address
    // unit matters.
    buffers->alignX = buffers->alignY = 1;
    buffers->yInverted = true;
    buffers->updateClipList = __wglUpdateClipList;
    // The blit is only the starting choice. Both procedures are kept beside swapProc so that
    // chooseSwapProc can switch back and forth.
    drawable->swapProc = drawable->blitSwapProc = __wglSwapByBlit;
    drawable->copySwapProc = __wglSwapByCopy;

    __wglInitDDrawPrimary(&buffers->front, buffers);
    if (format->doubleBuffer) {
        // A colour-index format has no colour channels to count, so its pixel size comes from
        // bufferBits.
        const int32_t bits = format->rgbaMode ? format->colorBits : format->bufferBits;
        __wglInitBackSurface(&buffers->back, buffers, bits, __wglInitMemoryBuffer);
    }
    if (format->hasAccum) __wglInitMemoryBuffer(&buffers->accum, buffers, accumBits(format));
    if (format->hasDepth) __wglInitDepthSurface(&buffers->depth, buffers, format->depthBits, __wglInitMemoryBuffer);
    if (format->hasStencil) __wglInitPackedMemoryBuffer(&buffers->stencil, buffers, format->stencilBits);
    return true;
}

// Records the same place twice: as an address for the processor, and as an offset from the start
// of video memory with a pitch in pixels for the chip. A base 0x1000 bytes past videoBase with a
// pitch of 2048 bytes at 2 bytes per pixel gives offset 0x1000 and pitch 1024. The base must lie
// in the mapping that starts at videoBase, and bytesPerPixel must be set beforehand, as it is the
// divisor.
void pointSurfaceAt(GlBuffer* buffer, const GlDrawableBuffers* buffers, void* base, int32_t pitchBytes) {
    pointBufferAt(buffer, base, pitchBytes);
    buffer->video.offset = reinterpret_cast<uintptr_t>(base) - reinterpret_cast<uintptr_t>(buffers->videoBase);
    buffer->video.pitch = pitchBytes / buffer->video.bytesPerPixel;
    // The rest is only for a surface whose pixel size is not the format's; such a buffer is
    // diverted. The reachable flag is set after divertBuffer, so it is true whatever that call
    // does to it.
    if (hasFormatsPixelSize(buffer)) return;
    divertBuffer(buffer);
    buffer->reachable = true;
}

// Turns the chip's address unit from bytes into pixels. With a unit of 8 bytes, 2 bytes per pixel
// give 4 and 4 bytes give 2. A size that does not divide the unit, such as 3, falls back to 1,
// which leaves x unrounded. Rows need no rounding. The box of the window is computed from these
// values, so a change takes effect at the next alignment of the buffers.
void alignForEngine(GlDrawableBuffers* buffers, int32_t bytesPerPixel) {
    buffers->alignX = kEngineAddressUnit % bytesPerPixel == 0 ? kEngineAddressUnit / bytesPerPixel : 1;
    buffers->alignY = 1;
}

// Has to run again whenever the back buffer moves into or out of video memory, since swapProc is
// not worked out at the time of the swap.
void chooseSwapProc(GlDrawable* drawable) {
    drawable->swapProc = drawable->buffers.back.inVideoMemory ? drawable->blitSwapProc : drawable->copySwapProc;
}

}  // namespace sarne
