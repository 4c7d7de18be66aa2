// The driver's three locks, outermost first: the global lock; a drawable's lock, which is the global lock with a count
// of its own; and the system-wide 16-bit lock of Windows 9x, which guards the display and the chip.
#pragma once

#include <windows.h>

#include "base.h"

namespace sarne {

// Recursive. It guards the lists of handles, drawables and threads, and every drawable's state.
void __wglInitGlobalLock();
void __wglDeleteGlobalLock();
void __wglEnterGlobalLock();
void __wglLeaveGlobalLock();

struct ScopedGlobalLock {
    ScopedGlobalLock() { __wglEnterGlobalLock(); }
    ~ScopedGlobalLock() { __wglLeaveGlobalLock(); }
    ScopedGlobalLock(const ScopedGlobalLock&) = delete;
};

struct GlDrawableLock {
    CRITICAL_SECTION own;  // entered only around the release of a reference to the drawable
    int32_t nesting;
};

GlDrawableLock* __wglCreateDrawableLock();
void __wglDestroyDrawableLock(GlDrawableLock* lock);
void __wglLockDrawable(GlDrawableLock* lock);
void __wglUnlockDrawable(GlDrawableLock* lock);

// Holds a drawable's lock without telling any context of changes.
class DrawableGuard {
public:
    explicit DrawableGuard(GlDrawableLock* lock) : lock_(lock) { __wglLockDrawable(lock); }
    ~DrawableGuard() { __wglUnlockDrawable(lock_); }
    DrawableGuard(const DrawableGuard&) = delete;

private:
    GlDrawableLock* lock_;
};

// Taken only under the global lock, which therefore guards the depth.
extern void* gWin16Lock;
extern int32_t gWin16LockDepth;
void findWin16Lock();  // before the first use
void takeWin16Lock();
void releaseWin16Lock();

struct ScopedWin16Lock {
    ScopedWin16Lock() { takeWin16Lock(); }
    ~ScopedWin16Lock() { releaseWin16Lock(); }
    ScopedWin16Lock(const ScopedWin16Lock&) = delete;
};

}  // namespace sarne
