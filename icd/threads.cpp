// Attaching and detaching threads.
#include "icd/threads.h"

#include <utility>

#include "core/dispatch.h"
#include "device.h"
#include "icd/error_log.h"
#include "icd/heap.h"
#include "icd/locks.h"
#include "icd/message_hook.h"
#include "icd/process.h"

namespace sarne {

// Gives each thread that calls the driver a record and a current context, and takes them away
// again. Two TLS slots hold the context and the record; their byte offsets in the thread
// information block are worked out once, so later reads need no TlsGetValue. The records also form
// a ring under the global lock, through which detachAllThreads reaches those that are left. The
// slots must be allocated and the ring initialised before the first thread attaches.
uint32_t gTebContextOffset;

namespace {

// Where the thread information block keeps its first TLS_MINIMUM_AVAILABLE slots.
constexpr uint32_t kTlsArrayWin9x = 0x88;
constexpr uint32_t kTlsArrayNt = 0xE10;

// TLS_OUT_OF_INDEXES marks a slot that is not held, which is what freeSlot tests.
DWORD gTlsContextIndex = TLS_OUT_OF_INDEXES;
DWORD gTlsThreadIndex = TLS_OUT_OF_INDEXES;
uint32_t gTebThreadOffset;

// With no threads attached the sentinel points to itself, so walks end on its address and not on
// null.
GlThreadRecord gThreadList;  // the sentinel of a ring

// Only the first TLS_MINIMUM_AVAILABLE slots lie in the array that the offset points into, so a
// higher index fails; so does TLS_OUT_OF_INDEXES, the largest DWORD. A rejected index stays in
// *index, where freeSlot can still release it. Index 5 on NT gives 0xE10 + 5 x 4 = 0xE24.
bool allocateSlot(DWORD* index, uint32_t* offset) {
    *index = TlsAlloc();
    if (*index >= TLS_MINIMUM_AVAILABLE) return false;
    *offset = (gIsWin9x ? kTlsArrayWin9x : kTlsArrayNt) + *index * sizeof(void*);
    return true;
}

// The index is reset as it is handed to TlsFree, so a second call does nothing.
void freeSlot(DWORD* index) {
    if (*index != TLS_OUT_OF_INDEXES) TlsFree(std::exchange(*index, TLS_OUT_OF_INDEXES));
}

// Returns a reference into the calling thread's own block, so assigning to it stores the slot. It
// needs the offset from allocateThreadSlots.
GlThreadRecord*& threadRecordSlot() { return *reinterpret_cast<GlThreadRecord**>(threadBlock() + gTebThreadOffset); }

// Inserts right after the sentinel, so the newest thread comes first.
void linkRecord(GlThreadRecord* record) {
    ScopedGlobalLock lock;
    record->next = std::exchange(gThreadList.next, record);
}

// The ring is linked one way, so the predecessor has to be searched for. The walk stops at the
// sentinel, and a record that is not in the ring, or a null one, changes nothing.
void unlinkRecord(GlThreadRecord* record) {
    ScopedGlobalLock lock;
    GlThreadRecord* before = &gThreadList;
    while (before->next != record && before->next != &gThreadList) before = before->next;
    if (before->next == record) before->next = record->next;
}

// A thread without a context of its own gets the shared dummy context, together with the dispatch
// table for that state. Callers can then use the current context without a null test.
void ensureCurrentContext() {
    if (currentContext()) return;
    __wglSetCurrentContext(gDummyContext);
    __glLoadNoContextTable();
}

// A context that is current stays owned by the dead thread, and bound; process detach frees it.
bool __wglDetachThread(GlThreadRecord* record) {
    __wglSetCurrentContext(nullptr);
    gDevice->displayChanged();
    if (gDevice->threadDetach && !gDevice->threadDetach(GetCurrentThreadId())) return false;
    // A thread that never got a record has no hook to remove and counts as unhooked. The hook goes
    // before the record is freed, since removing it needs the record.
    const bool unhooked = !record || dettachMessageHook(record);
    __wglFree(record);
    threadRecordSlot() = nullptr;
    return unhooked;
}

}  // namespace

// Stops at the first failure. freeThreadSlots copes with that, as it skips an index that was never
// allocated.
bool allocateThreadSlots() {
    return allocateSlot(&gTlsContextIndex, &gTebContextOffset) && allocateSlot(&gTlsThreadIndex, &gTebThreadOffset);
}

void freeThreadSlots() {
    freeSlot(&gTlsContextIndex);
    freeSlot(&gTlsThreadIndex);
}

GlThreadRecord* currentThreadRecord() { return threadRecordSlot(); }

GlContext* __wglGetCurrentContext() {
    // The record slot is the test for an unattached thread. Its context slot may still be null
    // after this call, which the next step puts right.
    if (!threadRecordSlot()) attachThread(gInstance);
    ensureCurrentContext();  // even if that failed: the next entry point tries again
    return currentContext();
}

// Closes the empty ring. Before this the sentinel's link is null, and the walks in unlinkRecord
// and detachAllThreads would run into it.
void __wglInitThreadList() { gThreadList.next = &gThreadList; }

bool attachThread(HINSTANCE) {
    if (threadRecordSlot()) return true;  // another library's start-up code has made it call the driver already
    auto* record = static_cast<GlThreadRecord*>(__wglCalloc(1, sizeof(GlThreadRecord)));
    if (!record) {
        __wglSetError("attachThread", ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // The record is put in the ring and in the slot before anything else is called. A nested
    // attach on this thread then returns at once, and the undo below finds the record through the
    // slot.
    linkRecord(record);
    threadRecordSlot() = record;
    ensureCurrentContext();
    if (gDevice->threadAttach && !gDevice->threadAttach(GetCurrentThreadId())) {
        // Undoes the steps above: takes the record out of the ring, clears the current context and
        // runs the rest of the detach.
        __wglThreadDetach();
        return false;
    }
    gDevice->displayChanged();
    return attachMessageHook(record);
}

// The record leaves the ring before it is freed, so no other thread can reach it there afterwards.
// A thread without a record passes null through both steps.
bool __wglThreadDetach() {
    GlThreadRecord* record = threadRecordSlot();
    unlinkRecord(record);
    return __wglDetachThread(record);
}

// Takes the first record until only the sentinel is left. Each one is unlinked before its detach,
// whose result is ignored, so the loop moves on even when a detach fails. The context and record
// slots that are cleared are those of the calling thread, whichever thread the record belonged to.
void detachAllThreads() {
    while (gThreadList.next != &gThreadList) {
        GlThreadRecord* record = gThreadList.next;
        unlinkRecord(record);
        __wglDetachThread(record);
    }
}

}  // namespace sarne
