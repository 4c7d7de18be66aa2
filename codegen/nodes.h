// Nodes: the operands, labels and instructions that a generator hands to the encoder. They come from a pool in the
// context by a pointer bump and are all discarded at once when the next routine begins.
#pragma once

#include <array>

#include "codegen/instructions.h"

namespace sarne {

// The register nodes, shared by all contexts: eax..edi, al..bh, st(0)..st(7), mm0..mm7.
inline constexpr std::array<GlOgNode, 32> __glOgRegisterNodes = [] {
    using enum GlOgNodeKind;
    constexpr GlOgNodeKind kFiles[] = {kReg32, kReg8, kX87, kMmx};
    std::array<GlOgNode, 32> nodes{};
    for (uint32_t i = 0; i < nodes.size(); ++i) nodes[i] = {kFiles[i / 8], {i % 8}};
    return nodes;
}();

void __glOgResetNodes(GlContext* ctx);

// A pool that is used up sets `og.failed` and hands out its last node again, so that a generator can run to its end.
GlOgNode* __glOgNewNode(GlContext* ctx, GlOgNodeKind kind);

GlOgNode* __glOgNewImmediate(GlContext* ctx, int32_t value);
GlOgNode* __glOgNewLabel(GlContext* ctx);
GlOgNode* __glOgNewShortLabel(GlContext* ctx);  // conditional jumps reach it with 8-bit displacements
GlOgNode* __glOgNewMemOperand(GlContext* ctx, const GlOgNode* displacement, const GlOgNode* base, const GlOgNode* index,
                              uint32_t scale);
GlOgNode* __glOgNewBaseOperand(GlContext* ctx, const GlOgNode* displacement, const GlOgNode* base);
GlOgNode* __glOgNewInstruction(GlContext* ctx, GlOgOpcode opcode, const GlOgNode* operand1 = nullptr,
                               const GlOgNode* operand2 = nullptr);

// One constructor for each opcode, such as __glOgInsnMov(ctx, destination, source).
#define SARNE_CONSTRUCTOR(opcode, mnemonic, constructor, operandCount, encoding) \
    template <class... Nodes>                                                    \
    GlOgNode* constructor(GlContext* ctx, Nodes... operands) {                   \
        static_assert(sizeof...(operands) == operandCount);                      \
        return __glOgNewInstruction(ctx, GlOgOpcode::opcode, operands...);       \
    }
SARNE_OG_INSTRUCTIONS(SARNE_CONSTRUCTOR)
#undef SARNE_CONSTRUCTOR

inline bool isKind(const GlOgNode* node, GlOgNodeKind kind) { return node && node->kind == kind; }
inline bool __glOgIsImmediate(const GlOgNode* node) { return isKind(node, GlOgNodeKind::kImmediate); }
inline bool __glOgIsReg8(const GlOgNode* node) { return isKind(node, GlOgNodeKind::kReg8); }
inline bool __glOgIsReg32(const GlOgNode* node) { return isKind(node, GlOgNodeKind::kReg32); }
inline bool __glOgIsGpReg(const GlOgNode* node) { return __glOgIsReg8(node) || __glOgIsReg32(node); }
inline bool __glOgIsMmxReg(const GlOgNode* node) { return isKind(node, GlOgNodeKind::kMmx); }
inline bool __glOgIsMemOperand(const GlOgNode* node) { return isKind(node, GlOgNodeKind::kMemory); }
inline bool __glOgIsImm8(const GlOgNode* node) {
    return __glOgIsImmediate(node) && node->value >= INT8_MIN && node->value <= INT8_MAX;
}

}  // namespace sarne
