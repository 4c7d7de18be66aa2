// The replay routine of every opcode.
#pragma once

#include <array>

#include "dlist/opcodes.h"
#include "list_state.h"

namespace sarne {

// The commands' opcodes, and behind them those from 1000.
using ReplayTable = std::array<GlReplayProc, kCommandOpcodeCount + kOpEndOfSpecials - kFirstSpecialOpcode>;

extern const ReplayTable gListReplayTable;
extern const GlReplayProc* const gListReplayTable1000;

}  // namespace sarne
