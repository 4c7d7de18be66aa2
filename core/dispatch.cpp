// The immediate-mode and no-context tables, and the entry stubs.
#include "core/dispatch.h"

#include <tuple>

#include "context.h"
#include "icd/loader_interface.h"

namespace sarne {
namespace {

// A command on a thread without a context returns 0, and like any other pops its own arguments: that many words.
uint32_t GLAPIENTRY __glIgnoreCall0() { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall1(int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall2(int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall3(int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall4(int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall5(int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall6(int, int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall7(int, int, int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall8(int, int, int, int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall9(int, int, int, int, int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall10(int, int, int, int, int, int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall12(int, int, int, int, int, int, int, int, int, int, int, int) { return 0; }
uint32_t GLAPIENTRY __glIgnoreCall14(int, int, int, int, int, int, int, int, int, int, int, int, int, int) { return 0; }

// No command takes 11 or 13 words.
constexpr auto kIgnoreCalls =
    std::make_tuple(__glIgnoreCall0, __glIgnoreCall1, __glIgnoreCall2, __glIgnoreCall3, __glIgnoreCall4,
                    __glIgnoreCall5, __glIgnoreCall6, __glIgnoreCall7, __glIgnoreCall8, __glIgnoreCall9,
                    __glIgnoreCall10, nullptr, __glIgnoreCall12, nullptr, __glIgnoreCall14);

template <size_t words>
constexpr auto kIgnoreCall = std::get<words>(kIgnoreCalls);

template <class Signature>
constexpr size_t kArgumentWords = 0;

template <class... Args>
constexpr size_t kArgumentWords<void(Args...)> = (((sizeof(Args) + 3) / 4) + ... + 0);

}  // namespace

#define X(name, kind, Result, parameters) gl##name,
constinit const GlDispatchTable gExecDispatch = {kCoreCommandCount, {SARNE_COMMANDS(X)}, {}};
#undef X

// The casts rule out `constinit`, but the compiler still resolves the table at link time.
#define X(name, kind, Result, parameters) \
    reinterpret_cast<decltype(&gl##name)>(reinterpret_cast<void (*)()>(kIgnoreCall<kArgumentWords<void parameters>>)),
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
