// The little that the instruction counters need of the emulator's plugin interface, which Debian does not package.
// Each plugin defines `qemu_plugin_version` and `qemu_plugin_install` itself.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
struct Block;
struct Instruction;
using PluginId = uint64_t;
enum InlineOperation { kAddToCounter };

void qemu_plugin_register_vcpu_tb_trans_cb(PluginId, void (*)(PluginId, Block*));
void qemu_plugin_register_vcpu_tb_exec_inline(Block*, InlineOperation, void* counter, uint64_t amount);
void qemu_plugin_register_vcpu_insn_exec_inline(Instruction*, InlineOperation, void* counter, uint64_t amount);
void qemu_plugin_register_atexit_cb(PluginId, void (*)(PluginId, void*), void*);
size_t qemu_plugin_tb_n_insns(const Block*);
uint64_t qemu_plugin_tb_vaddr(const Block*);
Instruction* qemu_plugin_tb_get_insn(const Block*, size_t index);
const void* qemu_plugin_insn_data(const Instruction*);
size_t qemu_plugin_insn_size(const Instruction*);
void* qemu_plugin_insn_haddr(const Instruction*);
uint64_t qemu_plugin_start_code();
uint64_t qemu_plugin_end_code();
}
