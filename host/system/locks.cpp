// Critical sections and the system-wide 16-bit lock.
#include <map>
#include <memory>

#include "host/system/faults.h"
#include "host/system/kernel.h"

using namespace sarne::host;

namespace {

// A recursive mutex that also knows how often the calling thread has entered it, which
// std::recursive_mutex does not tell.
class RecursiveLock {
public:
    void enter() {
        mutex_.lock();
        ++tDepths[this];
    }

    void leave() {
        // Unlocking a mutex that the thread does not own is undefined, so the count is checked
        // first.
        if (depth() == 0) misuse("a thread left a lock that it does not hold");
        --tDepths[this];
        mutex_.unlock();
    }

    int depth() const { return tDepths[this]; }

private:
    // Each thread has its own map, so depth needs no lock and tells nothing about other threads.
    static inline thread_local std::map<const RecursiveLock*, int> tDepths;
    std::recursive_mutex mutex_;
};

// Shared, so a lock taken from the table lives on while a thread uses it, even if the section is
// erased meanwhile.
std::map<CRITICAL_SECTION*, std::shared_ptr<RecursiveLock>> gSections;
RecursiveLock gWin16Lock;

// Takes the machine lock for the lookup only. It is released on return, so EnterCriticalSection
// does not itself hold it while waiting.
std::shared_ptr<RecursiveLock> lockOf(CRITICAL_SECTION* section) {
    const auto lock = lockMachine();
    const auto found = gSections.find(section);
    if (found == gSections.end()) misuse("critical section %p is not initialised", section);
    return found->second;
}

RecursiveLock& systemLock(void* address) {
    if (address != &gWin16Lock) misuse("%p is not the 16-bit lock", address);
    return gWin16Lock;
}

}  // namespace

bool sarne::host::holdsWin16Lock() { return gWin16Lock.depth() > 0; }
void sarne::host::enterWin16Lock() { gWin16Lock.enter(); }
void sarne::host::leaveWin16Lock() { gWin16Lock.leave(); }

int sarne::host::heldCriticalSections() {
    const auto lock = lockMachine();
    int held = 0;
    // Adds up entries, not sections: one section entered twice counts as 2.
    for (const auto& [address, section] : gSections) held += section->depth();
    return held;
}

int sarne::host::liveCriticalSections() { return gSections.size(); }

void WINAPI InitializeCriticalSection(CRITICAL_SECTION* section) {
    const auto lock = lockMachine();
    if (!gSections.emplace(section, std::make_shared<RecursiveLock>()).second) {
        misuse("critical section %p is initialised twice", section);
    }
}

void WINAPI DeleteCriticalSection(CRITICAL_SECTION* section) {
    const auto lock = lockMachine();
    if (lockOf(section)->depth() > 0) misuse("critical section %p is deleted while held", section);
    gSections.erase(section);
}

void WINAPI EnterCriticalSection(CRITICAL_SECTION* section) { lockOf(section)->enter(); }
void WINAPI LeaveCriticalSection(CRITICAL_SECTION* section) { lockOf(section)->leave(); }

void WINAPI GetWin16Lock(void** cell) {
    // This routine returns nothing, so a fault's result is dropped; the call is still counted and
    // a replacement action still runs.
    injectedFault("GetWin16Lock");
    *cell = &gWin16Lock;
}

void WINAPI EnterSystemLock(void* lock) {
    injectedFault("EnterSystemLock");
    systemLock(lock).enter();
}

void WINAPI LeaveSystemLock(void* lock) {
    injectedFault("LeaveSystemLock");
    systemLock(lock).leave();
}
