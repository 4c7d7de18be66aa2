// Keeps textures in video memory for the chip. Each context has a manager that makes its texture objects, gives a
// texture a DirectDraw surface when it is first drawn with, and evicts the oldest uploads when memory runs short.
#pragma once

#include "chip/registers.h"
#include "texture_object.h"

struct IDirectDraw;
struct IDirectDraw2;
struct IDirectDrawSurface;

namespace sarne {

struct GlHwTexelFormat;
struct GlHwTexLevel;

// Writes a level's texels at its `cpuAddress` in the chip's layout, averaging pairs along the halved directions.
using GlHwTexelConverter = void (*)(const GlHwTexLevel* level, bool halveX, bool halveY);

constexpr int kChipPaletteEntries = 256;
constexpr int32_t kChipMaxLog2Size = 8;

struct GlHwTexLevel : GlTexLevel {
    uint8_t* cpuAddress;   // where the level lay while its surface was last locked
    uint32_t videoOffset;  // the same from the start of video memory, as the chip's registers take it
    int32_t texelBytes;
    GlHwTexelConverter convert;  // null when the chip has no layout for the level's storage format
};

// A link in a manager's circular list of the textures that hold a surface, oldest first.
struct GlHwResidentLink {
    GlHwResidentLink *nextResident, *prevResident;
};

struct GlHwTexture : GlTextureObject, GlHwResidentLink {
    uint32_t stamp;               // counts uploads; 0 after one that failed
    IDirectDrawSurface* surface;  // holds all levels
    uint32_t surfaceBytes;        // the room for levels in it

    // Judged from level 0.
    bool fitsChip;
    uint32_t chipFormat;

    // What the last upload gave the chip: levels from `chipFirstLevel` of this texture on, the first as its level 0.
    int32_t chipFirstLevel;
    int32_t chipLog2Width, chipLog2Height;
    int32_t chipLevels;  // how many the surface holds; 1 after an upload for a filter without mipmaps
    bool localVideoMemory;

    int32_t paletteWords;   // pairs of entries to send
    uint32_t paletteAlpha;  // reg::texformat::kPaletteAlpha or 0
    uint16_t chipPalette[kChipPaletteEntries];

    GlHwTexture* nextObject;   // among those that the same manager made
    GlHwTexture** objectLink;  // the pointer that leads here; null once that manager is gone

    GlHwTexLevel* hwLevel(int32_t level) const { return static_cast<GlHwTexLevel*>(levels[level]); }
    // The level that the chip knows by this number.
    GlHwTexLevel* chipLevel(int32_t level) const { return hwLevel(chipFirstLevel + level); }
    uint32_t paletteWord(int32_t word) const {
        return chipPalette[2 * word] | uint32_t{chipPalette[2 * word + 1]} << 16;
    }
};

inline GlHwTexture* hwTexture(GlTextureObject* obj) { return static_cast<GlHwTexture*>(obj); }
inline const GlHwTexture* hwTexture(const GlTextureObject* obj) { return static_cast<const GlHwTexture*>(obj); }

// The chip has no border colour: its clamped textures repeat their edge texels, which matches (0, 0, 0, 0) alone.
inline bool hasBorderColor(const GlTextureObject* obj) {
    const GlColor& color = obj->borderColor;
    return color.r != 0 || color.g != 0 || color.b != 0 || color.a != 0;
}

struct GlHwTextureManager {
    int32_t refCount;
    void (*release)(GlContext* ctx);
    bool (*evictAll)(GlContext* ctx, GlHwTextureManager* manager);  // false when a surface stays referenced
    const GlHwTexelFormat* (*lookupTexelFormat)(TexStorageId id);
    IDirectDraw* directDraw;
    IDirectDraw2* directDraw2;
    GlHwTexture* objects;
    GlHwResidentLink sentinel;
};

// The device's `initTextures`: gives the context its manager and its texture factory. False without memory.
bool __hwInitTextureManager(GlContext* ctx);

// Notes that what the chip's registers hold of this texture, if anything, is out of date.
void resendTextureRegisters(GlContext* ctx, const GlTextureObject* obj);

// Converts palette entries into the chip's copy, which holds the first kChipPaletteEntries.
void __hwConvertColorTable(GlContext* ctx, GlTextureObject* obj, int32_t start, int32_t count);

}  // namespace sarne
