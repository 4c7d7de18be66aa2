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

std::list<ThreadBlock> gThreadBlocks;
std::bitset<kTlsIndexCount> gTlsIndexes;
thread_local ThreadBlock* tBlock;

// Linux leaves FS free in 32-bit programs. The descriptor slot is chosen once; every thread has its own copy of it.
void pointFsAt(ThreadBlock* block) {
    static unsigned slot = ~0u;
    user_desc descriptor{};
    descriptor.entry_number = slot;
    descriptor.base_addr = reinterpret_cast<uintptr_t>(block);
    descriptor.limit = sizeof(ThreadBlock) - 1;
    descriptor.seg_32bit = descriptor.useable = 1;
    if (syscall(SYS_set_thread_area, &descriptor) != 0) misuse("no segment descriptor for a thread block");
    slot = descriptor.entry_number;
    constexpr unsigned kUserPrivilege = 3;
    asm volatile("movw %w0, %%fs" : : "r"(slot << 3 | kUserPrivilege));
}

void becomeWindowsThread() {
    const auto lock = lockMachine();
    tBlock = &gThreadBlocks.emplace_back();
    tBlock->self = tBlock;
    tBlock->id = gThreadBlocks.size();
    pointFsAt(tBlock);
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
    thread_ = std::thread(&Thread::serve, this);
    wait();
}

Thread::~Thread() {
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
    for (ThreadBlock& block : gThreadBlocks) block.slot(index) = nullptr;
    return index;
}

BOOL WINAPI TlsFree(DWORD index) {
    const auto lock = lockMachine();
    if (injectedFault("TlsFree") || !isAllocated(index)) return FALSE;
    gTlsIndexes.reset(index);
    return TRUE;
}

void* WINAPI TlsGetValue(DWORD index) { return slotOf(index); }

BOOL WINAPI TlsSetValue(DWORD index, void* value) {
    slotOf(index) = value;
    return TRUE;
}
