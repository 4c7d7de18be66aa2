// Two threads paint two windows with shared lists and textures while the machine misbehaves, between frames and in the
// middle of them. Nothing may ever be written outside a window's visible area, and once the trouble is over the very
// next frame must be right.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <numeric>
#include <thread>

#include "tests/whole/painter.h"

namespace sarne::test {
namespace {

constexpr host::DisplayMode kScreens[] = {{64, 48}, {80, 40}, {48, 56}};
constexpr RECT kMinimised{-3000, -3000, -3000, -3000};
constexpr size_t kStoryLength = 40;
constexpr uint8_t kDesktopByte = 0xFF, kStrangersByte = 0x3C;

bool contains(const std::vector<RECT>& region, int x, int y) {
    return std::ranges::any_of(
        region, [=](const RECT& rect) { return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom; });
}

testing::AssertionResult showsItsPicture(const Painter& painter) {
    const RECT area = painter.window().screenArea();
    const std::vector<RECT> visible = host::visibleRegion(painter.window().window);
    Image shown = painter.window().shown();
    for (int row = 0; row < shown.height; ++row) {
        for (int x = 0; x < shown.width; ++x) {
            if (!contains(visible, area.left + x, area.top + row)) shown.at(x, row) = painter.picture().at(x, row);
        }
    }
    return shown.pixels.empty() ? testing::AssertionSuccess() : picturesMatch(shown, painter.picture());
}

// Holds the shared objects, so that they outlive every painter.
std::unique_ptr<GlWindow> createLibrary(int displayBits) {
    auto library =
        std::make_unique<GlWindow>(WindowConfig{.width = 1, .height = 1, .x = -9, .displayBits = displayBits});
    defineSharedObjects();
    wglMakeCurrent(nullptr, nullptr);
    return library;
}

// Video memory that another program takes as soon as it is free. A stale address leads into it.
class Stranger {
public:
    explicit Stranger(size_t bytes) : block_(host::allocateVideoMemory(bytes)), bytes_(block_ ? bytes : 0) {
        std::fill_n(block_, bytes_, kStrangersByte);
    }
    ~Stranger() {
        host::finishEngine();
        EXPECT_EQ(std::count(block_, block_ + bytes_, kStrangersByte), ptrdiff_t(bytes_))
            << "another program's surface";
        if (block_) host::freeVideoMemory(block_);
    }

private:
    uint8_t* block_;
    size_t bytes_;
};

struct Setting {
    const char* name;
    Road road;
    int displayBits;
    bool deferred;
};

class Misbehaviour : public testing::TestWithParam<Setting> {
protected:
    struct Client {
        host::Thread thread;
        std::unique_ptr<Painter> painter;
        HWND window = nullptr;
        bool hasDrawn = false;  // since the screen was last inspected
    };

    Misbehaviour() {
        selectRoad(GetParam().road);
        host::engine().setDeferred(GetParam().deferred);
        changeMode(GetParam().displayBits);
        library_ = createLibrary(GetParam().displayBits);
    }

    // A failure tells what led up to it.
    void note(const auto&... words) {
        std::ostringstream event;
        ((event << ' ' << words), ...);
        story_.push_back(event.str() + '\n');
        if (story_.size() > kStoryLength) story_.pop_front();
    }

    RECT randomArea() {
        const RECT screen = host::screenRect();
        if (random_.oneIn(12)) return screen;
        const int reach = random_.oneIn(8) ? 60 : 8;
        const int x = random_.between(-reach, screen.right - 32 + reach);
        const int y = random_.between(-reach, screen.bottom - 32 + reach);
        return {x, y, x + random_.between(1, 40), y + random_.between(1, 32)};
    }

