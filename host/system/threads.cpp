/*
 * Gives each thread a block laid out like the Windows one, reached through FS, and runs jobs on
 * such threads. becomeWindowsThread sets up the block, the segments and the FPU control word: for
 * the main thread during static initialisation, for a Thread in its first job. A Thread then takes
 * one job at a time through job_. GetCurrentThreadId, the last error and TlsSetValue use the
 * calling thread's block, so they need that setup.
 */
#include "host/system/threads.h"

#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <list>

#include "host/loader/driver_module.h"
#include "host/system/faults.h"
#include "host/system/kernel.h"

using namespace sarne::host;

namespace {

constexpr uint16_t kWindowsControlWord = 0x27F;

// Only the first 64 slots lie inside the thread block.
constexpr DWORD kTlsIndexCount = 80;

// The gaps put the fields where 32-bit code looks for them relative to FS: self at 0x18, the slots
// at 0x88 or 0xE10. A run of 64 pointers takes 0x100 bytes, so the first slots end at 0x188.
struct ThreadBlock {
    uint8_t head[0x18];
    ThreadBlock* self;
    uint8_t gap9x[0x88 - 0x1C];
    void* slots9x[TLS_MINIMUM_AVAILABLE];
    uint8_t gapNt[0xE10 - 0x188];
    void* slotsNt[TLS_MINIMUM_AVAILABLE];
    uint8_t tail[0x100];

    void* expansionSlots[kTlsIndexCount - TLS_MINIMUM_AVAILABLE];
    DWORD id, lastError;

    void*& slot(DWORD index) {
        if (index >= TLS_MINIMUM_AVAILABLE) return expansionSlots[index - TLS_MINIMUM_AVAILABLE];
        return (platform() == Platform::Windows9x ? slots9x : slotsNt)[index];
    }
};
static_assert(offsetof(ThreadBlock, slots9x) == 0x88 && offsetof(ThreadBlock, slotsNt) == 0xE10);

// A list, since blocks must not move: FS and tBlock point at them. None is removed, so the size
// also serves as a fresh thread id.
std::list<ThreadBlock> gThreadBlocks;
std::bitset<kTlsIndexCount> gTlsIndexes;
thread_local ThreadBlock* tBlock;

// Linux leaves FS free in 32-bit programs, and keeps its own thread data behind GS. Both would go through descriptors
// of which every thread has a copy, but the emulator has one copy for all and reloads from it after each signal, that
// is, at each of the DLL's register accesses. So each thread gets two entries of the local descriptor table instead.
constexpr unsigned kLocalEntries = 8192, kLocalTable = 4, kUserPrivilege = 3;

user_desc flatDescriptor(unsigned entry, const void* base) {
    user_desc descriptor{};
    descriptor.entry_number = entry;
    descriptor.base_addr = reinterpret_cast<uintptr_t>(base);
    descriptor.limit = 0xFFFFF;
    descriptor.seg_32bit = descriptor.limit_in_pages = descriptor.useable = 1;
    return descriptor;
}

unsigned newLocalSelector(const void* base) {
    constexpr int kWriteEntry = 0x11;
    static unsigned used = 0;
    user_desc descriptor = flatDescriptor(++used, base);
    if (used >= kLocalEntries || syscall(SYS_modify_ldt, kWriteEntry, &descriptor, sizeof descriptor) != 0) {
        misuse("no segment descriptor for a thread");
    }
    // The entry number goes above three bits for table and privilege: entry 1 gives 8 + 4 + 3 =
    // 15.
    return used << 3 | kLocalTable | kUserPrivilege;
}

unsigned readGs() {
    uint16_t selector;
    asm volatile("movw %%gs, %0" : "=r"(selector));
    return selector;
}

void loadGs(unsigned selector) { asm volatile("movw %w0, %%gs" : : "r"(selector) : "memory"); }

// Must be read before gMainThreadReady is initialised, since that loads another selector into GS.
const unsigned gSystemGs = readGs();

void useOwnSegments(ThreadBlock* block) {
    asm volatile("movw %w0, %%fs" : : "r"(newLocalSelector(block)));
    loadGs(newLocalSelector(__builtin_thread_pointer()));
}

// The C library gives a new thread the descriptor that its creator has in GS, which must therefore be the system's.
template <class Job>
std::thread startSystemThread(Job job) {
    const auto lock = lockMachine();
    const unsigned own = readGs();
    // Points the system's entry at this thread's own data first, so that the C library still finds
    // it while GS holds the system's selector.
    user_desc descriptor = flatDescriptor(gSystemGs >> 3, __builtin_thread_pointer());
    if (syscall(SYS_set_thread_area, &descriptor) != 0) misuse("no segment descriptor for a thread");
    loadGs(gSystemGs);
    std::thread thread(job);
    loadGs(own);
    return thread;
}

void becomeWindowsThread() {
    const auto lock = lockMachine();
    tBlock = &gThreadBlocks.emplace_back();
    tBlock->self = tBlock;
    tBlock->id = gThreadBlocks.size();
    useOwnSegments(tBlock);
    asm volatile("fldcw %0" : : "m"(kWindowsControlWord));
}

[[maybe_unused]] const bool gMainThreadReady = (becomeWindowsThread(), true);

bool isAllocated(DWORD index) { return index < kTlsIndexCount && gTlsIndexes[index]; }

void*& slotOf(DWORD index) {
    if (!isAllocated(index)) misuse("TLS index %lu is not allocated", index);
    return tBlock->slot(index);
}

}  // namespace

