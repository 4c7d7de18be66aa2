// Loading and unloading, threads, and the log.
#include "tests/support/gl_window.h"
#include "tests/support/resources.h"

namespace sarne::test {
namespace {

using host::driver;

// Loads and unloads the driver under the emulated host and compares the resources held, the hooks
// installed and the exact log text. Installed hooks serve as the count of attached threads, one
// for each. Faults, platform, environment and registry are set before the driver is loaded,
// because loading is what they are meant to influence. The parameterised suites run one test body
// over tables of platforms, failing calls and log settings.
constexpr const char* kUnknownHandleLine = "WGL Message:System Error: (6):wglDeleteContext\n";

class OnEachPlatform : public testing::TestWithParam<host::Platform> {};

// The thread exists before the load, so Windows sends no attach notice for it, and the count is 1
// at first. Its first DrvSetContext raises it to 2. With no context bound, the table still has to
// be usable, and GenLists returns 0.
TEST_P(OnEachPlatform, AThreadOlderThanTheLoadIsAttachedByItsFirstCall) {
    host::setPlatform(GetParam());
    host::Thread old;
    ASSERT_TRUE(host::loadDriver());
    EXPECT_EQ(host::installedHooks(), 1);
    old.run([] {
        const host::CommandTable* table = driver().DrvSetContext(GetDC(nullptr), 0, nullptr);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GenLists(1), 0u);
        EXPECT_EQ(host::installedHooks(), 2);
        GlWindow window;
        EXPECT_EQ(glGenLists(1), 1u);
    });
    // Still 2, because the old thread has finished its task but has not ended.
    EXPECT_EQ(host::installedHooks(), 2);
}

INSTANTIATE_TEST_SUITE_P(, OnEachPlatform, testing::Values(host::Platform::Windows9x, host::Platform::WindowsNt));

// The skip is the number of calls that succeed before the failing one, and the log is the complete
// output expected, empty where the load fails silently.
struct AttachFailure {
    const char* call;
    int skip;
    const char* log;
};

class FailingAttach : public testing::TestWithParam<AttachFailure> {};

// Failing each step in turn proves that what the earlier steps acquired is given back, since the
// resources must equal the reading taken before the load.
TEST_P(FailingAttach, FailsTheLoadAndLeavesNothing) {
    const auto before = heldResources();
    host::failCall(GetParam().call, {.skip = GetParam().skip, .result = DDERR_NODIRECTDRAWHW});
    EXPECT_FALSE(host::loadDriver());
    EXPECT_EQ(host::takeDebuggerOutput(), GetParam().log);
    EXPECT_EQ(heldResources(), before);
}

// The step is joined to its neighbours by the compiler, so it has to be a string literal.
#define DDRAW_LINE(step) "WGL Message:WGL: DDraw: Allocate: " step ": DDERROR = DDERR_NODIRECTDRAWHW\n\n"
// The empty first argument leaves the suite without a name prefix. A call listed twice is made
// twice during the load, for example TlsAlloc for two indexes. In the log, 8 is the Windows code
// for too little memory and 1114 the one for a failed DLL initialisation.
INSTANTIATE_TEST_SUITE_P(
    , FailingAttach,
    testing::Values(AttachFailure{"GetVersionExA", 0, ""}, AttachFailure{"TlsAlloc", 0, ""},
                    AttachFailure{"TlsAlloc", 1, ""}, AttachFailure{"GlobalAlloc", 0, ""},
                    AttachFailure{"GlobalAlloc", 1, "WGL Message:System Error: (8):attachThread\n"},
                    AttachFailure{"SetWindowsHookExA", 0, "WGL Message:System Error: (1114):attachMessageHook\n"},
                    AttachFailure{"LoadLibraryA", 0, ""}, AttachFailure{"DirectDrawCreate", 0, DDRAW_LINE("Create")},
                    AttachFailure{"SetCooperativeLevel", 0, DDRAW_LINE("SetCooperativeLevel")},
                    AttachFailure{"CreateSurface", 0, DDRAW_LINE("CreateSurface")},
                    AttachFailure{"QueryInterface", 0, DDRAW_LINE("Query DirectDraw2 Interface")}));

// The loop stops once index 62 has been handed out, TLS_MINIMUM_AVAILABLE being 64. The driver's
// first index is then 63, the last in the thread block, and its second falls outside.
TEST(Lifecycle, ASlotOutsideTheThreadBlockFailsTheLoad) {
    while (TlsAlloc() < TLS_MINIMUM_AVAILABLE - 2) continue;
    EXPECT_FALSE(host::loadDriver());
}

// The windows are made with new and never deleted, so their contexts are left to the driver: one
// of this thread, one of a living thread, one of a thread that has ended, and one that was never
// bound.
TEST(Lifecycle, ProcessDetachFreesWhatTheApplicationLeft) {
    const auto before = heldResources();
    host::Thread living;
    const GlWindow* own = new GlWindow;
    glClear(GL_COLOR_BUFFER_BIT);
    glRectf(0, 0, 1, 1);
    living.run([] { new GlWindow({.x = 200}); });
    HGLRC ofDeadThread = nullptr;
    host::Thread().run([&] { ofDeadThread = (new GlWindow({.x = 300}))->context; });
    // The context was left current on a thread that has since ended, and deleting it from here is
    // refused. Only the process detach gets rid of it.
    EXPECT_FALSE(wglDeleteContext(ofDeadThread));
    wglCreateContext(own->dc);

    const host::DriverExports& exports = driver();
    EXPECT_TRUE(host::unloadDriver());
    EXPECT_EQ(heldResources(), before);
    // After the unload the exports must tolerate further calls. An unknown handle now counts as
    // deleted, whereas a loaded driver refuses one, and a second detach succeeds.
    EXPECT_TRUE(exports.DrvDeleteContext(12345));
    EXPECT_TRUE(exports.DllMain(exports.instance, DLL_PROCESS_DETACH, nullptr));
}

TEST(Lifecycle, WindowsContextsAndThreadsComeAndGoWithoutATrace) {
    // Opened and closed before the first reading, so that what is set up once and kept does not
    // count as a leak.
    GlWindow();
    host::Thread().run([] {});  // drops the cached formats
    const auto before = heldResources();
    const int contexts = host::liveDeviceContexts();
    host::Thread().run([] {
        GlWindow window;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swap();
    });
    EXPECT_EQ(heldResources(), before);
    EXPECT_EQ(host::liveDeviceContexts(), contexts);
}

TEST(Lifecycle, AHookThatCannotBeRemovedIsReported) {
    ASSERT_TRUE(host::loadDriver());
    host::failCall("UnhookWindowsHookEx");
    host::Thread().run([] {});
    // The thread's end still goes through when its hook cannot be removed, and the failure is only
    // logged.
    EXPECT_EQ(host::takeDebuggerOutput(), "WGL Message:System Error: (1114):dettachMessageHook\n");
}

// A null variable leaves the environment unset, and a negative registry number means that no value
// is written.
struct LogSwitch {
    const char* variable;
    int registry;
    bool on;
};

class ErrorLog : public testing::TestWithParam<LogSwitch> {};

// The settings are made before driver() is first used. An unknown handle produces the message and
// WM_POWERBROADCAST the error. With the log on, the file gets both and the debugger only the
// error. With it off, the debugger gets both and there is no file.
TEST_P(ErrorLog, MessagesGoToTheFileOrTheDebuggerAndErrorsToBoth) {
    if (GetParam().variable) setenv("__GL_ERROR_LOG", GetParam().variable, true);
    if (GetParam().registry >= 0) host::setRegistryValue("Software\\Generic\\OpenGL", "ErrorLog", GetParam().registry);

    EXPECT_FALSE(driver().DrvDeleteContext(7));
    // The last error is the logged code 6, an invalid handle, combined with 0xC0070000.
    EXPECT_EQ(GetLastError(), 0xC0070006);
    SendMessageA(host::createWindow(0, 0, 8, 8), WM_POWERBROADCAST, 0, 0);

    const std::string error = "OGL ERR:WM_POWERBROADCAST\n", both = kUnknownHandleLine + error;
    EXPECT_EQ(host::takeDebuggerOutput(), GetParam().on ? error : both);
    EXPECT_EQ(host::fileContents("OGLError.txt"), GetParam().on ? std::optional(both) : std::nullopt);
}

// The environment variable, when set, overrules the registry in both directions. It is read as a
// number, so the word yes switches the log off even though the registry says 1.
INSTANTIATE_TEST_SUITE_P(, ErrorLog,
                         testing::Values(LogSwitch{nullptr, -1, false}, LogSwitch{nullptr, 1, true},
                                         LogSwitch{"0", 1, false}, LogSwitch{"yes", 1, false},
                                         LogSwitch{"1", 0, true}));

// A result code that the driver's table of names does not hold must still give a complete line,
// with Unknown in place of the name.
TEST(Log, AnUnlistedDirectDrawResultIsUnknown) {
    host::failCall("DirectDrawCreate", {.result = MAKE_DDHRESULT(9999)});
    EXPECT_FALSE(host::loadDriver());
    EXPECT_EQ(host::takeDebuggerOutput(), "WGL Message:WGL: DDraw: Allocate: Create: DDERROR = Unknown\n\n");
}

}  // namespace
}  // namespace sarne::test
