// The driver as a library: loading it, its exports, and the notifications that the system sends to DllMain.
#pragma once

#include <windows.h>

#include "commands.h"

namespace sarne::host {

#ifdef SARNE_LINKED_IN
constexpr bool kDriverLinkedIn = true;
#else
constexpr bool kDriverLinkedIn = false;
#endif

// The loader's own view of the table that the driver hands it.
struct CommandTable {
    DWORD entryCount;
#define X(name, kind, Result, parameters) Result(GLAPIENTRY* name) parameters;
    SARNE_COMMANDS(X)
#undef X
};

using TableCallback = void(WINAPI*)(const CommandTable* table);

#define SARNE_DRIVER_EXPORTS(X)                                                                \
    X(DllMain, BOOL, (HINSTANCE, DWORD reason, void*))                                         \
    X(DrvCopyContext, BOOL, (DWORD source, DWORD destination, UINT mask))                      \
    X(DrvCreateContext, DWORD, (HDC))                                                          \
    X(DrvCreateLayerContext, DWORD, (HDC, int layer))                                          \
    X(DrvDeleteContext, BOOL, (DWORD context))                                                 \
    X(DrvDescribeLayerPlane, BOOL, (HDC, int format, int layer, UINT, LAYERPLANEDESCRIPTOR*))  \
    X(DrvDescribePixelFormat, LONG, (HDC, int format, UINT bytes, PIXELFORMATDESCRIPTOR*))     \
    X(DrvGetLayerPaletteEntries, int, (HDC, int layer, int start, int count, COLORREF*))       \
    X(DrvGetProcAddress, PROC, (const char* name))                                             \
    X(DrvRealizeLayerPalette, BOOL, (HDC, int layer, BOOL realize))                            \
    X(DrvReleaseContext, BOOL, (DWORD context))                                                \
    X(DrvSetContext, const CommandTable*, (HDC, DWORD context, TableCallback))                 \
    X(DrvSetLayerPaletteEntries, int, (HDC, int layer, int start, int count, const COLORREF*)) \
    X(DrvSetPixelFormat, BOOL, (HDC, int format))                                              \
    X(DrvShareLists, BOOL, (DWORD giver, DWORD taker))                                         \
    X(DrvSwapBuffers, BOOL, (HDC))                                                             \
    X(DrvSwapLayerBuffers, BOOL, (HDC, UINT planes))                                           \
    X(DrvValidateVersion, BOOL, (ULONG version))

struct DriverExports {
    HINSTANCE instance;
#define X(name, Result, parameters) Result(WINAPI* name) parameters;
    SARNE_DRIVER_EXPORTS(X)
#undef X
};

// Maps the DLL, or finds the linked-in driver, without running any of it.
const DriverExports& driverExports();

// Process attach and detach. A driver's globals are fresh only once, so a process gets one load.
bool loadDriver();
bool unloadDriver();

// The exports of the running driver, which is loaded at the first need.
const DriverExports& driver();

// Tells a loaded driver that the calling thread begins or ends.
void notifyDriver(DWORD reason);

}  // namespace sarne::host
