// The commands that define and lock client arrays. Each element type and size has its own pair of fetchers, chosen
// here once, so that drawing tests neither.
#include <algorithm>
#include <bit>
#include <span>

#include "core/command.h"
#include "geometry/array_fetch.h"

namespace sarne {
namespace {

template <class T>
using Command = void(GLAPIENTRY*)(const T*);

template <class T, Command<T> stub>
void GLAPIENTRY issueElement(const void* element) {
    stub(static_cast<const T*>(element));
}

// ---- The formats that each array accepts

template <class T>
constexpr GLenum kTypeOf = std::is_same_v<T, GLbyte>     ? GL_BYTE
                           : std::is_same_v<T, GLubyte>  ? GL_UNSIGNED_BYTE
                           : std::is_same_v<T, GLshort>  ? GL_SHORT
                           : std::is_same_v<T, GLushort> ? GL_UNSIGNED_SHORT
                           : std::is_same_v<T, GLint>    ? GL_INT
                           : std::is_same_v<T, GLuint>   ? GL_UNSIGNED_INT
                           : std::is_same_v<T, GLfloat>  ? GL_FLOAT
                                                         : GL_DOUBLE;

struct ElementFormat {
    ArrayIndex index;
    GLenum type;
    int size;
    int bytes;
    GlIssueElementProc fetch;
    GlFetchElementProc fetchAlt;
};

template <class T>
T componentOf(Command<T>);

// One format for each of the immediate-mode commands, with that command's component type.
template <ArrayIndex index, int size, auto... stubs>
constexpr ElementFormat kFormats[] = {
    {index, kTypeOf<decltype(componentOf(stubs))>, size, size * sizeof(componentOf(stubs)),
     issueElement<decltype(componentOf(stubs)), stubs>, fetchElement<index, decltype(componentOf(stubs)), size>}...};

using FormatList = std::span<const ElementFormat>;

// Each list holds the types of one size, from the array's smallest size up.
constexpr FormatList kVertexFormats[] = {
    kFormats<kVertexArray, 2, __glDispatchVertex2fv, __glDispatchVertex2sv, __glDispatchVertex2iv,
             __glDispatchVertex2dv>,
    kFormats<kVertexArray, 3, __glDispatchVertex3fv, __glDispatchVertex3sv, __glDispatchVertex3iv,
             __glDispatchVertex3dv>,
    kFormats<kVertexArray, 4, __glDispatchVertex4fv, __glDispatchVertex4sv, __glDispatchVertex4iv,
             __glDispatchVertex4dv>,
};

constexpr FormatList kNormalFormats[] = {
    kFormats<kNormalArray, 3, __glDispatchNormal3fv, __glDispatchNormal3bv, __glDispatchNormal3sv,
             __glDispatchNormal3iv, __glDispatchNormal3dv>,
};

constexpr FormatList kColorFormats[] = {
    kFormats<kColorArray, 3, __glDispatchColor3fv, __glDispatchColor3ubv, __glDispatchColor3bv, __glDispatchColor3usv,
             __glDispatchColor3sv, __glDispatchColor3uiv, __glDispatchColor3iv, __glDispatchColor3dv>,
    kFormats<kColorArray, 4, __glDispatchColor4fv, __glDispatchColor4ubv, __glDispatchColor4bv, __glDispatchColor4usv,
             __glDispatchColor4sv, __glDispatchColor4uiv, __glDispatchColor4iv, __glDispatchColor4dv>,
};

constexpr FormatList kIndexFormats[] = {
    kFormats<kIndexArray, 1, __glDispatchIndexfv, __glDispatchIndexubv, __glDispatchIndexsv, __glDispatchIndexiv,
             __glDispatchIndexdv>,
};

constexpr FormatList kTexCoordFormats[] = {
    kFormats<kTexCoordArray, 1, __glDispatchTexCoord1fv, __glDispatchTexCoord1sv, __glDispatchTexCoord1iv,
             __glDispatchTexCoord1dv>,
    kFormats<kTexCoordArray, 2, __glDispatchTexCoord2fv, __glDispatchTexCoord2sv, __glDispatchTexCoord2iv,
             __glDispatchTexCoord2dv>,
    kFormats<kTexCoordArray, 3, __glDispatchTexCoord3fv, __glDispatchTexCoord3sv, __glDispatchTexCoord3iv,
             __glDispatchTexCoord3dv>,
    kFormats<kTexCoordArray, 4, __glDispatchTexCoord4fv, __glDispatchTexCoord4sv, __glDispatchTexCoord4iv,
             __glDispatchTexCoord4dv>,
};

constexpr FormatList kEdgeFlagFormats[] = {kFormats<kEdgeFlagArray, 1, __glDispatchEdgeFlagv>};

// ---- Pointers

// The array's field of the descriptor, not yet shifted into place.
uint32_t descriptorField(const ElementFormat& format, bool hasSize) {
    if (format.index == kEdgeFlagArray) return 1;
    return (hasSize ? format.size << 4 : 0) | (format.type - GL_BYTE + 1);
}

void setPointer(std::span<const FormatList> formatsBySize, GLint size, GLenum type, GLsizei stride,
                const void* pointer) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    const uint32_t sizeIndex = static_cast<uint32_t>(size) - formatsBySize[0][0].size;
    if (stride < 0 || sizeIndex >= formatsBySize.size()) return __glSetError(GL_INVALID_VALUE);
    const FormatList formats = formatsBySize[sizeIndex];
    const auto format = std::ranges::find(formats, type, &ElementFormat::type);
    if (format == formats.end()) return __glSetError(GL_INVALID_ENUM);

