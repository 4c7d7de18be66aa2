// The client arrays, and the vertex buffer with the procedures that process and draw runs of its slots. The vertex
// cache borrows the buffer and the procedure slots while it flushes.
#pragma once

#include "matrix.h"
#include "prim_assembly.h"
#include "vertex.h"

namespace sarne {

enum ArrayIndex { kVertexArray, kNormalArray, kColorArray, kIndexArray, kTexCoordArray, kEdgeFlagArray, kArrayCount };

// Each array's field in `descriptor`, `enabledMask` and `neededMask`.
constexpr uint32_t kArrayFields[kArrayCount] = {0xFF, 0xF00, 0xFF000, 0xF0000000, 0x7F00000, 0x8000000};

// Each array's bit in `enabledArrays`.
constexpr uint32_t kArrayEnableBits[kArrayCount] = {0x20, 0x01, 0x02, 0x08, 0x04, 0x10};

// The attributes that a vertex is given besides its position; tables of copiers and process routines are indexed so.
constexpr uint32_t kAttribNormal = 0x1;
constexpr uint32_t kAttribColor = 0x2;  // or the colour index
constexpr uint32_t kAttribTexCoord = 0x4;
constexpr uint32_t kAttribAll = 0x7;

// `GlVertexArrayState::flags`
constexpr uint32_t ARRAYS_RESIDENT = 0x1;  // the buffer has room for the locked range, slot i for element i
constexpr uint32_t ARRAYS_STALE = 0x2;     // the slots do not hold the locked range as the present state processes it
constexpr uint32_t ARRAYS_LOCKED = 0x4;
constexpr uint32_t ARRAYS_CULL_VERTEX = 0x8;
constexpr uint32_t ARRAYS_CULL_POINT = 0x10;      // the cull-vertex viewer is a point, not a direction
constexpr uint32_t ARRAYS_COLOR_MATERIAL = 0x20;  // with lighting on
constexpr uint32_t ARRAYS_NO_VERTEX = 0x40;       // no vertex can be fetched: its array is off, or one has no pointer

using GlIssueElementProc = void(GLAPIENTRY*)(const void* element);
using GlFetchElementProc = void (*)(GlContext* ctx, const void* element, GlVertex* v);

// Brings `count` consecutive elements into consecutive slots, up to their clip codes and window coordinates.
using GlProcessVertexProc = void(FASTCALL*)(GlContext* ctx, int slot, int element, int count);

// Draws the elements indices[first ...], or without indices the slots from `first`.
using GlRenderRunProc = void (*)(GlContext* ctx, int first, int count, const uint32_t* indices);

struct GlVertexArray {
    const void* pointer;
    int32_t size;  // not kept for normals, indices and edge flags
    GLenum type;
    int32_t stride;  // never 0 once a pointer is given
    int32_t userStride;
    int32_t count;                // as given to the EXT commands
    GlIssueElementProc fetch;     // issues the matching immediate-mode command
    GlFetchElementProc fetchAlt;  // writes straight into a vertex; null until a pointer is given

    const void* element(uint32_t index) const {
        return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(pointer) + index * stride);
    }
};

struct GlVertexArrayState {
    // Client state, which glPushClientAttrib saves.
    GlVertexArray array[kArrayCount];
    uint32_t descriptor;  // size << 4 | type - GL_BYTE + 1, for each array
    uint32_t enabledMask;
    uint32_t enabledArrays;
    const void* interleavedPointer;
    GLenum interleavedFormat;
    uint32_t flags;

    uint32_t sizeClass;  // of the vertex array, as vertex flags
    int32_t lockedFirst, lockedCount;

    int32_t bufferGranule;
    int32_t bufferBytes;
    GlVertex* buffer;
    GlVertex* base;  // slot 0; it lies before the buffer when a resident range starts at a later element
    int32_t chunkSize;

    // The indexed run being drawn in chunks, so that a slot can be traced back to its element.
    GLenum runMode;
    int32_t runFirst;
    const uint32_t* runIndices;
    int32_t chunkFirst;

    uint32_t cullFlags[2];  // for a normal that faces the viewer, and for one that faces away
    GlRenderRunProc renderMode[kPrimitiveModeCount];
    uint32_t lockModes;  // bit m: array draws of primitive mode m hold the drawable lock
    GlFetchElementProc fetchAttrib[kArrayCount];
    int32_t processIndex;  // the kAttrib bits to fetch, or -1 for everything, edge flags included
    uint32_t neededMask;

    GlProcessVertexProc generatedRoutine;
    GlProcessVertexProc processVertex;
    void (*processRun)(GlContext* ctx, int slot, int position, int count, const uint32_t* indices);
    void (*processRunInner)(GlContext* ctx, int slot, int element, int count);
    void (*transformVertex)(GlContext* ctx, GlVertex* v, int element);  // finishes a culled vertex for a clipper
    GlTransformProc compositeTransform;
    uint32_t (*clipProject)(GlContext* ctx, GlVertex* v);
    void (*completeVertex)(GlContext* ctx, GlVertex* v, uint32_t needs);

    bool carriedProcessed;  // the slots that a run starts with were processed with the piece before
    bool procsOutdated;     // the vertex procedures were chosen anew since those above were derived from them

    // Integer arithmetic, because `base` may have wrapped around the address space.
    GlVertex* slot(uint32_t index) const {
        return reinterpret_cast<GlVertex*>(reinterpret_cast<uintptr_t>(base) + index * sizeof(GlVertex));
    }
    int slotOf(const GlVertex* v) const {
        return (reinterpret_cast<uintptr_t>(v) - reinterpret_cast<uintptr_t>(base)) / sizeof(GlVertex);
    }
};

}  // namespace sarne
