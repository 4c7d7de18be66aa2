// The table through which the generic layers reach the chip back end, and nothing else.
#pragma once

#include "allocator_table.h"
#include "pixel_format.h"

struct HDC__;
struct tagPIXELFORMATDESCRIPTOR;

namespace sarne {

struct GlDrawable;
struct GlTexStorageFormat;

struct GlDeviceProcs {
    uint32_t flags;  // kBufferBack, kBufferDepth: put that surface in video memory
    uint32_t version;
    const GlTexStorageFormat* (*lookupStorageFormat)(GLint internalFormat, GLenum* baseFormat);

    // These four take the thread's identifier and may be null.
    bool (*processAttach)(uint32_t thread);
    bool (*processDetach)(uint32_t thread);
    bool (*threadAttach)(uint32_t thread);
    bool (*threadDetach)(uint32_t thread);

    // Returns the number of formats, or 0 when there is a destination and `index`, counted from 0, names none.
    int32_t (*describePixelFormat)(HDC__* dc, tagPIXELFORMATDESCRIPTOR* destination, int32_t index);
    void (*displayChanged)();

    bool (*initTextures)(GlContext* ctx);
    GlContext* (*createContext)(const GlAllocatorTable* allocators, const GlPixelFormatInfo* format);

    bool (*setupWindowDrawable)(GlDrawable* drawable, const GlPixelFormatInfo* format);
    bool (*setupMemoryDrawable)(GlDrawable* drawable, const GlPixelFormatInfo* format);
    void (*freeBuffers)(GlDrawable* drawable);
    void (*paletteChanged)(GlDrawable* drawable);
};

extern const GlDeviceProcs* gDevice;

}  // namespace sarne
