#include "host/system/heap.h"

#include <sys/mman.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "host/system/faults.h"

using namespace sarne::host;

namespace {

constexpr size_t kHeapCapacity = 256 << 20;
constexpr uintptr_t kPageSize = 4096;
constexpr int kUninitialisedByte = 0xCD;

std::unordered_map<void*, size_t> gBlocks;
size_t gBytes = 0;

size_t sizeOfLiveBlock(void* block, const char* call) {
    const auto found = gBlocks.find(block);
    if (found == gBlocks.end()) misuse("%s of %p, which is no live block", call, block);
    return found->second;
}

}  // namespace

HeapUsage sarne::host::heapUsage() {
    const auto lock = lockMachine();
    return {static_cast<int>(gBlocks.size()), gBytes};
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    const auto lock = lockMachine();
    void* block = injectedFault("GlobalAlloc") || bytes > kHeapCapacity - gBytes ? nullptr : std::calloc(1, bytes);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!(flags & GMEM_ZEROINIT)) std::memset(block, kUninitialisedByte, bytes);
    gBlocks[block] = bytes;
    gBytes += bytes;
    return block;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL block) {
    const auto lock = lockMachine();
    gBytes -= sizeOfLiveBlock(block, "GlobalFree");
    gBlocks.erase(block);
    std::free(block);
    return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL block) {
    const auto lock = lockMachine();
    return sizeOfLiveBlock(block, "GlobalSize");
}

BOOL WINAPI VirtualProtect(void* address, SIZE_T bytes, DWORD protection, DWORD* oldProtection) {
    if (injectedFault("VirtualProtect") || !oldProtection) return FALSE;
    if (protection != PAGE_READWRITE && protection != PAGE_EXECUTE_READWRITE) misuse("protection %#lx", protection);
    const uintptr_t start = reinterpret_cast<uintptr_t>(address), firstPage = start & -kPageSize;
    const int access = PROT_READ | PROT_WRITE | (protection == PAGE_EXECUTE_READWRITE ? PROT_EXEC : 0);
    *oldProtection = PAGE_READWRITE;
    return mprotect(reinterpret_cast<void*>(firstPage), start + bytes - firstPage, access) == 0;
}
