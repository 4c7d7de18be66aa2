// The commands that define and lock client arrays.
#include <algorithm>
#include <bit>

#include "core/command.h"
#include "geometry/array_formats.h"

namespace sarne {
namespace {

// ---- Pointers

// The array's field of the descriptor, not yet shifted into place. `size` is 0 for an array that has only one.
uint32_t descriptorField(ArrayIndex index, GLint size, GLenum type) {
    // The type takes the low four bits, counted from GL_BYTE = 1 up to GL_DOUBLE = 11, and the
    // size the bits above. Three GL_FLOAT components give 3 << 4 | 7 = 0x37; float normals, whose
    // size is passed as 0, give 7.
    return index == kEdgeFlagArray ? 1 : size << 4 | (type - GL_BYTE + 1);
}

// Every check comes before the first write, so a refused call leaves the array as it was.
void setPointer(ArrayIndex index, GLint size, GLenum type, GLsizei stride, const void* pointer) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const std::span<const ElementFormat> formats = elementFormats(index);
    // Relies on the formats being ordered by size.
    const GLint smallest = formats.front().size, largest = formats.back().size;
    if (stride < 0 || size < smallest || size > largest) return __glSetError(GL_INVALID_VALUE);
    const auto format =
        std::ranges::find_if(formats, [=](const ElementFormat& f) { return f.size == size && f.type == type; });
    // The size is within range here and each size has the same types, so a failed search means
    // that the type is wrong.
    if (format == formats.end()) return __glSetError(GL_INVALID_ENUM);

    GlVertexArrayState& arrays = ctx->vertexArrays;
    const GLint keptSize = smallest < largest ? size : 0;
    // Replaces the whole entry, including the count, which goes back to 0. The stride used for
    // addressing is never 0: three packed floats get 12, while userStride keeps the 0 that the
    // application passed.
    arrays.array[index] = {
        .pointer = pointer,
        .size = keptSize,
        .type = type,
        .stride = stride ? stride : format->bytes,
        .userStride = stride,
        .count = 0,
        .fetch = format->fetch,
        .fetchAlt = format->fetchAlt,
    };
    // The field's mask gives its place as well: with a mask of 0x7F00, the old bits are cleared
    // and the new value is shifted left by 8.
    const uint32_t field = kArrayFields[index];
    arrays.descriptor = (arrays.descriptor & ~field) | descriptorField(index, keptSize, type)
                                                           << std::countr_zero(field);
    // Once a single pointer is changed, the arrays no longer follow one interleaved format.
    // glInterleavedArrays() therefore sets this after its pointers.
    arrays.interleavedFormat = 0;
    markDirty(ctx, kDirtyVertexArrays);
}

// The count is only kept for queries, and is stored even when the core command refuses its own arguments.
void setCountedPointer(ArrayIndex index, GLsizei count, auto coreCommand, auto... arguments) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (count < 0) return __glSetError(GL_INVALID_VALUE);
    coreCommand(arguments...);
    // Must follow the core command, which resets the count to 0 when it succeeds.
    ctx->vertexArrays.array[index].count = count;
}

// ---- Interleaved arrays

// An element holds these in this order, as floats except for a colour of four unsigned bytes. 0 means absent.
struct InterleavedFormat {
    // Component counts, not bytes. setInterleavedPointers() turns them into offsets.
    uint8_t texCoords, colors, normals, coordinates;
    GLenum colorType = GL_FLOAT;
};

// Indexed by format - GL_V2F, so the rows must keep the order of the consecutive GL values.
constexpr InterleavedFormat kInterleavedFormats[] = {
    {0, 0, 0, 2},                    // GL_V2F
    {0, 0, 0, 3},                    // GL_V3F
    {0, 4, 0, 2, GL_UNSIGNED_BYTE},  // GL_C4UB_V2F
    {0, 4, 0, 3, GL_UNSIGNED_BYTE},  // GL_C4UB_V3F
    {0, 3, 0, 3},                    // GL_C3F_V3F
    {0, 0, 3, 3},                    // GL_N3F_V3F
    {0, 4, 3, 3},                    // GL_C4F_N3F_V3F
    {2, 0, 0, 3},                    // GL_T2F_V3F
    {4, 0, 0, 4},                    // GL_T4F_V4F
    {2, 4, 0, 3, GL_UNSIGNED_BYTE},  // GL_T2F_C4UB_V3F
    {2, 3, 0, 3},                    // GL_T2F_C3F_V3F
    {2, 0, 3, 3},                    // GL_T2F_N3F_V3F
    {2, 4, 3, 3},                    // GL_T2F_C4F_N3F_V3F
    {4, 4, 3, 4},                    // GL_T4F_C4F_N3F_V4F
};

// Hands `on` back, so the caller can test the same condition for setting the pointer. A component
// count passed here converts to true unless it is 0.
bool switchArray(GLenum array, bool on) {
    (on ? __glDispatchEnableClientState : __glDispatchDisableClientState)(array);
    return on;
}

