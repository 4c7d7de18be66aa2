/*
 * Keeps one record for each call name: how often it was made and the fault planned for it.
 * failCall sets the plan, and injectedFault both counts a call and uses the plan up. The machine
 * lock guards the records and is recursive, so a routine that already holds it can ask here.
 */
#include "host/system/faults.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace sarne::host {
namespace {

struct Call {
    int count = 0;
    Fault fault = {.times = 0};
};

std::recursive_mutex gMachineMutex;
std::map<std::string, Call, std::less<>> gCalls;
int gFailures = 0;

Call& callNamed(std::string_view name) {
    const auto found = gCalls.find(name);
    return found != gCalls.end() ? found->second : gCalls[std::string(name)];
}

}  // namespace

std::unique_lock<std::recursive_mutex> lockMachine() { return std::unique_lock(gMachineMutex); }

void failCall(std::string_view name, Fault fault) {
    const auto lock = lockMachine();
    callNamed(name).fault = fault;
}

void clearFaults() {
    const auto lock = lockMachine();
    for (auto& [name, call] : gCalls) call.fault.times = 0;
}

int callCount(std::string_view name) {
    const auto lock = lockMachine();
    return callNamed(name).count;
}

int failureCount() { return gFailures; }

// With skip 2 and times 1, the first two calls pass, the third gets the fault and later ones pass
// again.
std::optional<HRESULT> injectedFault(std::string_view name) {
    const auto lock = lockMachine();
    auto& [count, fault] = callNamed(name);
    ++count;
    if (fault.times == 0) return std::nullopt;
    if (fault.skip > 0) {
        --fault.skip;
        return std::nullopt;
    }
    --fault.times;
    if (fault.instead) {
        // Runs with the machine lock held and uses up one of the times, but is not counted as a
        // failure.
        fault.instead();
        return std::nullopt;
    }
    ++gFailures;
    return fault.result;
}

void misuse(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::fputs("platform misuse: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    std::abort();
}

}  // namespace sarne::host
