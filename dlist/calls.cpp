// glCallList and glCallLists: immediate, recorded and replayed.
#include "dlist/calls.h"

#include <algorithm>
#include <cstring>

#include "core/command.h"
#include "core/names.h"
#include "dlist/list_object.h"

namespace sarne {
namespace {

// Bounds the array of locked lists on the stack: 600 names go in batches of 256, 256 and 88.
constexpr int32_t kNamesPerLookup = 256;

struct CallListsHeader {
    GLsizei count;
    GLenum type;
};

// 0 for a type that names cannot have.
uint32_t nameBytes(GLenum type) {
    // Indexed from GL_BYTE; the last three are GL_2_BYTES, GL_3_BYTES and GL_4_BYTES.
    constexpr uint8_t kSizes[] = {1, 1, 2, 2, 4, 4, 4, 2, 3, 4};
    return inRange(type, GL_BYTE, GL_4_BYTES) ? kSizes[type - GL_BYTE] : 0;
}

GLenum checkNames(GLsizei count, GLenum type) {
    if (count < 0) return GL_INVALID_VALUE;
    return nameBytes(type) == 0 ? GL_INVALID_ENUM : GL_NO_ERROR;
}

// Reaching the limit doubles the depth, which then stays at or above the limit until the outermost call resets it.
// Skipping only the deepest calls would let a list that calls itself twice run 2^64 times.
bool nestingExhausted(GlContext* ctx) {
    if (ctx->lists.depth < ctx->limits.maxListNesting) return false;
    // With a limit of 64 the depth becomes 128, and the 64 returns on the way out bring it no
    // lower than 64, so the sibling calls at each level are refused too.
    ctx->lists.depth = 2 * ctx->limits.maxListNesting;
    return true;
}

void execute(GlContext* ctx, void* object) {
    auto* list = static_cast<GlListObject*>(object);
    list->execute(ctx, list);
}

void __glExecuteList(GLuint name) {
    GlContext* ctx = currentContext();
    if (nestingExhausted(ctx)) return;
    void* list = __glLockName(ctx, ctx->lists.names, name);
    // A name without a list is ignored, before the depth changes.
    if (!list) return;
    ++ctx->lists.depth;
    execute(ctx, list);
    --ctx->lists.depth;
    __glUnlockName(ctx, ctx->lists.names, list);
}

void __glExecuteLists(GLsizei count, GLenum type, const void* names) {
    GlContext* ctx = currentContext();
    if (nestingExhausted(ctx)) return;
    // All the lists of one call share a single level of nesting.
    ++ctx->lists.depth;
    for (auto* next = static_cast<const uint8_t*>(names); count > 0;) {
        void* lists[kNamesPerLookup];
        const int32_t batch = std::min(count, kNamesPerLookup);
        __glLockNameList(ctx, ctx->lists.names, batch, type, ctx->state.listBase, next, lists);
        // The whole batch is looked up and locked before its first list runs. No slot is tested
        // for null here, so the lookup must fill each one.
        for (int32_t i = 0; i < batch; ++i) execute(ctx, lists[i]);
        __glUnlockNameList(ctx, ctx->lists.names, batch, lists);
        next += batch * nameBytes(type);
        count -= batch;
    }
    --ctx->lists.depth;
}

}  // namespace

void GLAPIENTRY glCallList(GLuint list) {
    if (list == 0) return __glSetError(GL_INVALID_VALUE);
    __glExecuteList(list);
    // Only the immediate commands reset the depth. The replay functions run inside a nest, where a
    // reset would lift the limit.
    currentContext()->lists.depth = 0;
}

void GLAPIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    if (const GLenum error = checkNames(n, type)) return __glSetError(error);
    __glExecuteLists(n, type, lists);
    currentContext()->lists.depth = 0;
}

void GLAPIENTRY __glRecordCallList(GLuint list) {
    GlContext* ctx = currentContext();
    if (list == 0) return __glRecordInvalidValue(ctx);
    addCopiedRecord(ctx, opcodeOf("CallList"), &list, sizeof list);
}

void GLAPIENTRY __glRecordCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
    GlContext* ctx = currentContext();
    if (const GLenum error = checkNames(n, type)) return __glRecordError(ctx, error);
    // In 32 bits, 0x40000000 names of 4 bytes would wrap to 0.
    const uint64_t bytes = uint64_t{nameBytes(type)} * n;
    addRecordWithData(ctx, opcodeOf("CallLists"), CallListsHeader{n, type}, bytes,
                      [&](uint8_t* names) { std::memcpy(names, lists, bytes); });
}

const uint8_t* __glReplayCallList(const uint8_t* args) {
    __glExecuteList(*argsAs<GLuint>(args));
    return args + sizeof(GLuint);
}

const uint8_t* __glReplayCallLists(const uint8_t* args) {
    const auto [count, type] = *argsAs<CallListsHeader>(args);
    const uint8_t* names = args + sizeof(CallListsHeader);
    __glExecuteLists(count, type, names);
    // The names are padded to whole words, so the next entry starts behind the padding.
    return names + padToWords(count * nameBytes(type));
}

}  // namespace sarne
