// A plugin for qemu-i386 that counts the MMX and 3DNow! instructions that the guest runs outside its shared libraries
// (the sanitizers' runtime has some of its own). The tests cannot tell from the processor's state whether such code
// ran, since x87 code run afterwards overwrites the registers that it shares with it. So the count lies in shared
// memory that the guest maps from a descriptor that it inherits (simd_counter.h).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/emulator_plugin.h"
#include "tests/emulator/simd_counter.h"

extern "C" {
int qemu_plugin_version = 1;
}

namespace {

uint64_t* gCount;

// The MMX forms have no operand-size or repeat prefix; with one, the same opcodes are SSE2 instructions, which the
// test programs use for their own arithmetic.
bool isMmxOr3dNow(const Instruction* instruction) {
    const auto* bytes = static_cast<const uint8_t*>(qemu_plugin_insn_data(instruction));
    const size_t size = qemu_plugin_insn_size(instruction);
    constexpr uint8_t kSegmentAndAddressPrefixes[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x67};
    size_t i = 0;
    while (i < size && std::ranges::count(kSegmentAndAddressPrefixes, bytes[i])) ++i;
    if (i + 1 >= size || bytes[i] != 0x0F) return false;
    const uint8_t opcode = bytes[i + 1];
    return opcode == 0x0E || opcode == 0x0F || (opcode >= 0x60 && opcode <= 0x7F) || opcode >= 0xD0;  // femms, 3DNow!
}

// Guest memory is the emulator's own, so its map tells where the guest's code came from.
bool inSharedLibrary(const void* code) {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    const auto address = reinterpret_cast<uintptr_t>(code);
    bool library = false;
    char line[4096], path[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        path[0] = 0;
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %4095s", &start, &end, path) < 2) continue;
        if (address < start || address >= end) continue;
        const char* suffix = std::strstr(path, ".so");
        library = suffix && (suffix[3] == 0 || suffix[3] == '.');
        break;
    }
    std::fclose(maps);
    return library;
}

void onTranslation(PluginId, Block* block) {
    uint64_t count = 0;
    for (size_t i = 0; i < qemu_plugin_tb_n_insns(block); ++i) count += isMmxOr3dNow(qemu_plugin_tb_get_insn(block, i));
    if (count && !inSharedLibrary(qemu_plugin_insn_haddr(qemu_plugin_tb_get_insn(block, 0))))
        qemu_plugin_register_vcpu_tb_exec_inline(block, kAddToCounter, gCount, count);
}

}  // namespace

extern "C" int qemu_plugin_install(PluginId id, const void*, int, char**) {
    const int memory = memfd_create("simd-count", 0);
    if (memory < 0 || ftruncate(memory, sizeof *gCount) != 0 ||
        dup2(memory, sarne::test::kSimdCounterDescriptor) != sarne::test::kSimdCounterDescriptor) {
        std::perror("simd counter");
        return -1;
    }
    close(memory);
    void* shared =
        mmap(nullptr, sizeof *gCount, PROT_READ | PROT_WRITE, MAP_SHARED, sarne::test::kSimdCounterDescriptor, 0);
    if (shared == MAP_FAILED) return -1;
    gCount = static_cast<uint64_t*>(shared);
    qemu_plugin_register_vcpu_tb_trans_cb(id, onTranslation);
    return 0;
}
