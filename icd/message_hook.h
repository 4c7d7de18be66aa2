// The per-thread hook through which the driver learns what happens to windows and to the display.
#pragma once

#include "icd/threads.h"

namespace sarne {

bool attachMessageHook(GlThreadRecord* record);  // to the calling thread
bool dettachMessageHook(GlThreadRecord* record);

}  // namespace sarne
