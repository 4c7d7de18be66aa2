// The interface's version, table changes reported to the loader, and the extension commands that it can ask for.
#include "icd/loader_interface.h"

#include <cstring>

#include "context.h"
#include "icd/context_handle.h"
#include "icd/error_log.h"
#include "icd/exports.h"
#include "icd/process.h"
#include "icd/threads.h"

namespace sarne {

constexpr ULONG kNewestInterfaceVersion = 1;

BOOL APIENTRY DrvValidateVersion(ULONG version) { return version <= kNewestInterfaceVersion; }

void __wglNotifyProcTableChanged(GlContext* ctx, GlDispatchTable* table) {
    if (const GlSetProcTable setProcTable = ctx->allocators.handle->setProcTable) setProcTable(table);
}

// Stubs, not the routines themselves: the address then serves every context and follows every table change.
void* __wglGetProcAddress(const char* name) {
    if (__wglGetCurrentContext() == gDummyContext) {
        __wglSetError("wglGetProcAddress", ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!name) {
        __wglSetError("wglGetProcAddress", ERROR_INVALID_PARAMETER);
        return nullptr;
    }
#define OFFER(command) \
    if (std::strcmp(name, "gl" #command) == 0) return reinterpret_cast<void*>(__glDispatch##command)
    OFFER(ArrayElementEXT);
    OFFER(DrawArraysEXT);
    OFFER(VertexPointerEXT);
    OFFER(NormalPointerEXT);
    OFFER(ColorPointerEXT);
    OFFER(IndexPointerEXT);
    OFFER(TexCoordPointerEXT);
    OFFER(EdgeFlagPointerEXT);
    OFFER(GetPointervEXT);
    OFFER(ColorSubTableEXT);
    OFFER(ColorTableEXT);
    OFFER(CopyColorTableEXT);
    OFFER(GetColorTableEXT);
    OFFER(GetColorTableParameterfvEXT);
    OFFER(GetColorTableParameterivEXT);
    OFFER(LockArraysEXT);
    OFFER(UnlockArraysEXT);
    OFFER(AddSwapHintRectWIN);
#undef OFFER
    return nullptr;
}

PROC APIENTRY DrvGetProcAddress(const char* name) { return reinterpret_cast<PROC>(__wglGetProcAddress(name)); }

}  // namespace sarne
