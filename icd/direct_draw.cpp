// Opening and closing DirectDraw.
#include "icd/direct_draw.h"

#include <utility>

namespace sarne {

// Loads DDRAW.DLL on first use and keeps one DirectDraw object, its second interface and the
// primary surface for the process. gDDrawRefs counts the openers: the first creates everything,
// and the last to close releases it. closeObjects also clears up after an opening that stopped
// halfway. The count has no lock of its own, so callers must not open and close at the same time.
IDirectDraw* gDDraw;
IDirectDrawSurface* gPrimarySurface;

namespace {

constexpr IID kDirectDraw2Id{0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

HMODULE gDDrawModule;
IDirectDraw2* gDDraw2;
int32_t gDDrawRefs;

HRESULT createDirectDraw() {
    using CreateProc = HRESULT(WINAPI*)(GUID * device, IDirectDraw * *directDraw, IUnknown * outer);
    void* create = reinterpret_cast<void*>(GetProcAddress(gDDrawModule, "DirectDrawCreate"));
    return create ? reinterpret_cast<CreateProc>(create)(nullptr, &gDDraw, nullptr) : DDERR_NODIRECTDRAWSUPPORT;
}

bool openObjects() {
    gDDrawModule = LoadLibraryA("DDRAW.DLL");
    // Each step needs the ones before it, and the first failure ends the chain. DirectDraw demands
    // a cooperative level before it creates surfaces.
    return gDDrawModule && succeeds("DDraw: Allocate: Create", createDirectDraw()) &&
           succeeds("DDraw: Allocate: SetCooperativeLevel", gDDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL)) &&
           succeeds("DDraw: Allocate: CreateSurface", createPrimarySurface()) &&
           succeeds("DDraw: Allocate: Query DirectDraw2 Interface",
                    gDDraw->QueryInterface(kDirectDraw2Id, reinterpret_cast<void**>(&gDDraw2)));
}

void closeObjects() {
    // The library goes last, because the Release calls run code inside it. Each pointer is tested
    // and cleared, so a partly opened set will do.
    if (gPrimarySurface) std::exchange(gPrimarySurface, nullptr)->Release();
    if (gDDraw2) std::exchange(gDDraw2, nullptr)->Release();
    if (gDDraw) std::exchange(gDDraw, nullptr)->Release();
    if (gDDrawModule) FreeLibrary(std::exchange(gDDrawModule, nullptr));
}

}  // namespace

HRESULT createPrimarySurface() {
    DDSURFACEDESC description = emptySurfaceDescription();
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    const HRESULT result = gDDraw->CreateSurface(&description, &gPrimarySurface, nullptr);
    // Keeps closeObjects from releasing a surface that was never made.
    if (result != DD_OK) gPrimarySurface = nullptr;
    return result;
}

IDirectDraw* __wglOpenDirectDraw() {
    // A failed opening leaves the count at 0, so the next call tries again from the start.
    if (gDDrawRefs == 0 && !openObjects()) {
        closeObjects();
        return nullptr;
    }
    ++gDDrawRefs;
    return gDDraw;
}

void __wglCloseDirectDraw(IDirectDraw* directDraw) {
    // A failed opening returned null and was not counted, so closing null must not count down.
    if (directDraw && --gDDrawRefs == 0) closeObjects();
}

IDirectDraw2* __wglGetDirectDraw2() { return gDDraw2; }

bool __wglAcquireDirectDraw() { return __wglOpenDirectDraw(); }

bool __wglReleaseDirectDraw() {
    __wglCloseDirectDraw(gDDraw);
    return true;
}

}  // namespace sarne