    void place(HWND window, const RECT& area) {
        note("place", window, area.left, area.top, area.right, area.bottom);
        MoveWindow(window, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    }

    void open(Client& client) {
        const RECT area = randomArea();
        const WindowConfig config{.width = int(area.right - area.left),
                                  .height = int(area.bottom - area.top),
                                  .x = int(area.left),
                                  .y = int(area.top),
                                  .displayBits = GetParam().displayBits,
                                  .doubleBuffer = !random_.oneIn(3)};
        client.thread.run([&] {
            client.painter.reset();
            client.painter =
                std::make_unique<Painter>(config, library_->context, &client - clients_, Random(random_.word()));
        });
        client.window = client.painter->window().window;
        note("open", client.window, config.doubleBuffer ? "double" : "single", area.left, area.top, area.right,
             area.bottom);
    }

    // Only what is visible of the windows that were drawn into may have changed. Looking lets the engine finish.
    void inspectScreen() {
        host::finishEngine();
        std::vector<RECT> allowed;
        for (Client& client : clients_) {
            if (!std::exchange(client.hasDrawn, false)) continue;
            for (const RECT& rect : host::visibleRegion(client.window)) allowed.push_back(rect);
        }
        const host::DisplayMode mode = host::displayMode();
        const uint8_t* screen = host::videoMemory().data();
        for (const RECT& rect : allowed) {
            for (int y = rect.top; y < rect.bottom; ++y) {
                const size_t start = y * mode.pitch() + rect.left * mode.bytesPerPixel();
                std::memcpy(&lastScreen_[start], screen + start, (rect.right - rect.left) * mode.bytesPerPixel());
            }
        }
        if (std::memcmp(lastScreen_.data(), screen, lastScreen_.size()) != 0) {
            const int pixel =
                (std::ranges::mismatch(lastScreen_, host::videoMemory()).in2 - host::videoMemory().begin()) /
                mode.bytesPerPixel();
            ADD_FAILURE() << "pixel " << pixel % mode.width << ", " << pixel / mode.width << " was overwritten";
        }
        EXPECT_TRUE(host::videoMemoryGuardsIntact());
        EXPECT_EQ(host::engine().strayAccesses(), 0u);
    }

    void paintDesktop() {
        lastScreen_.assign(host::displayMode().pitch() * host::displayMode().height, kDesktopByte);
        std::memcpy(host::videoMemory().data(), lastScreen_.data(), lastScreen_.size());
    }

    void changeMode(int bitsPerPixel) {
        host::DisplayMode mode = random_.pick(kScreens);
        mode.bitsPerPixel = bitsPerPixel;
        note("mode", mode.width, mode.height, bitsPerPixel);
        stranger_.reset();
        host::setDisplayMode(mode);
        paintDesktop();
    }

    void loseSurfaces() {
        note("lose surfaces");
        stranger_.reset();
        host::loseSurfaces();
        stranger_.emplace(random_.between(1, 12000));
    }

    void failDirectDraw() {
        const char* call = random_.pick({"Lock", "Unlock", "IsLost", "Restore", "CreateSurface", "GetClipList",
                                         "IsClipListChanged", "GetDisplayMode"});
        const host::Fault fault{random_.between(0, 4), random_.pick({1, 3, host::kAlways})};
        note("fail", call, fault.skip, fault.times);
        host::failCall(call, fault);
    }

    // Moving a parent window sends its child no message. One that fills the screen is known to have no parent to move.
    void drag(HWND handle) {
        host::Window* window = host::findWindow(handle);
        if (!window || (window->area.top == 0 && window->area.bottom == host::screenRect().bottom)) return;
        const int dx = random_.between(-9, 9), dy = random_.between(-9, 9);
        note("drag", handle, dx, dy);
        const auto [left, top, right, bottom] = window->area;
        window->area = {left + dx, top + dy, right + dx, bottom + dy};
    }

    void limitVideoMemory(size_t bytes) {
        note("video memory", bytes);
        host::limitVideoMemory(bytes);
    }

    void misbehave() {
        inspectScreen();
        const HWND window = clients_[random_.between(0, 1)].window;
        const auto tell = [&](const char* event, HWND subject, auto act) {
            note(event, subject);
            act(subject);
        };
        const std::function<void()> troubles[] = {
            [&] { place(window, randomArea()); },
            [&] { place(window, random_.oneIn(2) ? kMinimised : randomArea()); },
            [&] { place(cover_, randomArea()); },
            [&] { drag(window); },
            [&] {
                tell("raise", random_.pick({window, cover_}), BringWindowToTop);
            },
            [&] { tell("destroy", window, DestroyWindow); },
            [&] { changeMode(GetParam().displayBits); },
            [&] {
                changeMode(random_.pick({8, 16, 24, 32}));
            },
            [&] { loseSurfaces(); },
            [&] { limitVideoMemory(random_.oneIn(2) ? host::kVideoMemoryBytes : random_.between(0, 30000)); },
            [&] { failDirectDraw(); },
            [&] {
                note("engine unavailable");
                host::displayDriver().statusWord = random_.pick({host::kStatusSuspended, host::kStatusReserved});
            },
        };
        random_.pick(troubles)();
    }

    // Where the windows are, what covers them and how much video memory there is are no excuse for a wrong picture.
    void endTrouble() {
        inspectScreen();
        note("calm");
        host::clearFaults();
        host::displayDriver().statusWord = 0;
        if (host::displayMode().bitsPerPixel != GetParam().displayBits) changeMode(GetParam().displayBits);
        for (Client& client : clients_) {
            if (!host::findWindow(client.window) || random_.oneIn(8)) {
                if (!random_.oneIn(4)) limitVideoMemory(host::kVideoMemoryBytes);
                open(client);
            }
        }
        inspectScreen();
    }

    // The threads take turns at random, and one may sit the frame out. Returns those that have not.
    std::vector<Client*> paintFrames(int troubles) {
        std::vector<Client*> busy;
        for (Client& client : clients_) {
            if (random_.oneIn(4)) continue;
            if (random_.oneIn(6) && host::findWindow(client.window)) {
                note("rebind", client.window);
                client.thread.run([&] { EXPECT_TRUE(client.painter->window().makeCurrent()); });
            }
            client.painter->planFrame();
            busy.push_back(&client);
        }
        const std::vector<Client*> painting = busy;
        while (!busy.empty()) {
            if (random_.oneIn(5) && troubles-- > 0) misbehave();
            Client* client = random_.pick(busy);
            client->hasDrawn = true;
            client->thread.run([&, count = random_.between(1, 6)] {
                for (int i = 0; i < count && !client->painter->frameDone(); ++i) client->painter->issueCommand();
                EXPECT_FALSE(host::holdsWin16Lock() || host::heldCriticalSections() || host::primaryIsLocked());
            });
            if (client->painter->frameDone()) {
                note("frame", client->window);
                std::erase(busy, client);
            }
            if (!GetParam().deferred) inspectScreen();
        }
        while (troubles-- > 0) misbehave();
        return painting;
    }

    Random random_{std::hash<std::string>()(GetParam().name)};
    std::unique_ptr<GlWindow> library_;
    Client clients_[2];
    HWND cover_ = host::createWindow(0, 0, 0, 0);
    std::optional<Stranger> stranger_;
    std::vector<uint8_t> lastScreen_;
    std::deque<std::string> story_;
};

TEST_P(Misbehaviour, DrawingStaysInsideItsWindowAndResumes) {
    for (int round = 0, rounds = runLength(host::kDriverLinkedIn ? 120 : 40); round < rounds && !HasFailure();
         ++round) {
        if (round > 0) paintFrames(random_.between(1, 4));
        endTrouble();
        for (int frames = random_.between(1, 2); frames > 0; --frames) {
            for (const Client* client : paintFrames(0))
                EXPECT_TRUE(showsItsPicture(*client->painter)) << client->window;
        }
        if (HasFailure())
            ADD_FAILURE() << "SARNE_SEED=" << runSeed() << ", round " << round << ":\n"
                          << std::accumulate(story_.begin(), story_.end(), std::string());
        host::takeDebuggerOutput();
    }
    EXPECT_EQ(host::engine().counts().triangles > 0, GetParam().road == Road::Chip);

    stranger_.reset();
    for (Client& client : clients_) client.thread.run([&] { client.painter.reset(); });
    library_.reset();
    EXPECT_EQ(host::liveSurfaces().size(), 1u);
    EXPECT_TRUE(host::unloadDriver());
    EXPECT_EQ(host::heapUsage().blocks, 0);
}

// In the middle of a command, before each call to DirectDraw at which the driver has not shut the system out.
TEST_P(Misbehaviour, SurfacesMayBeLostAtAnyCall) {
    Painter painter({.width = 20, .height = 16, .x = 3, .y = 2, .displayBits = GetParam().displayBits},
                    library_->context, 0, Random());
    size_t taken = 0;
    for (const auto& [call, count] : {std::pair{"IsLost", 30}, {"Lock", 8}, {"CreateSurface", 3}}) {
        for (int skip = 0; skip < count && !HasFailure(); ++skip) {
            SCOPED_TRACE(testing::Message() << "SARNE_SEED=" << runSeed() << ", " << call << " number " << skip);
            const auto lose = [&] {
                if (host::holdsWin16Lock() || host::primaryIsLocked()) return;
                host::loseSurfaces();
                stranger_.emplace(taken += 4000);  // all that the surfaces had, behind the last stranger
            };
            if (std::string_view(call) != "IsLost") host::loseSurfaces();  // a steady frame calls neither of the others
            host::failCall(call, {.skip = skip, .instead = lose});
            painter.paintFrame();
            host::clearFaults();
            painter.paintFrame();
            EXPECT_TRUE(showsItsPicture(painter));
            stranger_.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, Misbehaviour,
                         testing::Values(Setting{"Chip", Road::Chip, 16, false},
                                         Setting{"DeferredChip", Road::Chip, 16, true},
                                         Setting{"DeferredChipAt32Bits", Road::Chip, 32, true},
                                         Setting{"FastPath", Road::Mmx, 16, true},
                                         Setting{"Generic", Road::Generic, 16, false}),
                         [](const auto& info) { return info.param.name; });

// Here the threads really run side by side, each in its half of the screen. Releasing a context evicts the textures
// that it has uploaded, which the other thread may be drawing with.
TEST(TwoThreads, PaintAtOnceWithSharedListsAndTextures) {
    SCOPED_TRACE(testing::Message() << "SARNE_SEED=" << runSeed());
    host::engine().setDeferred(true);
    const std::unique_ptr<GlWindow> library = createLibrary(16);
    host::Thread threads[2];
    std::unique_ptr<Painter> painters[2];
    const auto leftOf = [](int i) { return 100 * i; };
    for (const int i : {0, 1}) {
        threads[i].run([&] {
            const WindowConfig config{.width = 12, .height = 12, .x = leftOf(i)};
            painters[i] = std::make_unique<Painter>(config, library->context, i, Random(i));
        });
    }
    for (const int i : {0, 1}) {
        threads[i].start([&, i] {
            Painter& painter = *painters[i];
            Random random(2 + i);
            for (int frame = 0, frames = runLength(host::kDriverLinkedIn ? 400 : 60); frame < frames && !HasFailure();
                 ++frame) {
                EXPECT_TRUE(random.oneIn(2) || painter.window().makeCurrent());
                if (random.oneIn(8)) {
                    MoveWindow(painter.window().window, leftOf(i) + random.between(0, 9), 5, random.between(8, 16), 12,
                               FALSE);
                }
                painter.paintFrame();
                EXPECT_TRUE(showsItsPicture(painter)) << "thread " << i << ", frame " << frame;
            }
        });
    }
    for (host::Thread& thread : threads) thread.wait();
    for (const int i : {0, 1}) threads[i].run([&] { painters[i].reset(); });
    EXPECT_GT(host::engine().counts().triangles, 0);
    EXPECT_EQ(host::takeDebuggerOutput(), "");
    EXPECT_EQ(host::liveSurfaces().size(), 3u);  // the primary, and the library's back and depth buffers
    EXPECT_TRUE(host::videoMemoryGuardsIntact());
}

// The display changes between 16 and 32 bits while another thread draws and swaps. DirectDraw holds the 16-bit lock
// for a thread that has the screen locked, and a mode change waits for that lock. The driver holds it from the moment
// it learns where its back and depth buffers are until it is done with them, so no mode change takes their memory
// between a drawing command's lock and its last register write or pixel. Once the display is back, the next frame must
// be right.
//
// The frames in the meantime take turns: one drawn into the front buffer, one into the back and depth buffers.
class ModeChanges : public testing::TestWithParam<Setting> {};

void drawIntoFront(int frame) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDrawBuffer(GL_FRONT);
    glClearColor(0, 0, frame % 2, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, frame % 3 / 2.0f, 0);
    glRectf(2, 2, 14, 10);
    glBegin(GL_LINES);
    glVertex2f(0, 12);
    glVertex2f(20, 15);
    glEnd();
    glFlush();
    glPopAttrib();
}

TEST_P(ModeChanges, WaitForTheThreadThatHasTheScreenLocked) {
    SCOPED_TRACE(testing::Message() << "SARNE_SEED=" << runSeed());
    selectRoad(GetParam().road);
    host::engine().setDeferred(GetParam().deferred);
    const std::unique_ptr<GlWindow> library = createLibrary(16);
    host::Thread thread;
    std::unique_ptr<Painter> painter;
    thread.run([&] {
        painter = std::make_unique<Painter>(WindowConfig{.width = 24, .height = 16, .x = 7, .y = 5}, library->context,
                                            0, Random());
        painter->paintFrame();
    });
    Random random;
    for (int round = 0, rounds = runLength(host::kDriverLinkedIn ? 12 : 4); round < rounds && !HasFailure(); ++round) {
        std::atomic<int> drawn = 0;
        std::atomic<bool> changing = true;
        thread.start([&] {
            for (; changing; ++drawn) {
                if (drawn % 2) {
                    painter->paintFrame();
                } else {
                    drawIntoFront(drawn);
                    painter->window().swap();
                }
            }
        });
        // Each change comes after another frame, at a random point of the next.
        const auto start = std::chrono::steady_clock::now();
        for (int change = 0; change < 20; ++change) {
            for (const int seen = drawn; drawn == seen;) std::this_thread::yield();
            const auto frameTime = (std::chrono::steady_clock::now() - start) / drawn.load();
            std::this_thread::sleep_for(frameTime * random.between(0, 99) / 100);
            host::setDisplayMode({.bitsPerPixel = change % 2 ? 16 : 32});
        }
        changing = false;
        thread.wait();
        thread.run([&] {
            painter->paintFrame();
            EXPECT_TRUE(showsItsPicture(*painter)) << "round " << round;
            EXPECT_FALSE(host::holdsWin16Lock() || host::heldCriticalSections() || host::primaryIsLocked());
        });
    }
    EXPECT_EQ(host::engine().counts().triangles > 0, GetParam().road == Road::Chip);
    thread.run([&] { painter.reset(); });
}

INSTANTIATE_TEST_SUITE_P(, ModeChanges,
                         testing::Values(Setting{"Chip", Road::Chip, 16, false},
                                         Setting{"FastPath", Road::Mmx, 16, true},
                                         Setting{"Generic", Road::Generic, 16, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sarne::test
