/*
 * Builds, at compile time, one table per client array of the element formats it accepts. Each row
 * is derived from an immediate-mode pointer command: its parameter type yields the GL type and the
 * element's byte size, and the command itself is wrapped as the per-vertex fetcher. The direct
 * fetcher for the batched way is named beside it and must match in type and size, which the
 * compiler does not check. The pointer commands look a row up through elementFormats() and copy
 * its fetchers into the array's state.
 */
#include "geometry/array_formats.h"

#include <type_traits>

#include "geometry/array_fetch.h"

namespace sarne {
namespace {

// GLboolean is the same type as GLubyte and so yields GL_UNSIGNED_BYTE. Whatever is not listed
// falls through to GL_DOUBLE, so a new component type needs a line of its own.
template <class T>
constexpr GLenum kTypeOf = std::is_same_v<T, GLbyte>     ? GL_BYTE
                           : std::is_same_v<T, GLubyte>  ? GL_UNSIGNED_BYTE
                           : std::is_same_v<T, GLshort>  ? GL_SHORT
                           : std::is_same_v<T, GLushort> ? GL_UNSIGNED_SHORT
                           : std::is_same_v<T, GLint>    ? GL_INT
                           : std::is_same_v<T, GLuint>   ? GL_UNSIGNED_INT
                           : std::is_same_v<T, GLfloat>  ? GL_FLOAT
                                                         : GL_DOUBLE;

// Declared without a body, since it is used inside decltype alone: a command taking const GLshort*
// deduces T = GLshort.
template <class T>
T componentOf(void(GLAPIENTRY* command)(const T*));

// Gives the commands, whose parameter types differ, one common signature, so that a single kind of
// pointer can hold any of them.
template <auto command, class T>
void GLAPIENTRY issueElement(const void* element) {
    command(static_cast<const T*>(element));
}

// The format whose components are those of an immediate-mode command.
template <auto command, class T = decltype(componentOf(command))>
constexpr ElementFormat format(GLint size, GlFetchElementProc fetchAlt) {
    // The byte count is that of a tightly packed element, which serves as the stride when the
    // application passes 0: three GLshorts make 6, four GLubytes 4.
    return {size, kTypeOf<T>, size * int32_t{sizeof(T)}, issueElement<command, T>, fetchAlt};
}

// Sizes ascend from 2 to 4 with the same four types in each. setPointer() takes the valid range
// from the first and last row, so a row out of order would change which sizes are accepted.
constexpr ElementFormat kVertexFormats[] = {
    format<__glDispatchVertex2sv>(2, __glFetchVertex2s), format<__glDispatchVertex2iv>(2, __glFetchVertex2i),
    format<__glDispatchVertex2fv>(2, __glFetchVertex2f), format<__glDispatchVertex2dv>(2, __glFetchVertex2d),
    format<__glDispatchVertex3sv>(3, __glFetchVertex3s), format<__glDispatchVertex3iv>(3, __glFetchVertex3i),
    format<__glDispatchVertex3fv>(3, __glFetchVertex3f), format<__glDispatchVertex3dv>(3, __glFetchVertex3d),
    format<__glDispatchVertex4sv>(4, __glFetchVertex4s), format<__glDispatchVertex4iv>(4, __glFetchVertex4i),
    format<__glDispatchVertex4fv>(4, __glFetchVertex4f), format<__glDispatchVertex4dv>(4, __glFetchVertex4d),
};

// With a single size throughout, the array's stored size becomes 0.
constexpr ElementFormat kNormalFormats[] = {
    format<__glDispatchNormal3bv>(3, __glFetchNormal3b), format<__glDispatchNormal3sv>(3, __glFetchNormal3s),
    format<__glDispatchNormal3iv>(3, __glFetchNormal3i), format<__glDispatchNormal3fv>(3, __glFetchNormal3f),
    format<__glDispatchNormal3dv>(3, __glFetchNormal3d),
};

// Eight types for each of the sizes 3 and 4, sixteen rows in all.
constexpr ElementFormat kColorFormats[] = {
    format<__glDispatchColor3bv>(3, __glFetchColor3b), format<__glDispatchColor3ubv>(3, __glFetchColor3ub),
    format<__glDispatchColor3sv>(3, __glFetchColor3s), format<__glDispatchColor3usv>(3, __glFetchColor3us),
    format<__glDispatchColor3iv>(3, __glFetchColor3i), format<__glDispatchColor3uiv>(3, __glFetchColor3ui),
    format<__glDispatchColor3fv>(3, __glFetchColor3f), format<__glDispatchColor3dv>(3, __glFetchColor3d),
    format<__glDispatchColor4bv>(4, __glFetchColor4b), format<__glDispatchColor4ubv>(4, __glFetchColor4ub),
    format<__glDispatchColor4sv>(4, __glFetchColor4s), format<__glDispatchColor4usv>(4, __glFetchColor4us),
    format<__glDispatchColor4iv>(4, __glFetchColor4i), format<__glDispatchColor4uiv>(4, __glFetchColor4ui),
    format<__glDispatchColor4fv>(4, __glFetchColor4f), format<__glDispatchColor4dv>(4, __glFetchColor4d),
};

constexpr ElementFormat kIndexFormats[] = {
    format<__glDispatchIndexubv>(1, __glFetchIndexub), format<__glDispatchIndexsv>(1, __glFetchIndexs),
    format<__glDispatchIndexiv>(1, __glFetchIndexi),   format<__glDispatchIndexfv>(1, __glFetchIndexf),
    format<__glDispatchIndexdv>(1, __glFetchIndexd),
};

// Sizes 1 to 4, again with the same four types in each.
constexpr ElementFormat kTexCoordFormats[] = {
    format<__glDispatchTexCoord1sv>(1, __glFetchTexCoord1s), format<__glDispatchTexCoord1iv>(1, __glFetchTexCoord1i),
    format<__glDispatchTexCoord1fv>(1, __glFetchTexCoord1f), format<__glDispatchTexCoord1dv>(1, __glFetchTexCoord1d),
    format<__glDispatchTexCoord2sv>(2, __glFetchTexCoord2s), format<__glDispatchTexCoord2iv>(2, __glFetchTexCoord2i),
    format<__glDispatchTexCoord2fv>(2, __glFetchTexCoord2f), format<__glDispatchTexCoord2dv>(2, __glFetchTexCoord2d),
    format<__glDispatchTexCoord3sv>(3, __glFetchTexCoord3s), format<__glDispatchTexCoord3iv>(3, __glFetchTexCoord3i),
    format<__glDispatchTexCoord3fv>(3, __glFetchTexCoord3f), format<__glDispatchTexCoord3dv>(3, __glFetchTexCoord3d),
    format<__glDispatchTexCoord4sv>(4, __glFetchTexCoord4s), format<__glDispatchTexCoord4iv>(4, __glFetchTexCoord4i),
    format<__glDispatchTexCoord4fv>(4, __glFetchTexCoord4f), format<__glDispatchTexCoord4dv>(4, __glFetchTexCoord4d),
};

constexpr ElementFormat kEdgeFlagFormats[] = {format<__glDispatchEdgeFlagv>(1, __glFetchEdgeFlag)};

}  // namespace

std::span<const ElementFormat> elementFormats(ArrayIndex index) {
    // Indexed by ArrayIndex, so the entries must stand in the order of that enumeration. The spans
    // point to tables of static storage and stay valid for the whole run.
    static constexpr std::span<const ElementFormat> kByArray[kArrayCount] = {
        kVertexFormats, kNormalFormats, kColorFormats, kIndexFormats, kTexCoordFormats, kEdgeFlagFormats,
    };
    // The index is not checked; it must be below kArrayCount.
    return kByArray[index];
}

}  // namespace sarne