    GlVertexArrayState& arrays = ctx->vertexArrays;
    const bool hasSize = formatsBySize.size() > 1;
    arrays.array[format->index] = {
        .pointer = pointer,
        .size = hasSize ? size : 0,
        .type = type,
        .stride = stride ? stride : format->bytes,
        .userStride = stride,
        .count = 0,
        .fetch = format->fetch,
        .fetchAlt = format->fetchAlt,
    };
    const uint32_t field = kArrayFields[format->index];
    arrays.descriptor = (arrays.descriptor & ~field) | descriptorField(*format, hasSize) << std::countr_zero(field);
    arrays.interleavedFormat = 0;
    markDirty(ctx, kDirtyVertexArrays);
}

// The count is only kept for queries, and is stored even when the core command refuses its own arguments.
void setCountedPointer(ArrayIndex index, GLsizei count, auto coreCommand, auto... arguments) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (count < 0) return __glSetError(GL_INVALID_VALUE);
    coreCommand(arguments...);
    ctx->vertexArrays.array[index].count = count;
}

// ---- Interleaved arrays

// An element holds these in this order, as floats except for a colour of four unsigned bytes. 0 means absent.
struct InterleavedFormat {
    uint8_t texCoords, colors, normals, coordinates;
    GLenum colorType = GL_FLOAT;
};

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

bool switchArray(GLenum array, bool on) {
    (on ? __glDispatchEnableClientState : __glDispatchDisableClientState)(array);
    return on;
}

void setInterleavedPointers(const InterleavedFormat& format, GLsizei stride, const void* pointer) {
    const int colorOffset = format.texCoords * sizeof(float);
    const int normalOffset = colorOffset + format.colors * (format.colorType == GL_FLOAT ? sizeof(float) : 1);
    const int vertexOffset = normalOffset + format.normals * sizeof(float);
    if (stride == 0) stride = vertexOffset + format.coordinates * sizeof(float);
    const auto at = [pointer](int offset) {
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pointer) + offset);
    };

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

void toggleLock(GlContext* ctx, GLint first, GLsizei count) {
    ctx->vertexArrays.flags ^= ARRAYS_LOCKED;
    ctx->vertexArrays.lockedFirst = first;
    ctx->vertexArrays.lockedCount = count;
    markDirty(ctx, kDirtyVertexArrays);
}

}  // namespace

void GLAPIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kVertexFormats, size, type, stride, pointer);
}

void GLAPIENTRY glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kNormalFormats, 3, type, stride, pointer);
}

void GLAPIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kColorFormats, size, type, stride, pointer);
}

void GLAPIENTRY glIndexPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kIndexFormats, 1, type, stride, pointer);
}

void GLAPIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer(kTexCoordFormats, size, type, stride, pointer);
}

void GLAPIENTRY glEdgeFlagPointer(GLsizei stride, const GLvoid* pointer) {
    setPointer(kEdgeFlagFormats, 1, GL_UNSIGNED_BYTE, stride, pointer);
}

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
    if (!inRange(format, GL_V2F, GL_T4F_C4F_N3F_V4F)) return __glSetError(GL_INVALID_ENUM);

    setInterleavedPointers(kInterleavedFormats[format - GL_V2F], stride, pointer);
    ctx->vertexArrays.interleavedFormat = format;
    ctx->vertexArrays.interleavedPointer = pointer;
}

void GLAPIENTRY glLockArraysEXT(GLint first, GLsizei count) {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (first < 0 || count < 0) return __glSetError(GL_INVALID_VALUE);
    if (ctx->vertexArrays.flags & ARRAYS_LOCKED) return __glSetError(GL_INVALID_OPERATION);
    flushVertexCache(ctx);
    toggleLock(ctx, first, count);
}

void GLAPIENTRY glUnlockArraysEXT() {
    GlContext* ctx = currentContext();
    if (rejectInsideBegin(ctx)) return;
    if (!(ctx->vertexArrays.flags & ARRAYS_LOCKED)) return __glSetError(GL_INVALID_OPERATION);
    toggleLock(ctx, 0, 0);
}

}  // namespace sarne
