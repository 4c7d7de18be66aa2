/*
 * Serves the global heap from calloc and keeps the size of each live block, which GlobalFree and
 * GlobalSize need and which shows up a pointer that is not live. GlobalAlloc puts guard bytes on
 * both sides of a block, and GlobalFree checks them before the memory goes back. VirtualProtect
 * stands apart and works on the real pages.
 */
#include "host/system/heap.h"

#include <sys/mman.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "host/loader/driver_module.h"
#include "host/system/faults.h"

using namespace sarne::host;

namespace {

constexpr size_t kHeapCapacity = 256 << 20;
constexpr uintptr_t kPageSize = 4096;
constexpr int kUninitialisedByte = 0xCD;

// Around the DLL's blocks, which no sanitizer watches. They are checked when the block is freed.
constexpr size_t kGuardBytes = kDriverLinkedIn ? 0 : 64;
constexpr uint8_t kGuardByte = 0xA5;

std::unordered_map<void*, size_t> gBlocks;
size_t gBytes = 0;

size_t sizeOfLiveBlock(void* block, const char* call) {
    const auto found = gBlocks.find(block);
    if (found == gBlocks.end()) misuse("%s of %p, which is no live block", call, block);
    return found->second;
}

void* allocateGuarded(size_t bytes) {
    // For 16 bytes with guards of 64 this takes 144: the block starts at 64 and the rear guard at
    // 80. The zeros from calloc are what GMEM_ZEROINIT relies on.
    auto* start = static_cast<uint8_t*>(std::calloc(1, bytes + 2 * kGuardBytes));
    if (!start) return nullptr;
    std::fill_n(start, kGuardBytes, kGuardByte);
    std::fill_n(start + kGuardBytes + bytes, kGuardBytes, kGuardByte);
    return start + kGuardBytes;
}

void freeGuarded(void* block, size_t bytes) {
    uint8_t* start = static_cast<uint8_t*>(block) - kGuardBytes;
    for (const uint8_t* guard : {start, start + kGuardBytes + bytes}) {
        if (std::count(guard, guard + kGuardBytes, kGuardByte) != kGuardBytes)
            misuse("something wrote outside a block of %zu bytes", bytes);
    }
    std::free(start);
}

}  // namespace

HeapUsage sarne::host::heapUsage() {
    const auto lock = lockMachine();
    return {static_cast<int>(gBlocks.size()), gBytes};
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    const auto lock = lockMachine();
    // Compares with the room left rather than adding, so a huge request cannot overflow; gBytes
    // never exceeds the capacity.
    void* block = injectedFault("GlobalAlloc") || bytes > kHeapCapacity - gBytes ? nullptr : allocateGuarded(bytes);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Makes a read of memory that was never set show something other than zero.
    if (!(flags & GMEM_ZEROINIT)) std::memset(block, kUninitialisedByte, bytes);
    gBlocks[block] = bytes;
    gBytes += bytes;
    return block;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL block) {
    const auto lock = lockMachine();
    // Ends the process on a second free, and on null.
    const size_t bytes = sizeOfLiveBlock(block, "GlobalFree");
    gBytes -= bytes;
    gBlocks.erase(block);
    freeGuarded(block, bytes);
    return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL block) {
    const auto lock = lockMachine();
    return sizeOfLiveBlock(block, "GlobalSize");
}

BOOL WINAPI VirtualProtect(void* address, SIZE_T bytes, DWORD protection, DWORD* oldProtection) {
    if (injectedFault("VirtualProtect") || !oldProtection) return FALSE;
    if (protection != PAGE_READWRITE && protection != PAGE_EXECUTE_READWRITE) misuse("protection %#lx", protection);
    // mprotect needs a page boundary: for 0x10 bytes at 0x401234 the first page is 0x401000 and
    // the length 0x244, which the kernel rounds up to whole pages.
    const uintptr_t start = reinterpret_cast<uintptr_t>(address), firstPage = start & -kPageSize;
    const int access = PROT_READ | PROT_WRITE | (protection == PAGE_EXECUTE_READWRITE ? PROT_EXEC : 0);
    *oldProtection = PAGE_READWRITE;
    return mprotect(reinterpret_cast<void*>(firstPage), start + bytes - firstPage, access) == 0;
}
