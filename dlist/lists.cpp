// A context's list state, and the commands that make and delete lists.
#include "dlist/lists.h"

#include "core/command.h"
#include "core/default_procs.h"
#include "core/dispatch.h"
#include "core/names.h"
#include "dlist/arena.h"
#include "dlist/flatten.h"
#include "dlist/materials.h"
#include "dlist/tables.h"

namespace sarne {
namespace {

// Works on the chain of records, so it has to run before flattening.
void __glRunListOptimizer(GlContext* ctx, GlListBuild* build) { __glMergeListMaterials(ctx, build); }

GlListMemory* __glCreateListMemory(GlContext* ctx) {
    auto* memory = static_cast<GlListMemory*>(ctx->lists.alloc(ctx, sizeof(GlListMemory)));
    if (!memory) return nullptr;
    memory->refCount = 1;
    if (ctx->lists.memoryCreateHook) ctx->lists.memoryCreateHook(ctx, memory);
    return memory;
}

void __glFreeListMemory(GlContext* ctx, GlListMemory* memory) {
    if (ctx->lists.memoryFreeHook) ctx->lists.memoryFreeHook(ctx, memory);
    ctx->lists.free(ctx, memory);
}

// Contexts are created, shared and destroyed under the global lock, which so guards both counts.
void releaseSharedState(GlContext* ctx) {
    GlListState& lists = ctx->lists;
    // The name space goes before the memory record, so that list objects released along with it go
    // while that record still exists.
    if (lists.names && --lists.names->refCount == 0) __glFreeNameSpace(ctx, lists.names);
    if (lists.memory && --lists.memory->refCount == 0) __glFreeListMemory(ctx, lists.memory);
    // Cleared even if other contexts still hold them, since this context's share is gone. A second
    // release then does nothing.
    lists.names = nullptr;
    lists.memory = nullptr;
}

void releaseArena(GlContext* ctx) {
    if (ctx->lists.arena) ctx->procs.destroyListArena(ctx->lists.arena);
    ctx->lists.arena = nullptr;
}

// True when a range of names is worth acting on.
bool acceptRange(const GlContext* ctx, GLsizei range) {
    if (rejectInsideBegin(ctx)) return false;
    // A range of 0 is no error but still returns false: glGenLists(0) gives 0 silently, while
    // glGenLists(-1) gives 0 and GL_INVALID_VALUE.
    if (range < 0) __glSetError(GL_INVALID_VALUE);
    return range > 0;
}

}  // namespace

void installListHooks(GlContext* ctx) {
    GlListState& lists = ctx->lists;
    // glEndList calls these two without a test for null, so the hooks must be installed before a
    // list is ended.
    lists.optimise = __glRunListOptimizer;
    lists.finalise = __glFlattenList;
    lists.onRecord = noOp<decltype(lists.onRecord)>;
    lists.onNewList = __glNoOpProc;
    lists.replayTable = gListReplayTable.data();
    lists.replayTable1000 = gListReplayTable1000;
    lists.replayTable10000 = nullptr;
}

bool __glInitListState(GlContext* ctx) {
    ctx->procs.createListArena = __glCreateListArena;
    ctx->procs.destroyListArena = __glDestroyListArena;
    ctx->procs.allocListArena = __glAllocFromListArena;
    ctx->procs.resetListArena = __glResetListArena;

    GlListState& lists = ctx->lists;
    lists.depth = 0;
    lists.compiling = 0;
    // The allocators must be in place before the memory record is created below, as that allocates
    // through them.
    lists.alloc = ctx->allocators.alloc;
    lists.realloc = ctx->allocators.realloc;
    lists.free = ctx->allocators.free;
    // Names or memory already present are kept. If only one of the two can be created, it stays in
    // the context and __glReleaseListState, which accepts null for either, can free it.
    if (!lists.memory) lists.memory = __glCreateListMemory(ctx);
    if (!lists.names) lists.names = __glNewNameSpace(ctx, &gListNameKind);
    return lists.memory && lists.names;
}

void __glReleaseListState(GlContext* ctx) {
    releaseSharedState(ctx);
    releaseArena(ctx);
}

void __glShareLists(GlContext* ctx, GlContext* other) {
    GlListState& lists = ctx->lists;
    // Also covers a context shared with itself, where the release below could free the very names
    // that are to be taken over.
    if (lists.names == other->lists.names) return;
    releaseSharedState(ctx);
    if (!lists.compiling) releaseArena(ctx);  // an open list goes on, and will be bound among the shared names

    lists.names = other->lists.names;
    lists.memory = other->lists.memory;
    // Each sharing context holds one count on both objects, which releaseSharedState gives back.
    ++lists.names->refCount;
    ++lists.memory->refCount;
}

void GLAPIENTRY glNewList(GLuint list, GLenum mode) {
    GlContext* ctx = currentContext();
    GlListState& lists = ctx->lists;
    if (rejectInsideBegin(ctx)) return;
    // Buffered vertices belong to commands issued before the list and go out before the tables
    // change.
    flushVertexCache(ctx);
    if (!isOneOf(mode, GL_COMPILE, GL_COMPILE_AND_EXECUTE)) return __glSetError(GL_INVALID_ENUM);
    if (lists.compiling) return __glSetError(GL_INVALID_OPERATION);
    if (list == 0) return __glSetError(GL_INVALID_VALUE);
    // Created with the first list and then kept; glEndList only resets it. Every check that can
    // fail lies above the table switch, so a refused call leaves dispatch untouched.
    if (!lists.arena) lists.arena = ctx->procs.createListArena(ctx);
    if (!lists.arena) return __glSetError(GL_OUT_OF_MEMORY);

    // The live table has to be saved before the recording routines overwrite it. execDispatch then
    // points to the saved copy, for commands that must run at once while the list is open.
    __glInstallDispatchTable(&ctx->liveDispatch, &ctx->savedExecDispatch);
    __glInstallDispatchTable(&ctx->compileDispatch, &ctx->liveDispatch);
    ctx->execDispatch = &ctx->savedExecDispatch;
    lists.compiling = list;
    lists.mode = mode;
    lists.build = {};
    lists.onNewList(ctx);
}

void GLAPIENTRY glEndList() {
    GlContext* ctx = currentContext();
    GlListState& lists = ctx->lists;
    if (rejectInsideBegin(ctx)) return;
    if (!lists.compiling) return __glSetError(GL_INVALID_OPERATION);

    // The order is fixed: the records are merged, then copied into one body, and only then may the
    // arena be reset.
    lists.optimise(ctx, &lists.build);
    GlListObject* list = lists.finalise(ctx, &lists.build);
    ctx->procs.resetListArena(lists.arena);
    lists.build = {};
    // The name is bound only now, so until this point it still means its previous list. A null
    // list means that flattening ran out of memory, and the old binding stays. If binding fails,
    // nobody else owns the new object and it is destroyed here.
    if (list && !__glBindName(ctx, lists.names, lists.compiling, list)) list->destroy(ctx, list);

    // Reached after a failure too, so that the context always leaves recording mode.
    __glInstallDispatchTable(&ctx->savedExecDispatch, &ctx->liveDispatch);
    ctx->execDispatch = &ctx->liveDispatch;
    lists.compiling = 0;
    lists.mode = 0;
}

GLuint GLAPIENTRY glGenLists(GLsizei range) {
    GlContext* ctx = currentContext();
    return acceptRange(ctx, range) ? __glGenNames(ctx, ctx->lists.names, range) : 0;
}

void GLAPIENTRY glDeleteLists(GLuint list, GLsizei range) {
    GlContext* ctx = currentContext();
    if (acceptRange(ctx, range)) __glDeleteNames(ctx, ctx->lists.names, list, range);
}

GLboolean GLAPIENTRY glIsList(GLuint list) {
    const GlContext* ctx = currentContext();
    // Inside glBegin the answer is false without a look at the names.
    return !rejectInsideBegin(ctx) && __glIsName(ctx->lists.names, list);
}

void GLAPIENTRY glListBase(GLuint base) {
    GlContext* ctx = currentContext();
    // Any value is accepted, and no name is looked up here.
    if (!rejectInsideBegin(ctx)) ctx->state.listBase = base;
}

}  // namespace sarne
