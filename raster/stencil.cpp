// The stencil buffer: its tables, its per-fragment procedures and its clear.
#include "raster/stencil.h"

#include <array>

#include "core/command.h"
#include "core/memory.h"
#include "icd/binding.h"
#include "icd/buffer_lock.h"
#include "raster/buffer_stages.h"
#include "raster/clear_box.h"
#include "raster/comparison.h"

namespace sarne {
namespace {

// An entry for every byte, so that no stored value can miss the tables, however few bits the format has.
constexpr int kTableSize = 256;
// One table for the test and three for the operations, laid end to end in one block of 4 * 256 =
// 1024 bytes.
constexpr int kTableCount = 4;

// What stands in while there is no memory for the tables: nothing passes and nothing changes.
constexpr std::array<uint8_t, kTableSize> kPassNothing{};
constexpr auto kKeepEverything = [] {
    std::array<uint8_t, kTableSize> table{};
    for (int value = 0; value < kTableSize; ++value) table[value] = value;
    return table;
}();

// The cap at 8 keeps the result within the one byte that a table entry and a stored value have. A
// 4-bit format gives 15, and no stencil bits at all give 0.
int largestValue(const GlContext* ctx) { return (1 << std::min(ctx->format.stencilBits, 8)) - 1; }

// Bits set in the mask come from `value`, the rest from `old`: with mask 0x0F, value 0x35 over old
// 0xA2 gives 0xA5. Bits above the lowest byte are lost on return.
uint8_t underWriteMask(const GlContext* ctx, uint32_t value, uint8_t old) {
    const uint32_t mask = ctx->state.stencil.writeMask;
    return (value & mask) | (old & ~mask);
}

// The result may lie outside a byte, as GL_INVERT makes a negative int; underWriteMask() cuts it
// down. GL_INCR and GL_DECR stop at the ends of the format's range instead of wrapping. GL_KEEP
// takes the default branch.
int operate(const GlContext* ctx, GLenum op, int value) {
    switch (op) {
    case GL_ZERO: return 0;
    case GL_REPLACE: return ctx->state.stencil.reference;
    case GL_INCR: return std::min(value + 1, largestValue(ctx));
    case GL_DECR: return std::max(value - 1, 0);
    case GL_INVERT: return ~value;
    default: return value;
    }
}

// Both sides go through the value mask first, so stored values that differ only in masked-out bits
// get the same entry.
const uint8_t* buildPassTable(const GlContext* ctx, uint8_t* table) {
    const GlStencilState& state = ctx->state.stencil;
    for (int value = 0; value < kTableSize; ++value) {
        table[value] = holds<uint8_t>(state.func, state.reference & state.valueMask, value & state.valueMask);
    }
    return table;
}

// The write mask is worked into each entry, so applying an operation is a single lookup. GL_INCR
// saturates on the whole value before masking: in an 8-bit format with mask 0x0F, 0x0F becomes
// 0x10, of which the mask leaves 0x00.
const uint8_t* __glBuildStencilOpTable(const GlContext* ctx, uint8_t* table, GLenum op) {
    for (int value = 0; value < kTableSize; ++value) table[value] = underWriteMask(ctx, operate(ctx, op, value), value);
    return table;
}

void __glBuildStencilTables(GlContext* ctx) {
    GlStencilBuffer& buffer = ctx->stencilBuffer;
    uint8_t*& tables = buffer.tableStorage;
    if (!tables && !allocateArray(ctx, tables, kTableCount * kTableSize)) return __glSetError(GL_OUT_OF_MEMORY);

    const GlStencilState& state = ctx->state.stencil;
    buffer.passTable = buildPassTable(ctx, tables);
    buffer.failTable = __glBuildStencilOpTable(ctx, tables + kTableSize, state.failOp);
    buffer.depthFailTable = __glBuildStencilOpTable(ctx, tables + 2 * kTableSize, state.depthFailOp);
    buffer.depthPassTable = __glBuildStencilOpTable(ctx, tables + 3 * kTableSize, state.depthPassOp);
}

// Null storage counts as out of date, so a context whose tables were freed gets new ones on the
// next refresh even if no state has changed.
void __glRefreshStencilTables(GlContext* ctx, GlStencilBuffer* buffer) {
    if ((ctx->tableDirty & (kTableStencilTest | kTableStencilOps)) || !buffer->tableStorage) {
        __glBuildStencilTables(ctx);
    }
}

// The table pointers stay valid here, so the test and the operations can index them without a null
// check.
void useStandInTables(GlStencilBuffer* buffer) {
    buffer->tableStorage = nullptr;
    buffer->passTable = kPassNothing.data();
    buffer->failTable = buffer->depthFailTable = buffer->depthPassTable = kKeepEverything.data();
}

// The free has to come first, since useStandInTables() clears the pointer that it needs.
void __glFreeStencilTables(GlBufferHead*, GlContext* ctx) {
    ctx->allocators.free(ctx, ctx->stencilBuffer.tableStorage);
    useStandInTables(&ctx->stencilBuffer);
}

uint8_t& valueAt(const GlStencilBuffer* buffer, int x, int y) {
    return elementAt<uint8_t>(pixelAddress(*buffer->head.surface, x, y));
}

void __glWriteStencilValue(GlStencilBuffer* buffer, int x, int y, uint32_t value) {
    uint8_t& stored = valueAt(buffer, x, y);
    stored = underWriteMask(buffer->head.context, value, stored);
}

uint32_t __glReadStencilValue(GlStencilBuffer* buffer, int x, int y) { return valueAt(buffer, x, y); }

bool __glTestStencilValue(GlStencilBuffer* buffer, int x, int y) { return buffer->passTable[valueAt(buffer, x, y)]; }

template <const uint8_t* GlStencilBuffer::*table>
void applyOp(GlStencilBuffer* buffer, int x, int y) {
    applyStencilOp(buffer->*table, pixelAddress(*buffer->head.surface, x, y));
}

constexpr auto __glApplyStencilFailOp = applyOp<&GlStencilBuffer::failTable>;
constexpr auto __glApplyStencilZfailOp = applyOp<&GlStencilBuffer::depthFailTable>;
constexpr auto __glApplyStencilZpassOp = applyOp<&GlStencilBuffer::depthPassTable>;

void __glClearStencilBuffer(GlStencilBuffer* buffer) {
    GlContext* ctx = buffer->head.context;
    const ScopedBufferAccess access(ctx, kBufferStencil);
    const GlStencilState& state = ctx->state.stencil;
    const GlClipBox& box = ctx->clip.box;
    // With every bit of the format writable, nothing of the old values has to survive and the box
    // can be filled outright. Otherwise each pixel is read, merged and written back.
    if (state.writeMask == largestValue(ctx)) return fillBox(ctx, *buffer->head.surface, box, state.clearValue);

    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) __glWriteStencilValue(buffer, x, y, state.clearValue);
    }
}

}  // namespace

void __glSetupStencilBuffer(GlStencilBuffer* buffer, GlContext*) {
    __wglInitBufferBinding(&buffer->head);
    buffer->head.release = __glFreeStencilTables;
    if (!buffer->tableStorage) useStandInTables(buffer);
    buffer->rebuildTables = __glRefreshStencilTables;
    buffer->store = __glWriteStencilValue;
    buffer->fetch = __glReadStencilValue;
    buffer->test = __glTestStencilValue;
    buffer->applyFail = __glApplyStencilFailOp;
    buffer->applyDepthFail = __glApplyStencilZfailOp;
    buffer->applyDepthPass = __glApplyStencilZpassOp;
    buffer->clear = __glClearStencilBuffer;
}

}  // namespace sarne
