// The stand-in machine as its operator sees it: everything that a test or the demo can set, break or inspect beyond
// the Win32 calls of <windows.h>. There is one machine in a process, and it needs no setting up.
#pragma once

#include "host/chip/display_driver.h"
#include "host/chip/engine.h"
#include "host/ddraw/direct_draw.h"
#include "host/ddraw/display.h"
#include "host/image.h"
#include "host/loader/driver_module.h"
#include "host/loader/loader.h"
#include "host/system/faults.h"
#include "host/system/gdi.h"
#include "host/system/heap.h"
#include "host/system/kernel.h"
#include "host/system/threads.h"
#include "host/system/window_manager.h"
