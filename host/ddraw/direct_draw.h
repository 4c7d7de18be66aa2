// DirectDraw: the object itself, its surfaces and its clippers.
#pragma once

#include <ddraw.h>

#include <vector>

namespace sarne::host {

// The library's DirectDrawCreate.
HRESULT WINAPI createDirectDraw(GUID* device, IDirectDraw** object, IUnknown* outer);

// Takes the memory from every surface in video memory, as a full-screen program does.
void loseSurfaces();

struct SurfaceInfo {
    DWORD caps;
    int width, height, pitch;
    uint8_t* memory;  // null while the surface is lost
    bool locked;
};

std::vector<SurfaceInfo> liveSurfaces();  // oldest first
int liveClippers();

// By any thread. DirectDraw holds the 16-bit lock for the thread that has the screen locked.
bool primaryIsLocked();

}  // namespace sarne::host
