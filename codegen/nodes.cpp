// The node pool and the constructors of operands, labels and instructions.
#include "codegen/nodes.h"

#include "context.h"

namespace sarne {
namespace {

GlOgNode* newLabel(GlContext* ctx, bool wideForward) {
    GlOgNode* node = __glOgNewNode(ctx, GlOgNodeKind::kLabel);
    node->label = {wideForward, nullptr, nullptr};
    return node;
}

}  // namespace

void __glOgResetNodes(GlContext* ctx) {
    ctx->og.nextNode = ctx->ogNodes;
    ctx->og.failed = false;
}

GlOgNode* __glOgNewNode(GlContext* ctx, GlOgNodeKind kind) {
    GlCodegenState& og = ctx->og;
    if (og.nextNode == ctx->ogNodes + kOgNodeCount) {
        og.failed = true;
        --og.nextNode;
    }
    og.nextNode->kind = kind;
    return og.nextNode++;
}

GlOgNode* __glOgNewImmediate(GlContext* ctx, int32_t value) {
    GlOgNode* node = __glOgNewNode(ctx, GlOgNodeKind::kImmediate);
    node->value = value;
    return node;
}

GlOgNode* __glOgNewLabel(GlContext* ctx) { return newLabel(ctx, true); }

GlOgNode* __glOgNewShortLabel(GlContext* ctx) { return newLabel(ctx, false); }

GlOgNode* __glOgNewMemOperand(GlContext* ctx, const GlOgNode* displacement, const GlOgNode* base, const GlOgNode* index,
                              uint32_t scale) {
    GlOgNode* node = __glOgNewNode(ctx, GlOgNodeKind::kMemory);
    node->memory = {displacement, scale, base, index};
    return node;
}

GlOgNode* __glOgNewBaseOperand(GlContext* ctx, const GlOgNode* displacement, const GlOgNode* base) {
    return __glOgNewMemOperand(ctx, displacement, base, nullptr, 1);
}

GlOgNode* __glOgNewInstruction(GlContext* ctx, GlOgOpcode opcode, const GlOgNode* operand1, const GlOgNode* operand2) {
    GlOgNode* node = __glOgNewNode(ctx, GlOgNodeKind::kInstruction);
    node->instruction = {opcode, operand1, operand2, nullptr};
    return node;
}

}  // namespace sarne
