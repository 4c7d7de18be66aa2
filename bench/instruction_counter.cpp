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

void onTranslation(PluginId, Block* block) {
    const uint64_t address = qemu_plugin_tb_vaddr(block);
    const size_t count = qemu_plugin_tb_n_insns(block);
    if (address >= qemu_plugin_start_code() && address < qemu_plugin_end_code()) return;
    if (address >= kDllStart && address < kDllEnd) {
        return qemu_plugin_register_vcpu_tb_exec_inline(block, kAddToCounter, &gInDll, count);
    }
    size_t mmx = 0;
    for (size_t i = 0; i < count; ++i) mmx += isMmx(qemu_plugin_tb_get_insn(block, i));
    qemu_plugin_register_vcpu_tb_exec_inline(block, kAddToCounter, &gGenerated, count);
    qemu_plugin_register_vcpu_tb_exec_inline(block, kAddToCounter, &gMmx, mmx);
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
