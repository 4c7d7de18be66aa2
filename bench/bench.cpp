// The benchmark's workloads. `bench CASE ROUNDS` sets one up, checks that its road draws, and then repeats it with the
// registers as plain memory. bench/measure runs it twice under the instruction counter and takes the difference.
#include <opengl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string_view>

#include "host/machine.h"

using namespace sarne::host;

namespace {

// openWindow's projection maps one unit to one pixel of this size, so a round that covers the
// window counts 640 * 480 = 307200 pixels.
constexpr int kWidth = 640, kHeight = 480;

// One round of a case, and how many vertices, pixels or texels that is.
struct Workload {
    // Runs once for the check and then once for each counted round, so it must do the same work
    // every time and hold whatever it needs after the set-up function has returned.
    std::function<void()> round;
    int units;
    // Zero demands that the chip drew no triangle, which is how the software cases prove their
    // road.
    int chipTriangles;  // that a round must send
    int chipFills = 0;
};

// Set by openWindow, and needed later to swap buffers, so every set-up has to open a window before
// its round runs.
HDC gDc;

// Failures go to stderr and end the process, so stdout never carries a number from a failed case.
void require(bool condition, const char* failure) {
    if (condition) return;
    std::fprintf(stderr, "bench: %s\n", failure);
    std::exit(EXIT_FAILURE);
}

void openWindow(int format) {
    gDc = GetDC(createWindow(80, 60, kWidth, kHeight));
    // The order matters: the pixel format has to be set before a context can be created for the
    // window, and && stops at the first step that fails.
    require(SetPixelFormat(gDc, format, nullptr) && wglMakeCurrent(gDc, wglCreateContext(gDc)), "no GL window");
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    // Leaves the modelview matrix current, so later transforms do not multiply into the
    // projection.
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void openWindow() { openWindow(4); }  // 16 bits, double-buffered, with depth

// GL_LEQUAL lets every round write all its pixels again.
void enableDepthTest() {
    // Under the default GL_LESS, a second round at the same depths would fail the test at every
    // pixel and measure much less work.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

using Vector = std::array<GLfloat, 3>;

// A strip of small triangles that winds back and forth, seen through a general matrix.
struct Strip {
    std::vector<Vector> positions, colors;

    // Opens the window itself, so a Strip must exist before a case makes any GL call of its own.
    explicit Strip(int count) {
        openWindow();
        enableDepthTest();
        glMatrixMode(GL_PROJECTION);
        // Drops the window projection that openWindow loaded, since glFrustum multiplies onto the
        // current matrix.
        glLoadIdentity();
        glFrustum(-1, 1, -0.75, 0.75, 1, 10);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0, 0, -2);
        glRotatef(10, 0, 1, 0);
        for (int i = 0; i < count; ++i) {
            // Runs from 100 down to 0 and back up every 400 vertices: i = 0 gives 100, i = 200
            // gives 0, i = 398 gives 99. The x below therefore sweeps between 1 and -1.
            const int column = std::abs(i / 2 % 200 - 100);
            // Odd vertices sit 0.02 higher, which gives the strip its width, while the slow rise
            // keeps the windings apart: 2000 vertices climb 0.4, and 8000 climb 1.6.
            positions.push_back({column * 0.02f - 1, i * 0.0002f + i % 2 * 0.02f - 0.8f, 0});
            colors.push_back({i % 3 * 0.5f, i % 5 * 0.25f, 0.5f});
        }
    }

    int size() const { return positions.size(); }
    // A strip of n vertices makes n - 2 triangles, so 2000 vertices must reach the chip as 1998.
    Workload workload(std::function<void()> round) const { return {round, size(), size() - 2}; }

    // The GL call is a template argument, so the same loop can give each triple as a colour or as
    // a normal.
    template <auto attribute>
    void draw() const {
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < size(); ++i) {
            attribute(colors[i][0], colors[i][1], colors[i][2]);
            glVertex3f(positions[i][0], positions[i][1], positions[i][2]);
        }
        glEnd();
    }

    template <auto attribute>
    Workload asList() const {
        // The list keeps its own copy of the vertices, so the returned round needs only the list's
        // number and the Strip may be destroyed.
        glNewList(1, GL_COMPILE);
        draw<attribute>();
        glEndList();
        return workload([] { glCallList(1); });
    }
};

constexpr int kStripVertices = 2000;

Workload immediateVertices(int count) {
    const Strip strip(count);
    // Captures a copy, because the local strip is gone by the time the round runs.
    return strip.workload([strip] { strip.draw<glColor3f>(); });
}

template <class Index>
Workload elementVertices() {
    constexpr GLenum kType = sizeof(Index) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // Static because glVertexPointer and glColorPointer keep only addresses, which each draw reads
    // again. Its construction also opens the window that the calls below need.
    static const Strip strip(kStripVertices);
    std::vector<Index> indices(strip.size());
    // The indices count straight up, so the elements draw the same triangles as the immediate
    // case.
    std::iota(indices.begin(), indices.end(), 0);
    glVertexPointer(3, GL_FLOAT, 0, strip.positions.data());
    glColorPointer(3, GL_FLOAT, 0, strip.colors.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    return strip.workload([indices] { glDrawElements(GL_TRIANGLE_STRIP, indices.size(), kType, indices.data()); });
}

Workload litVertices() {
    const Strip strip(kStripVertices);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The strip's colours serve as normals here; lighting then computes the colour of each vertex.
    return strip.asList<glNormal3f>();
}

// Two triangles that fill the window.
void drawWindowQuad() {
    glBegin(GL_TRIANGLE_STRIP);
    for (const int corner : {0, 1, 2, 3}) {
        // Corners 0 to 3 become (0,0), (1,0), (0,1) and (1,1), the zigzag order that a strip needs
        // to cover a rectangle.
        const int right = corner % 2, top = corner / 2;
        glColor3f(0.2f + 0.7f * right, 0.2f + 0.7f * top, 0.6f);
        glTexCoord2i(2 * right, 2 * top);
        glVertex3f(kWidth * right, kHeight * top, 0.25f * (right + top));
    }
    glEnd();
}

Workload softwarePixels(const char* switchName = nullptr, const char* value = "1") {
    // The driver option and the environment switch are in place before the window and its context
    // are created.
    displayDriver().optionByte = kOptionSoftwareOnly;
    if (switchName) setenv(switchName, value, true);
    openWindow();
    enableDepthTest();
    return {drawWindowQuad, kWidth * kHeight, 0};
}

Workload flatPixels() {
    const Workload workload = softwarePixels();
    // Undoes what softwarePixels enabled. Changing state here is early enough, since nothing is
    // drawn until the round runs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glShadeModel(GL_FLAT);
    return workload;
}

constexpr int kTextureSize = 256;

void enableTexture() {
    // The default minifying filter wants mipmaps; with only level 0 loaded the texture would be
    // incomplete and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
}

void loadTexture() {
    // Filled once, so rounds that load the texture again do not pay for building the texels.
    static const std::vector<GLubyte> texels(kTextureSize * kTextureSize * 3, 0xC0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureSize, kTextureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

Workload texturedPixels() {
    const Workload workload = softwarePixels();
    enableTexture();
    loadTexture();
    return workload;
}

// A floor that fills the window and recedes from 1.25 to 10 away, so that each row has one level of detail and the rows
// run through several levels.
void drawRecedingFloor() {
    constexpr GLfloat kNear = 1.25f, kFar = 10, kRepeats = 8;
    glBegin(GL_TRIANGLE_STRIP);
    for (const int corner : {0, 1, 2, 3}) {
        const int right = corner % 2, top = corner / 2;
        const GLfloat depth = top ? kFar : kNear;
        glColor3f(0.2f + 0.7f * right, 0.2f + 0.7f * top, 0.6f);
        glTexCoord2f(kRepeats * right, kRepeats * top);
        // x and y grow with the distance, so the perspective division cancels it: every corner
        // lands on x = -1 or 1 and y = -0.75 or 0.75, the edges of the frustum.
        glVertex3f((2 * right - 1) * depth, 0.75f * (2 * top - 1) * depth, -depth);
    }
    glEnd();
}

// The floor, mipmapped, seen through a frustum whose near plane is the window.
Workload mipmappedPixels() {
    const Workload workload = softwarePixels();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -0.75, 0.75, 1, 20);
    glMatrixMode(GL_MODELVIEW);
    enableTexture();
    // Must follow enableTexture, which sets this filter to GL_NEAREST.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    static const std::vector<GLubyte> texels(kTextureSize * kTextureSize * 3, 0xC0);
    // Loads sizes 256, 128 and so on down to 1, levels 0 to 8, because a mipmapped texture is
    // complete only with the whole chain. Smaller levels read just the start of the same buffer.
    for (int level = 0, size = kTextureSize; size > 0; ++level, size /= 2) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    }
    return {drawRecedingFloor, workload.units, 0};
}

// A 32-bit back buffer in video memory, cleared with alpha kept.
Workload maskedClear() {
    DisplayMode mode = displayMode();
    mode.bitsPerPixel = 32;
    // The mode changes before the window opens, so that its buffers are made at the new depth.
    setDisplayMode(mode);
    openWindow();
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    return {[] { glClear(GL_COLOR_BUFFER_BIT); }, kWidth * kHeight, 0, 1};
}

// A texture reaches video memory when the chip first draws with it.
Workload uploadedTexels() {
    openWindow();
    enableTexture();
    // Loading the image again in each round makes the texels new to the chip, so each draw has to
    // upload them.
    return {[] { loadTexture(), drawWindowQuad(); }, kTextureSize * kTextureSize, 2};
}

// Each entry is a function, so only the chosen case opens a window and changes GL state.
const std::pair<std::string_view, Workload (*)()> kCases[] = {
    {"vertex.immediate", [] { return immediateVertices(kStripVertices); }},
    {"vertex.immediate.long", [] { return immediateVertices(4 * kStripVertices); }},
    {"vertex.elements", elementVertices<GLushort>},
    {"vertex.list", [] { return Strip(kStripVertices).asList<glColor3f>(); }},
    {"vertex.lit", litVertices},
    {"pixel.flat", flatPixels},
    {"pixel.smooth-depth.mmx", [] { return softwarePixels(); }},
    {"pixel.smooth-depth.integer", [] { return softwarePixels("__GL_FORCE_MMX", "0"); }},
    {"pixel.smooth-depth.chain", [] { return softwarePixels("__GL_DISABLE_OG"); }},
    {"pixel.smooth-depth.generic", [] { return softwarePixels("__GL_DISABLE_FASTPATH"); }},
    {"pixel.textured-depth", texturedPixels},
    {"pixel.mipmapped-depth", mipmappedPixels},
    {"texel.upload", uploadedTexels},
    {"clear.masked", maskedClear},
};

int repeat(const Workload& workload, int rounds) {
    // Forgets what the set-up sent, such as openWindow's clear, so that the counts are those of
    // one round.
    engine().clearCounts();
    workload.round();
    SwapBuffers(gDc);
    require(engine().counts().triangles == workload.chipTriangles, "the wrong road drew");
    require(engine().counts().fills == workload.chipFills, "the wrong road cleared");
    const Image screen = readScreen(screenRect());
    // Blue is enough to test: the quads, the strip's colours, the texels and the clear colour all
    // contain it, while the window starts out black.
    require(std::ranges::any_of(screen.pixels, &Rgba::b), "nothing was drawn");

    // Comes after the checks, which need the engine to have really drawn.
    disconnectRegisters();
    for (int round = 0; round < rounds; ++round) {
        workload.round();
        glFlush();
    }
    // GL keeps an error until it is read, so one look here catches an error from any earlier
    // round.
    require(glGetError() == GL_NO_ERROR, "a GL error");
    return workload.units;
}

// Frames with every way of giving vertices, on both roads, after two of them have warmed the caches.
template <class Index>
int allocationsPerFrame() {
    constexpr int kWarmUpFrames = 2, kFrames = 8;
    const Workload elements = elementVertices<Index>();
    glNewList(1, GL_COMPILE);
    drawWindowQuad();
    glEndList();
    loadTexture();
    disconnectRegisters();

    int before = 0;
    // Frames -2 and -1 only warm up; the base count is taken as frame 0 begins, so exactly eight
    // frames are measured.
    for (int frame = -kWarmUpFrames; frame < kFrames; ++frame) {
        if (frame == 0) before = callCount("GlobalAlloc");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        elements.round();
        // Saves the enables, so that texturing and the stencil test do not leak into the next
        // frame's elements.
        glPushAttrib(GL_ENABLE_BIT);
        enableTexture();
        glCallList(1);
        glEnable(GL_STENCIL_TEST);
        glRectf(0, 0, 0.1f, 0.1f);
        glPopAttrib();
        SwapBuffers(gDc);
    }
    // Rounds up, so that even one allocation in eight frames shows: (1 + 7) / 8 = 1, while none
    // gives 7 / 8 = 0.
    return (callCount("GlobalAlloc") - before + kFrames - 1) / kFrames;
}

// A second context on the same window adds no buffers.
int contextKilobytes() {
    openWindow();
    const size_t before = heapUsage().bytes;
    require(wglMakeCurrent(gDc, wglCreateContext(gDc)), "no second context");
    // Draws before measuring, so that memory which the context takes only on first use is
    // included.
    drawWindowQuad();
    glFinish();
    return (heapUsage().bytes - before) / 1024;
}

int runCase(std::string_view name, int rounds) {
    // These three measure memory rather than instructions and ignore `rounds`.
    if (name == "frame.allocations") return allocationsPerFrame<GLushort>();
    if (name == "frame.allocations.uint") return allocationsPerFrame<GLuint>();
    if (name == "context.kilobytes") return contextKilobytes();
    for (const auto& [caseName, setUp] : kCases) {
        if (caseName == name) return repeat(setUp(), rounds);
    }
    require(false, "no such case");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    require(argc == 3, "usage: bench CASE ROUNDS");
    // The trailing space leaves the line open for the numbers that the instruction counter prints
    // at exit.
    std::printf("%d ", runCase(argv[1], std::atoi(argv[2])));
}
