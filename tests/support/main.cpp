// Runs each test in a process of its own, so that every test has a fresh machine and a driver that has not read its
// switches yet. CTest asks for one test at a time; this keeps the promise when a program is run by hand.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

// The leak checker cannot work under the emulator; the stand-in's heap counts the driver's blocks instead.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=32:handle_abort=1:symbolize=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:symbolize=0"; }

namespace {

// The emulator goes round the whole address space with its mappings. ASan cannot cope with one in the top gigabyte,
// which it takes for the kernel's, nor with one that ends where its shadow memory begins.
void reserveAddressesBeyondAsan() {
    for (const auto& [start, end] : {std::pair{0xBFF00000u, 0xFFFF0000u}, {0x1FFF0000u, 0x20000000u}}) {
        mmap(reinterpret_cast<void*>(start), end - start, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
             0);
    }
}

bool matchesAny(const std::string& patterns, const std::string& name) {
    std::istringstream stream(patterns);
    for (std::string pattern; std::getline(stream, pattern, ':');) {
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    }
    return false;
}

std::vector<std::string> selectedTests() {
    const std::string filter = GTEST_FLAG_GET(filter);
    const size_t dash = filter.find('-');
    const std::string wanted = dash == 0 ? "*" : filter.substr(0, dash);
    const std::string unwanted = dash == std::string::npos ? "" : filter.substr(dash + 1);

    std::vector<std::string> names;
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + '.' + suite.GetTestInfo(t)->name();
            if (matchesAny(wanted, name) && !matchesAny(unwanted, name)) names.push_back(name);
        }
    }
    return names;
}

class FailurePrinter : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed()) std::cout << result << std::flush;
    }
};

bool passesInChild(const std::string& name) {
    if (fork() == 0) {
        testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
        delete listeners.Release(listeners.default_result_printer());
        listeners.Append(new FailurePrinter);
        GTEST_FLAG_SET(filter, name);
        std::exit(RUN_ALL_TESTS());
    }
    int status = 0;
    wait(&status);
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    reserveAddressesBeyondAsan();
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> names = selectedTests();
    if (names.size() <= 1 || GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    size_t failed = 0;
    for (const std::string& name : names) {
        if (passesInChild(name)) continue;
        std::cout << "FAILED " << name << '\n' << std::endl;
        ++failed;
    }
    std::cout << names.size() - failed << " passed, " << failed << " failed" << std::endl;
    return failed != 0;
}
