// The entry points of an installable client driver, as the system and its OpenGL loader call them.
#pragma once

#include <windows.h>

#include "dispatch_table.h"

namespace sarne {

// The loader's name for a context: 1, 2, 3 and so on, never reused.
using GlHandleValue = ULONG;
using GlSetProcTable = void(APIENTRY*)(GlDispatchTable* table);

extern "C" {
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved);
BOOL APIENTRY DrvValidateVersion(ULONG version);
PROC APIENTRY DrvGetProcAddress(const char* name);

GlHandleValue APIENTRY DrvCreateContext(HDC dc);
GlHandleValue APIENTRY DrvCreateLayerContext(HDC dc, int layer);
BOOL APIENTRY DrvDeleteContext(GlHandleValue value);
GlDispatchTable* APIENTRY DrvSetContext(HDC dc, GlHandleValue value, GlSetProcTable setProcTable);
BOOL APIENTRY DrvReleaseContext(GlHandleValue value);
BOOL APIENTRY DrvCopyContext(GlHandleValue source, GlHandleValue destination, UINT mask);
BOOL APIENTRY DrvShareLists(GlHandleValue giver, GlHandleValue taker);

LONG APIENTRY DrvDescribePixelFormat(HDC dc, int format, ULONG bytes, PIXELFORMATDESCRIPTOR* destination);
BOOL APIENTRY DrvSetPixelFormat(HDC dc, LONG format);

BOOL APIENTRY DrvSwapBuffers(HDC dc);
BOOL APIENTRY DrvSwapLayerBuffers(HDC dc, UINT planes);

BOOL APIENTRY DrvDescribeLayerPlane(HDC dc, int format, int layer, UINT bytes, LAYERPLANEDESCRIPTOR* destination);
BOOL APIENTRY DrvGetLayerPaletteEntries(HDC dc, int layer, int start, int count, COLORREF* colors);
BOOL APIENTRY DrvSetLayerPaletteEntries(HDC dc, int layer, int start, int count, const COLORREF* colors);
BOOL APIENTRY DrvRealizeLayerPalette(HDC dc, int layer, BOOL realize);
}

}  // namespace sarne
