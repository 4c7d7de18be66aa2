// A plugin for qemu-i386 that counts the instructions run outside the benchmark program itself. At exit it prints
// three numbers: those in the DLL, those in generated code, and how many of the latter are MMX instructions.
#include <cinttypes>
#include <cstddef>
#include <cstdio>

#include "host/emulator_plugin.h"

extern "C" {
int qemu_plugin_version = 1;
}

namespace {

constexpr uint64_t kDllStart = 0x69000000, kDllEnd = 0x6A000000;

uint64_t gInDll, gGenerated, gMmx;

bool isMmx(const Instruction* instruction) {
    const auto* bytes = static_cast<const uint8_t*>(qemu_plugin_insn_data(instruction));
    return bytes[0] == 0x0F && ((bytes[1] >= 0x60 && bytes[1] <= 0x7F) || bytes[1] >= 0xD0);
}

// Each instruction counts itself when it runs. A block's count added on entry would be placement-dependent: a block
// that the emulator ends at a page boundary can count an instruction that the next block counts again.
void onTranslation(PluginId, Block* block) {
    const uint64_t address = qemu_plugin_tb_vaddr(block);
    const size_t count = qemu_plugin_tb_n_insns(block);
    if (address >= qemu_plugin_start_code() && address < qemu_plugin_end_code()) return;
    const bool inDll = address >= kDllStart && address < kDllEnd;
    for (size_t i = 0; i < count; ++i) {
        Instruction* instruction = qemu_plugin_tb_get_insn(block, i);
        qemu_plugin_register_vcpu_insn_exec_inline(instruction, kAddToCounter, inDll ? &gInDll : &gGenerated, 1);
        if (!inDll && isMmx(instruction))
            qemu_plugin_register_vcpu_insn_exec_inline(instruction, kAddToCounter, &gMmx, 1);
    }
}

void onExit(PluginId, void*) {
    std::printf("%" PRIu64 " %" PRIu64 " %" PRIu64 "\n", gInDll, gGenerated, gMmx);
    std::fflush(stdout);
}

}  // namespace

extern "C" int qemu_plugin_install(PluginId id, const void*, int, char**) {
    qemu_plugin_register_vcpu_tb_trans_cb(id, onTranslation);
    qemu_plugin_register_atexit_cb(id, onExit, nullptr);
    return 0;
}
