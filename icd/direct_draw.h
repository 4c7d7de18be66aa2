// The process's DirectDraw objects: loaded at run time, opened once and counted.
#pragma once

#include <ddraw.h>

#include "base.h"
#include "icd/error_log.h"

namespace sarne {

extern IDirectDraw* gDDraw;
extern IDirectDrawSurface* gPrimarySurface;  // replaced when the display mode changes; null if that failed

IDirectDraw* __wglOpenDirectDraw();
void __wglCloseDirectDraw(IDirectDraw* directDraw);
IDirectDraw2* __wglGetDirectDraw2();

bool __wglAcquireDirectDraw();
bool __wglReleaseDirectDraw();

HRESULT createPrimarySurface();

inline DDSURFACEDESC emptySurfaceDescription() {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    return description;
}

// True for DD_OK; any other result is logged under the step's name.
inline bool succeeds(const char* step, HRESULT result) {
    if (result != DD_OK) __wglLogDDrawError(step, result);
    return result == DD_OK;
}

}  // namespace sarne
