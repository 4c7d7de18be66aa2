// The x86 encoder: one pass, straight into the code's final place.
#pragma once

#include "codegen/nodes.h"

namespace sarne {

constexpr int kMaxInstructionBytes = 15;

// Writes one instruction and returns the end of its bytes; the caller sees to the room. An opcode or operand
// combination without an encoding writes nothing.
uint8_t* __glOgEncode(GlContext* ctx, uint8_t* output, GlOgNode* instruction);

// Closes the open scheduled block without writing it.
void abandonScheduledBlock();

// Resolves the references that were made to `label` before it was placed at `address`.
void __glOgPatchLabel(const GlOgNode* label, const uint8_t* address);

}  // namespace sarne
