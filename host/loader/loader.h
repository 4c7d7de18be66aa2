// The system's OpenGL loader. Applications use it through <windows.h> and <opengl.h>; an HGLRC is the driver's own
// handle value.
#pragma once

#include "host/loader/driver_module.h"

namespace sarne::host {

// The table that the calling thread's GL commands go through: what DrvSetContext returned, or one that does nothing.
const CommandTable& currentTable();

// How often the driver has reported a change of table on the calling thread.
int tableChanges();

}  // namespace sarne::host
