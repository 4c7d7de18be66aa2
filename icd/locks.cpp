// The global lock, the drawable locks and the 16-bit lock.
#include "icd/locks.h"

#include "icd/heap.h"

// KERNEL32 exports these by ordinal only: 93, 97 and 98.
extern "C" {
// Builds the driver's locking from one critical section and the 16-bit system lock. Locking a
// drawable enters the global lock and raises that drawable's own count, so two drawables can't be
// held by different threads at once. The global lock must be initialized before any of this, and
// findWin16Lock must run before takeWin16Lock.
void WINAPI GetWin16Lock(void** cell);
void WINAPI EnterSystemLock(void* lock);
void WINAPI LeaveSystemLock(void* lock);
}

namespace sarne {

void* gWin16Lock;
int32_t gWin16LockDepth;

namespace {

CRITICAL_SECTION gGlobalLock;
int32_t gGlobalLockRefs;

}  // namespace

void __wglInitGlobalLock() {
    // The count is changed outside the lock that it counts, so calls to initialize and delete must
    // not overlap.
    if (gGlobalLockRefs++ == 0) InitializeCriticalSection(&gGlobalLock);
}

void __wglDeleteGlobalLock() {
    if (--gGlobalLockRefs == 0) DeleteCriticalSection(&gGlobalLock);
}

void __wglEnterGlobalLock() { EnterCriticalSection(&gGlobalLock); }
void __wglLeaveGlobalLock() { LeaveCriticalSection(&gGlobalLock); }

GlDrawableLock* __wglCreateDrawableLock() {
    auto* lock = allocRecord<GlDrawableLock>();
    if (lock) InitializeCriticalSection(&lock->own);
    return lock;
}

void __wglDestroyDrawableLock(GlDrawableLock* lock) {
    if (lock->nesting != 0) __wglLeaveGlobalLock();  // its holder can no longer unlock it
    DeleteCriticalSection(&lock->own);
    __wglFree(lock);
}

void __wglLockDrawable(GlDrawableLock* lock) {
    __wglEnterGlobalLock();
    ++lock->nesting;
}

void __wglUnlockDrawable(GlDrawableLock* lock) {
    // Lowered before leaving, while the global lock still guards the count.
    --lock->nesting;
    __wglLeaveGlobalLock();
}

void findWin16Lock() {
    if (gWin16Lock) return;
    GetWin16Lock(&gWin16Lock);
    gWin16LockDepth = 0;
}

void takeWin16Lock() {
    // Only the step from 0 to 1 enters the system lock; nested takes just count, and each needs
    // its release.
    if (gWin16LockDepth++ == 0) EnterSystemLock(gWin16Lock);
}

void releaseWin16Lock() {
    if (--gWin16LockDepth == 0) LeaveSystemLock(gWin16Lock);
}

}  // namespace sarne
