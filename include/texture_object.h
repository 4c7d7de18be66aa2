// A texture object with its mipmap levels and palette, and the procedures that store, sample and apply it. The chip
// extends objects and levels with a tail of its own (chip/texture_manager.h).
#pragma once

#include "base.h"

namespace sarne {

struct GlPixelSpan;
struct GlTexLevel;
struct GlTextureObject;

// A texel travels as four bytes R, G, B, A; luminance and intensity are in R. Bytes that the base format lacks mean
// nothing.
constexpr int kTexelBytes = 4;

// Row counts along t and column along s; -1 and the inner size address the border.
using GlTexelExtractor = void (*)(const GlTexLevel* level, const GlTextureObject* obj, int32_t row, int32_t column,
                                  uint8_t* texel);
// u and v are in texels, s and t run from 0 to 1 across the texture.
using GlTexSampler = void (*)(const GlTextureObject* obj, const GlTexLevel* level, float u, float v, uint8_t* texel);
using GlTexFilter = void (*)(const GlTextureObject* obj, uint8_t* texel, float lambda, float s, float t);
using GlTexEnvProc = void (*)(GlContext* ctx, GlColor* color, const uint8_t* texel);

// The texel layouts. 16-bit texels are words whose top bits hold the component named first.
enum TexStorageId : int32_t {
    kStorageL8,
    kStorageLa88,
    kStorageRgb888,
    kStorageRgb332,
    kStorageRgb555,
    kStorageRgb565,
    kStorageRgba8888,
    kStorageRgba4444,
    kStorageArgb4444,
    kStorageRgba5551,
    kStorageArgb1555,
    kStorageA8,
    kStorageI8,
    kStorageCi8,
    kStorageCi16,
    kStorageFormatCount
};

// In the order of the size queries, GL_TEXTURE_RED_SIZE and GL_COLOR_TABLE_RED_SIZE_EXT onwards.
struct GlComponentBits {
    int32_t redBits, greenBits, blueBits, alphaBits, luminanceBits, intensityBits;
};

struct GlTexStorageFormat {
    TexStorageId id;
    GlComponentBits bits;
    int32_t texelBits;
    GLenum pixelFormat, pixelType;  // how the pixel paths write and read the layout
    int32_t storeAlignment;
    GlTexelExtractor extractPlain, extractBordered;
};

constexpr GLint kEmptyLevelFormat = 1;  // the internal format that a level without an image reports

struct GlTexLevel {
    uint8_t* texels;               // rows of `width` texels without padding, and one spare byte
    int32_t width, height, depth;  // with the border; a 1-D level has an inner height of 1
    int32_t area;
    int32_t innerWidth, innerHeight, innerDepth;
    float innerWidthF, innerHeightF, innerDepthF;
    int32_t log2Width, log2Height, log2Depth;
    int32_t border;
    GLint internalFormat;  // as requested
    GLenum baseFormat;
    TexStorageId storageId;
    const GlTexStorageFormat* storageFormat;
    GlComponentBits bits;
    GlTexelExtractor extract;
    const uint8_t* displayTexels;  // optionally the same image as pixels of the colour buffer, for generated code
};

// What an image command asks a level to hold; the sizes include the border.
struct GlTexImageShape {
    GLint internalFormat;
    int32_t width, height, depth;
    int32_t border;
};

// The palette of a colour-index texture: one byte for each component of the base format.
struct GlColorTable {
    GLenum target;
    uint8_t* entries;
    GLenum internalFormat;
    GLenum type;
    int32_t width;  // 0 or a power of two
    GlComponentBits bits;
    GLenum baseFormat;  // 0 until a table is given
    int32_t components;
};

enum TexResidency : int32_t {
    kNotResident = 0,  // to be uploaded at its next use
    kResident = 1,
    kSoftwareOnly = 4,   // the chip cannot sample it
    kNoVideoMemory = 6,  // no room even after evicting every other texture
};

struct GlTextureObject {
    int32_t refCount;  // one for the name and one for each binding; first, because the name space counts through it
    GlContext* owner;  // the context that made it; null once that is destroyed
    GLenum wrapS, wrapT;
    GLenum minFilter, magFilter;
    GlColor borderColor;  // from 0 to 1
    GLuint name;
    float priority;
    int32_t chainLevels;  // the length of the mipmap chain that the image stored last belongs to
    GlTexLevel** levels;  // limits.maxTextureLevels of them

    void (*destroy)(GlContext* ctx, GlTextureObject* obj);
    bool (*makeReady)(GlContext* ctx, GlTextureObject* obj);  // call before drawing while kNotResident
    bool (*levelChanged)(GlContext* ctx, GlTextureObject* obj);
    void (*minFilterChanged)(GlContext* ctx, GlTextureObject* obj);

    int32_t dims;
    int32_t maxLevel;  // the last level of level 0's chain
    float crossover;   // the squared scale factor up to which the texture is magnified
    GlColorTable palette;
    GLenum envBase;  // level 0's base format, or the palette's

    // Returns the level's texels, or null when nothing can be stored.
    uint8_t* (*allocLevel)(GlContext* ctx, GlTextureObject* obj, int32_t level, const GlTexImageShape& shape);
    void (*freeLevel)(GlContext* ctx, GlTextureObject* obj, int32_t level);
    void (*storeImage)(GlContext* ctx, GlPixelSpan* span, GlTextureObject* obj, int32_t level);
    void (*copyFromBuffer)(GlContext* ctx, GlPixelSpan* span, GlTextureObject* obj, int32_t level);
    bool (*subImageChanged)(GlContext* ctx, GlTextureObject* obj, int32_t level);  // false: call levelChanged

    // Filled by the texture chooser.
    void (*textureFragment)(GlContext* ctx, GlColor* color, float s, float t, float rho);
    GlTexFilter magFilterProc, minFilterProc;
    GlTexSampler linearSampler, nearestSampler;

    const GlTexStorageFormat* storageFormat;  // of the level allocated last
    int32_t targetIndex;
    TexResidency residency;

    // Counts the changes to its levels, parameters and palette. Every context that binds it keeps the count that it
    // last drew with (pixel/texture/textures.h).
    uint32_t changes;
};

// Only where the two filters differ does a fragment's level of detail choose between them, and among the levels: a
// mipmap filter is never the magnification filter.
inline bool needsLevelOfDetail(const GlTextureObject& obj) { return obj.minFilter != obj.magFilter; }

}  // namespace sarne
