/*
 * Creates, runs and destroys finished lists. A new object has one reference and does nothing when
 * executed; once its body is allocated it gets the routine that walks the entries. Each entry's
 * routine does its work and returns the address of the next, until the end marker is met. Names
 * without a list share one static object whose routines do nothing.
 */
#include "dlist/list_object.h"

namespace sarne {
namespace {

void __glExecuteEmptyList(GlContext*, GlListObject*) {}
void __glDestroyEmptyList(GlContext*, GlListObject*) {}

void __glRunListBody(const GlListEntry* entry) {
    while (entry->routine != __glListBodyEnd) entry = argsAs<GlListEntry>(entry->routine(entry->args()));
}

void __glExecuteListObject(GlContext*, GlListObject* list) { __glRunListBody(argsAs<GlListEntry>(list->body)); }

void __glDestroyListObject(GlContext* ctx, GlListObject* list) {
    // With a body and two clean-ups partCount is 3, so the loop runs twice. It must come before
    // the body is freed, because the clean-ups' arguments lie inside it.
    for (int32_t i = 0; i < list->partCount - 1; ++i) list->cleanups()[i].routine(ctx, list->cleanups()[i].args);
    ctx->lists.free(ctx, list->body);
    ctx->lists.free(ctx, list);
}

void __glReleaseListObject(GlContext* ctx, void* object) {
    auto* list = static_cast<GlListObject*>(object);
    if (dropReference(list)) list->destroy(ctx, list);
}

}  // namespace

constinit GlListObject gEmptyList = {1, __glDestroyEmptyList, __glExecuteEmptyList, nullptr, 0};
constinit const GlNameSpaceKind gListNameKind = {&gEmptyList, __glReleaseListObject};

const uint8_t* __glSkipPadEntry(const uint8_t* args) { return args; }

// Its body differs from every other routine's, so that no linker can give another the same address.
const uint8_t* __glListBodyEnd(const uint8_t*) { return nullptr; }

GlListObject* __glCreateListObject(GlContext* ctx, uint32_t bodyBytes, uint32_t cleanupCount) {
    const size_t bytes = sizeof(GlListObject) + cleanupCount * sizeof(GlListObject::Cleanup);
    auto* list = static_cast<GlListObject*>(ctx->lists.alloc(ctx, bytes));
    if (!list) return nullptr;
    *list = {1, __glDestroyListObject, __glExecuteEmptyList, nullptr, static_cast<int32_t>(cleanupCount)};
    if (bodyBytes == 0) return list;

    list->body = static_cast<uint8_t*>(ctx->lists.alloc(ctx, bodyBytes));
    if (!list->body) {
        ctx->lists.free(ctx, list);
        return nullptr;
    }
    // The body is still unwritten here; the caller must fill it, end marker included, before the
    // list is executed.
    list->execute = __glExecuteListObject;
    ++list->partCount;
    return list;
}

}  // namespace sarne
