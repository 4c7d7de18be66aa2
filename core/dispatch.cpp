// The immediate-mode and no-context tables, and the entry stubs.
#include "core/dispatch.h"

#include <utility>

#include "context.h"
#include "icd/loader_interface.h"

namespace sarne {
namespace {

// A command on a thread without a context returns 0, and like any other pops its own arguments.
template <size_t>
using Word = uint32_t;

template <size_t... word>
uint32_t GLAPIENTRY ignoreWords(Word<word>...) {
    return 0;
}

template <size_t... word>
constexpr auto ignoreCall(std::index_sequence<word...>) {
    return ignoreWords<word...>;
}

template <size_t words>
constexpr auto __glIgnoreCall = ignoreCall(std::make_index_sequence<words>());

template <class Signature>
constexpr size_t kArgumentWords = 0;

template <class... Args>
constexpr size_t kArgumentWords<void(Args...)> = (((sizeof(Args) + 3) / 4) + ... + 0);

}  // namespace

#define X(name, kind, Result, parameters) gl##name,
constinit const GlDispatchTable gExecDispatch = {kCoreCommandCount, {SARNE_COMMANDS(X)}, {}};
#undef X

// The casts rule out `constinit`, but the compiler still resolves the table at link time.
#define X(name, kind, Result, parameters)  \
    reinterpret_cast<decltype(&gl##name)>( \
        reinterpret_cast<void (*)()>(__glIgnoreCall<kArgumentWords<void parameters>>)),
const GlDispatchTable gNoContextDispatch = {kCoreCommandCount, {SARNE_COMMANDS(X)}, {}};
#undef X

// A stub leaves the return address and the arguments where they are, so the routine returns straight to the caller.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define X(name, kind, Result, parameters)                                                    \
    [[gnu::naked]] Result GLAPIENTRY __glDispatch##name parameters {                         \
        asm("movl %%fs:0x18, %%eax\n\t"                                                      \
            "addl %c0, %%eax\n\t"                                                            \
            "movl (%%eax), %%eax\n\t"                                                        \
            "jmp *%c1(%%eax)"                                                                \
            :                                                                                \
            : "i"(&gTebContextOffset), "i"(offsetof(GlContext, liveDispatch.entries.name))); \
    }
SARNE_COMMANDS(X)
#undef X

void __glInstallDispatchTable(GlDispatchTable* source, GlDispatchTable* target) {
    if (source && target && source != target) *target = *source;
    GlContext* ctx = currentContext();
    if (target == &ctx->liveDispatch) __wglNotifyProcTableChanged(ctx, source);
}

GlDispatchTable* __glGetDispatchTable() { return &currentContext()->liveDispatch; }

void __glLoadNoContextTable() { currentContext()->liveDispatch = gNoContextDispatch; }

GlDispatchTable* __glGetContextDispatchTable(GlContext* ctx) { return &ctx->liveDispatch; }

}  // namespace sarne
