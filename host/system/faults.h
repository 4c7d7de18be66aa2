// Making platform calls fail, counting them, and stopping a program that misuses the platform.
//
// A call goes by its own name ("GlobalAlloc", "TlsAlloc", "CreateSurface", "Lock"); an escape is "ExtEscape 103".
#pragma once

#include <ddraw.h>

#include <climits>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace sarne::host {

constexpr int kAlways = INT_MAX;

struct Fault {
    int skip = 0;                     // calls that still succeed first
    int times = 1;                    // then this many fail
    HRESULT result = DDERR_GENERIC;   // what a DirectDraw method answers
    std::function<void()> instead{};  // if given, the call does not fail, but this happens just before it
};

void failCall(std::string_view name, Fault fault = {});
inline void failAllocation(int skip = 0, int times = 1) { failCall("GlobalAlloc", {skip, times}); }
void clearFaults();

int callCount(std::string_view name);
int failureCount();  // calls that were made to fail so far

// For the platform's own routines: counts the call and gives the result it has to fail with, if any.
std::optional<HRESULT> injectedFault(std::string_view name);

// What would corrupt or hang a real machine ends the process here, with a message.
[[noreturn, gnu::format(printf, 1, 2)]] void misuse(const char* format, ...);

// Guards all state of the stand-in. Never held while the driver is called or waited for, nor while the 16-bit lock
// is waited for: that lock comes first.
std::unique_lock<std::recursive_mutex> lockMachine();

}  // namespace sarne::host
