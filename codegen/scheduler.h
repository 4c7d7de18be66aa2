// The pairing scheduler behind the begin-pairing and end-pairing opcodes. Its queue is process-wide and unguarded.
#pragma once

#include "codegen/nodes.h"

namespace sarne {

void queueForPairing(GlOgNode* instruction);
void clearPairingQueue();

// Encodes the queued instructions in their scheduled order, empties the queue and returns the end of the code.
uint8_t* writePairedBlock(GlContext* ctx, uint8_t* output);

}  // namespace sarne