void setInterleavedPointers(const InterleavedFormat& format, GLsizei stride, const void* pointer) {
    // Each offset is the end of the part before it, and an absent part adds nothing.
    // GL_T2F_C4UB_V3F puts the colour at 8, the normal and the vertex both at 12 as there are no
    // normals, and has a packed stride of 12 + 12 = 24.
    const int colorOffset = format.texCoords * sizeof(float);
    const int normalOffset = colorOffset + format.colors * (format.colorType == GL_FLOAT ? sizeof(float) : 1);
    const int vertexOffset = normalOffset + format.normals * sizeof(float);
    if (stride == 0) stride = vertexOffset + format.coordinates * sizeof(float);
    const auto at = [pointer](int offset) {
        // The offset is added to the address as an integer, since a void pointer allows no
        // arithmetic.
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pointer) + offset);
    };

    // No interleaved format contains edge flags or colour indices, so both arrays are switched
    // off. Arrays that are switched off keep their previous pointers.
    switchArray(GL_EDGE_FLAG_ARRAY, false);
    if (switchArray(GL_TEXTURE_COORD_ARRAY, format.texCoords)) {
        __glDispatchTexCoordPointer(format.texCoords, GL_FLOAT, stride, pointer);
    }
    if (switchArray(GL_COLOR_ARRAY, format.colors)) {
        __glDispatchColorPointer(format.colors, format.colorType, stride, at(colorOffset));
    }
    switchArray(GL_INDEX_ARRAY, false);
    if (switchArray(GL_NORMAL_ARRAY, format.normals)) __glDispatchNormalPointer(GL_FLOAT, stride, at(normalOffset));
    switchArray(GL_VERTEX_ARRAY, true);
    __glDispatchVertexPointer(format.coordinates, GL_FLOAT, stride, at(vertexOffset));
}

// ---- Locking

void toggleLock(GlContext* ctx, GLint first, GLsizei count) {
    // Flips the bit instead of setting it, so the caller must have checked the present state:
    // locking needs it clear, unlocking needs it set.
    ctx->vertexArrays.flags ^= ARRAYS_LOCKED;
    ctx->vertexArrays.lockedFirst = first;
    ctx->vertexArrays.lockedCount = count;
    markDirty(ctx, kDirtyVertexArrays);
}

}  // namespace

void GLAPIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kVertexArray, size, type, stride, pointer);
}

// The size is fixed at 3, so a negative stride is the one cause of GL_INVALID_VALUE here.
void GLAPIENTRY glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kNormalArray, 3, type, stride, pointer);
}

void GLAPIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kColorArray, size, type, stride, pointer);
}

void GLAPIENTRY glIndexPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kIndexArray, 1, type, stride, pointer);
}

void GLAPIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kTexCoordArray, size, type, stride, pointer);
}

// Size and type are both fixed, which leaves setPointer() just the stride to refuse.
void GLAPIENTRY glEdgeFlagPointer(GLsizei stride, const GLvoid* pointer) {
    setPointer(kEdgeFlagArray, 1, GL_UNSIGNED_BYTE, stride, pointer);
}

// The EXT forms differ from the core commands in the count, which is checked first; a negative one
// leaves the pointer unchanged.
void GLAPIENTRY glVertexPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
    setCountedPointer(kVertexArray, count, glVertexPointer, size, type, stride, pointer);
}

void GLAPIENTRY glNormalPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
    setCountedPointer(kNormalArray, count, glNormalPointer, type, stride, pointer);
}

void GLAPIENTRY glColorPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
    setCountedPointer(kColorArray, count, glColorPointer, size, type, stride, pointer);
}

void GLAPIENTRY glIndexPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
    setCountedPointer(kIndexArray, count, glIndexPointer, type, stride, pointer);
}

void GLAPIENTRY glTexCoordPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer) {
    setCountedPointer(kTexCoordArray, count, glTexCoordPointer, size, type, stride, pointer);
}

void GLAPIENTRY glEdgeFlagPointerEXT(GLsizei stride, GLsizei count, const GLboolean* pointer) {
    setCountedPointer(kEdgeFlagArray, count, glEdgeFlagPointer, stride, pointer);
}

void GLAPIENTRY glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (stride < 0) return __glSetError(GL_INVALID_VALUE);
    // Must precede the table lookup below, which has no bounds check of its own.
    if (!inRange(format, GL_V2F, GL_T4F_C4F_N3F_V4F)) return __glSetError(GL_INVALID_ENUM);

    setInterleavedPointers(kInterleavedFormats[format - GL_V2F], stride, pointer);
    // Written last, because each pointer command that succeeds clears the format again.
    ctx->vertexArrays.interleavedFormat = format;
    ctx->vertexArrays.interleavedPointer = pointer;
}

void GLAPIENTRY glLockArraysEXT(GLint first, GLsizei count) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (first < 0 || count < 0) return __glSetError(GL_INVALID_VALUE);
    // Locks do not nest: a second one is refused and the first range stays in force. Without this
    // check, the flip in toggleLock() would unlock the arrays.
    if (ctx->vertexArrays.flags & ARRAYS_LOCKED) return __glSetError(GL_INVALID_OPERATION);
    // The vertex cache is flushed before the lock state and range change.
    flushVertexCache(ctx);
    toggleLock(ctx, first, count);
}

void GLAPIENTRY glUnlockArraysEXT() {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!(ctx->vertexArrays.flags & ARRAYS_LOCKED)) return __glSetError(GL_INVALID_OPERATION);
    // Besides clearing the lock bit, this leaves an empty range behind.
    toggleLock(ctx, 0, 0);
}

}  // namespace sarne