namespace sarne::host {

Thread::Thread() {
    job_ = [] {
        becomeWindowsThread();
        notifyDriver(DLL_THREAD_ATTACH);
    };
    // job_ is already set, so attaching is the first thing the thread does, and wait returns once
    // the driver has been told.
    thread_ = startSystemThread([this] { serve(); });
    wait();
}

Thread::~Thread() {
    // Detaching runs on the thread itself, while its block is still in use. ending_ is set there
    // too, so serve leaves its loop after this job.
    run([this] {
        notifyDriver(DLL_THREAD_DETACH);
        ending_ = true;
    });
    thread_.join();
}

void Thread::start(std::function<void()> job) {
    wait();
    const std::lock_guard lock(mutex_);
    job_ = std::move(job);
    changed_.notify_all();
}

void Thread::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
}

void Thread::serve() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        changed_.wait(lock, [this] { return static_cast<bool>(job_); });
        lock.unlock();
        // Runs unlocked but with job_ still set, so wait keeps waiting; clearing it below is the
        // sign that the job is done.
        job_();
        lock.lock();
        job_ = nullptr;
        changed_.notify_all();
    }
}

int allocatedTlsIndexes() { return gTlsIndexes.count(); }

}  // namespace sarne::host

DWORD WINAPI GetCurrentThreadId() { return tBlock->id; }
DWORD WINAPI GetLastError() { return tBlock->lastError; }
void WINAPI SetLastError(DWORD error) { tBlock->lastError = error; }

DWORD WINAPI TlsAlloc() {
    const auto lock = lockMachine();
    if (injectedFault("TlsAlloc") || gTlsIndexes.all()) return TLS_OUT_OF_INDEXES;
    DWORD index = 0;
    while (gTlsIndexes[index]) ++index;
    gTlsIndexes.set(index);
    // The index may have been used before, and its old values stay after TlsFree; the new owner
    // has to find null in each thread.
    for (ThreadBlock& block : gThreadBlocks) block.slot(index) = nullptr;
    return index;
}

BOOL WINAPI TlsFree(DWORD index) {
    const auto lock = lockMachine();
    if (injectedFault("TlsFree") || !isAllocated(index)) return FALSE;
    gTlsIndexes.reset(index);
    return TRUE;
}

BOOL WINAPI TlsSetValue(DWORD index, void* value) {
    slotOf(index) = value;
    return TRUE;
}
