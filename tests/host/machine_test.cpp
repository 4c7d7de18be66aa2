// The parts of the stand-in machine that the driver's tests lean on without being able to check them.
#include "tests/support/gl_window.h"

namespace sarne::test {
namespace {

void* slotThroughFs(uint32_t offset) {
    uint8_t* block;
    asm volatile("movl %%fs:0x18, %0" : "=r"(block));
    return *reinterpret_cast<void**>(block + offset);
}

struct DirectDraw {
    DirectDraw() {
        host::createDirectDraw(nullptr, &object, nullptr);
        object->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    }

    IDirectDrawSurface* createSurface(DWORD width, DWORD height) const {
        DDSURFACEDESC wanted{sizeof wanted, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, height, width};
        wanted.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_OFFSCREENPLAIN;
        IDirectDrawSurface* surface;
        object->CreateSurface(&wanted, &surface, nullptr);
        return surface;
    }

    IDirectDraw* object;
};

TEST(Machine, EachThreadFindsItsOwnSlotBehindFs) {
    int mine, theirs;
    TlsAlloc();
    const DWORD index = TlsAlloc();
    TlsSetValue(index, &mine);
    host::Thread().run([&] {
        EXPECT_EQ(slotThroughFs(0x88 + 4 * index), nullptr);
        TlsSetValue(index, &theirs);
        EXPECT_EQ(slotThroughFs(0x88 + 4 * index), &theirs);
    });
    EXPECT_EQ(slotThroughFs(0x88 + 4 * index), &mine);
}

TEST(Machine, VisibleRegionLeavesOutCoveredAndOffScreenPixels) {
    const HWND window = host::createWindow(-10, 20, 110, 100);
    host::createWindow(30, 40, 20, 20);
    host::createWindow(40, 50, 200, 20);
    long area = 0;
    for (const RECT& rect : host::visibleRegion(window)) area += (rect.right - rect.left) * (rect.bottom - rect.top);
    EXPECT_EQ(area, 100 * 100 - (20 * 20 + 60 * 20 - 10 * 10));
    BringWindowToTop(window);
    EXPECT_EQ(host::visibleRegion(window).size(), 1u);
}

TEST(Machine, SurfacesRunOutGetLostAndOutliveNoModeChange) {
    const DirectDraw directDraw;
    IDirectDrawSurface* surface = directDraw.createSurface(2048, 1024);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(directDraw.createSurface(2048, 1024), nullptr);
    host::loseSurfaces();
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(surface->Restore(), DD_OK);
    host::setDisplayMode({640, 480, 32});
    EXPECT_EQ(surface->Restore(), DDERR_WRONGMODE);
}

TEST(Machine, MisuseEndsTheProcess) {
    IDirectDrawSurface* surface = DirectDraw().createSurface(8, 8);
    surface->Release();
    EXPECT_DEATH(surface->IsLost(), "released DirectDraw object");
    EXPECT_DEATH(host::writeEngine(0x60, 0), "without the 16-bit lock");
    EXPECT_DEATH(GlobalFree(&surface), "no live block");
}

}  // namespace
}  // namespace sarne::test
