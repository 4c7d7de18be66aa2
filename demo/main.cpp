// Loads the DLL on the stand-in machine, lists its pixel formats, and saves the scene as each road draws it.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "demo/scene.h"
#include "host/machine.h"

using namespace sarne::host;

namespace {

// Draws the scene once per road and once more with the fast path's triangles left out, each time
// in a child process. The children hand their pictures back through shared memory, which the
// parent reads only after all of them have ended well. Comparing the two pictures of a road shows
// how many pixels the fast path drew, and with the chip's primitive count that names what drew the
// picture.
constexpr RECT kWindow{80, 60, 80 + 640, 60 + 480};
constexpr int kWidth = kWindow.right - kWindow.left, kHeight = kWindow.bottom - kWindow.top;

struct Road {
    const char* file;
    const char* caption;
    uint8_t optionByte;
    const char* switchName;  // an environment switch to turn on, or null
};

constexpr Road kRoads[] = {{"chip.png", "THE CHIP", 0, nullptr},
                           {"fast.png", "GENERATED CODE", kOptionSoftwareOnly, nullptr},
                           {"software.png", "THE GENERIC RASTERISER", kOptionSoftwareOnly, "__GL_DISABLE_FASTPATH"}};

// Lives in memory shared between processes, so it must hold plain values and no pointers into a
// child's own heap.
struct Frame {
    Rgba pixels[kWidth * kHeight];
    int chipPrimitives;
};

// The driver reads its switches once, so every run of it gets a process of its own.
template <class Job>
void startProcess(Job job) {
    // Text still in the buffer would be copied into the child and printed twice.
    std::fflush(stdout);
    if (fork() == 0) std::exit(job() ? EXIT_SUCCESS : EXIT_FAILURE);
}

bool allProcessesSucceed() {
    bool succeeded = true;
    // wait returns -1 once no child is left, which ends the loop. A status of 0 means a normal
    // exit with success, so a crashed child counts as a failure too.
    for (int status; wait(&status) > 0;) succeeded &= status == 0;
    return succeeded;
}

bool listPixelFormats() {
    const HDC screen = GetDC(nullptr);
    std::printf("Pixel formats on a %d-bit display:\n", displayMode().bitsPerPixel);
    PIXELFORMATDESCRIPTOR format;
    int index = 1;
    // Pixel formats are numbered from 1, and the call returns 0 past the last, so an index still
    // at 1 afterwards means that none was found.
    for (; DescribePixelFormat(screen, index, sizeof format, &format); ++index) {
        std::printf("  %d  %2d-bit colour, %2d-bit depth, %s-buffered%s\n", index, format.cColorBits, format.cDepthBits,
                    format.dwFlags & PFD_DOUBLEBUFFER ? "double" : "single",
                    format.dwFlags & PFD_DRAW_TO_WINDOW ? "" : " (not for this display)");
    }
    return index > 1;
}

// The frame is there once the process has ended.
const Frame* startDrawing(const Road& road, bool withoutFastPath) {
    // The mapping has to be shared: with a private one the child's writes would stay in the child.
    void* shared = mmap(nullptr, sizeof(Frame), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    Frame* frame = static_cast<Frame*>(shared);
    startProcess([&] {
        displayDriver().optionByte = road.optionByte;
        // The switches are set in the child before the scene is shown, because the driver reads
        // them only once, and they never reach the parent or the other runs.
        if (road.switchName) setenv(road.switchName, "1", true);
        if (withoutFastPath) setenv("__GL_NULL_TRIANGLE_FILL", "1", true);
        const bool shown = showScene(createWindow(kWindow.left, kWindow.top, kWidth, kHeight), road.caption);
        std::ranges::copy(readScreen(kWindow).pixels, frame->pixels);
        frame->chipPrimitives = engine().counts().primitives();
        // The screen and the counts are read before the driver is unloaded, and it is unloaded
        // only if the scene was shown.
        return shown && unloadDriver();
    });
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    startProcess(listPixelFormats);

    // The fast path's share of a picture is what changes when its triangles are left out.
    std::vector<std::pair<const Frame*, const Frame*>> frames;
    // Starts six processes, two for each of the three roads, without waiting between them.
    for (const Road& road : kRoads) frames.emplace_back(startDrawing(road, false), startDrawing(road, true));
    if (!allProcessesSucceed()) return std::fputs("The scene could not be drawn.\n", stderr), EXIT_FAILURE;

    for (size_t i = 0; i < frames.size(); ++i) {
        const auto [frame, withoutFastPath] = frames[i];
        Image image(kWidth, kHeight);
        std::ranges::copy(frame->pixels, image.pixels.begin());
        int fastPixels = 0;
        for (int p = 0; p < kWidth * kHeight; ++p) fastPixels += frame->pixels[p] != withoutFastPath->pixels[p];

        const std::string path = folder + '/' + kRoads[i].file;
        if (!writePng(image, path)) return std::perror(path.c_str()), EXIT_FAILURE;
        // Any chip primitive decides for the chip; the pixel difference is consulted only when
        // there are none.
        const char* road = frame->chipPrimitives ? "the chip" : fastPixels ? "the fast path" : "the generic rasteriser";
        std::printf("%s: drawn by %s (%d chip primitives, %d fast-path pixels)\n", path.c_str(), road,
                    frame->chipPrimitives, fastPixels);
    }
}
