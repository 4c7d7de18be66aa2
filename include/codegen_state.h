// What the run-time code generator keeps in a context: instruction nodes, constant pools and caches of finished code.
#pragma once

#include "base.h"

namespace sarne {

enum class GlOgNodeKind : uint32_t {
    kImmediate = 0,
    kReg8 = 1,
    kReg32 = 3,
    kX87 = 4,
    kMmx = 5,
    kMemory = 6,
    kInstruction = 7,
    kLabel = 8,  // and a label's fixup records
};

enum class GlOgOpcode : uint32_t;

// An instruction, an operand or a branch target on its way to the encoder.
struct GlOgNode {
    struct Memory {  // [base + index * scale + displacement]; each node may be null
        const GlOgNode* displacement;
        uint32_t scale;
        const GlOgNode* base;
        const GlOgNode* index;
    };
    struct Instruction {
        GlOgOpcode opcode;
        const GlOgNode* operand1;  // the destination
        const GlOgNode* operand2;
        GlOgNode* next;  // in the pairing queue
    };
    struct Label {
        uint32_t wideForward;      // forward conditional jumps take 32-bit displacements
        mutable GlOgNode* fixups;  // the references made before the label was placed
        uint8_t* address;          // null until placed
    };
    struct Fixup {
        uint32_t wide;
        GlOgNode* next;
        uint8_t* site;  // the displacement field to patch
    };

    GlOgNodeKind kind;
    union {
        uint32_t number;  // of a register
        int32_t value;    // of an immediate
        Memory memory;
        Instruction instruction;
        Label label;
        Fixup fixup;
    };
};
static_assert(sizeof(GlOgNode) == 20);

constexpr int kOgNodeCount = 8000;

// Says where each field of a record lies in the packed copy that one generated routine works on.
struct GlOgSpanLayout {
    bool identity;  // every field keeps its own offset
    int32_t nextOffset;
    uint32_t hash;          // of the order in which the fields were placed
    int32_t offsets[1000];  // by the field's own offset; -1 while it is not placed
};
static_assert(sizeof(GlOgSpanLayout) == 4012);

// Whole pages that the processor may execute, inside one block of the context's heap.
struct GlOgCodeBlock {
    void* allocation;
    uint8_t* start;
    uint32_t bytes;
};

struct GlOgCacheEntry {
    uint32_t key1;  // all ones while the entry is empty
    uint32_t key2;
    uint8_t* code;
    GlOgCacheEntry* next;  // the next less recently used one
    GlOgSpanLayout data;
};

struct GlOgCache {
    GlOgCacheEntry* entries;
    GlOgCacheEntry* mru;
    GlOgCodeBlock code;
};

// Indexes of `codeCaches`.
enum : int {
    kTexelFetchCache,
    kDepthTestCache,
    kTriangleSetupCache,
    kSpanLoopCache,
    kDrawVertexesCache,
    kOgCacheCount,
};

struct GlOgCacheSizes {
    struct Cache {
        uint32_t entries, codeBytes;
    };
    Cache texelFetch, depthTest, triangleSetup;
    uint32_t scratchBytes;
    Cache spanLoop, drawVertexes;
};

// Everything that decides the code of a per-vertex routine.
struct GlOgVertexKey {
    uint32_t options;
    uint32_t arrayFlags;
    uint32_t vertexStride;
    const void* modelview;
    uint32_t compositeType;
    uint32_t vertexSize;
    uint32_t needs;
    uint32_t lightEnables;
    uint32_t clipPlaneEnables;
    uint32_t neededArrays;
    uint32_t colorIndexMode;
    uint32_t rasterFlags;
    uint32_t enables;
    const void* lights;
    uint32_t lightsVertices;
    uint32_t needsEdgeFlags;
    uint32_t enabledArrays;
    uint32_t arrayFormats;
    uint32_t strides[4];  // vertex, normal, colour or index, texture coordinates
};
static_assert(sizeof(GlOgVertexKey) == 88);

struct GlOgVertexRoutine {
    uint32_t keyLength;  // 0 in an unused entry
    GlOgVertexKey key;
    uint8_t* code;
};

struct GlOgVertexRoutineCache {
    static constexpr int kEntries = 40;
    static constexpr uint32_t kCodeBytes = 3072;

    GlOgVertexRoutine entries[kEntries];
    GlOgVertexRoutine* mru;
    int32_t nextVictim;
    GlOgCodeBlock code;
};

struct GlCodegenState {
    GlOgNode* nextNode;
    bool failed;  // the routine being generated ran out of nodes, constants or room

    // Constants that generated code addresses absolutely. A full array stays where it is until the context dies.
    float* floatPool;
    uint32_t floatCount, floatCapacity;
    uint64_t* quadPool;
    uint32_t quadCount, quadCapacity;
    void* poolBlocks;  // the newest array's block, which links to all earlier ones

    void* setupScratch;          // working storage of whichever generated routine is running
    GlOgSpanLayout* spanLayout;  // of the span loop that was asked for last
    GlOgSpanLayout vertexLayout;
    void* savedEsp;            // while a generated triangle runs: the stack pointer above its span record
    const void* continuation;  // and the address of its exit
};

}  // namespace sarne
